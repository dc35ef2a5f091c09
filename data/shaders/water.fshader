// The sea seen from above: light from the depth where the surface faces the viewer, the
// mirrored scene where it faces away (Fresnel), sun glitter, and foam where the waves break
// and where the ships have passed. With HQSFX the reflection is looked up per fragment at
// the ripple-displaced point, else the vertex's projection is nudged by the ripples.
uniform sampler2D tex_normal;      // wave normals of the current phase, one tile
uniform sampler2D tex_reflection;  // the mirrored scene, as seen from the eye
uniform sampler2D tex_foam;        // foam pattern, 32 m per repeat
uniform sampler2D tex_foamamount;  // the ships' hull and wake foam, as seen from the eye
uniform vec3 upwelltop;            // colour of the water just below the surface
uniform vec3 upwellbot;            // colour of the deep water
uniform vec3 upwelltopbot;         // upwelltop - upwellbot
uniform vec3 light_dir;            // toward light 0 in the world, unit length
uniform vec4 reflection_area;      // share of tex_reflection the view's reflection fills (xy)
                                   // and the farthest coordinates read within it (zw)
#ifdef HQSFX
uniform mat4 reflection_mvp;
#endif

varying vec3 normal;
varying vec3 to_eye;
varying vec2 ripple_0;
varying vec2 ripple_1;
varying vec2 foam_coord;
varying vec4 screen_coord;
varying float wave_foam;
varying float height;

// share of the light that foam sends back
const float foam_albedo = 0.75;

void main()
{
	vec3 r0 = texture2D(tex_normal, ripple_0).xyz * 2.0 - 1.0;
	vec3 r1 = texture2D(tex_normal, ripple_1).xyz * 2.0 - 1.0;
	vec3 N = normalize(normalize(normal) + vec3(r0.xy * 0.5 + r1.xy * 0.25, 0.0));
	vec3 E = normalize(to_eye);
	float facing = max(dot(E, N), 0.0);
	// Schlick's approximation with water's 2 % at normal incidence
	float f1 = 1.0 - facing;
	float f2 = f1 * f1;
	float fresnel = 0.02 + 0.98 * (f2 * f2 * f1);

#ifdef HQSFX
	// reflection_mvp * vec4(-to_eye + vec3(N.xy * 1.5, 0.0), 1.0); the surface point's own
	// part is screen_coord (the same matrix), so only the ripple's offset is multiplied here.
	vec4 mirrored = screen_coord + reflection_mvp[0] * (N.x * 1.5) + reflection_mvp[1] * (N.y * 1.5);
	vec2 refl_coord = mirrored.xy / mirrored.w;
#else
	vec2 refl_coord = screen_coord.xy / screen_coord.w + N.xy * 0.03;
#endif
	vec3 reflection = texture2D(tex_reflection, min(refl_coord * reflection_area.xy, reflection_area.zw)).rgb;

	// light scattered up from the depth; crests let more of it through
	vec3 body = upwellbot + upwelltopbot * facing;
	body = mix(body, upwelltop * 1.5, clamp(height * 0.12, 0.0, 0.4));
	vec3 col = mix(body, reflection, fresnel);

	// glitter of the sun
	vec3 H = normalize(light_dir + E);
	col += gl_LightSource[0].diffuse.rgb * (pow(max(dot(N, H), 0.0), 150.0) * 0.9);

	float ships = texture2D(tex_foamamount, screen_coord.xy / screen_coord.w).r;
	float amount = clamp(wave_foam * 1.6 + ships, 0.0, 1.0);
	float pattern = texture2D(tex_foam, foam_coord).r;
	float cover = clamp(amount * (0.35 + 1.3 * pattern), 0.0, 1.0);
	// Foam sends back most of the light that falls on it, no more: in full sun it is bright,
	// never a blank white.
	vec3 falling = gl_LightSource[0].diffuse.rgb * max(dot(N, light_dir), 0.0) + gl_LightSource[0].ambient.rgb;
	vec3 foam_col = falling * foam_albedo;
	col = mix(col, foam_col, cover);

	gl_FragColor = vec4(col, 1.0);
}
