// The surface from below: within about 49 degrees of the surface's normal the daylight
// shines through (Snell's window); beyond it the surface mirrors the dim water below. The
// water between fades everything to the deep colour.
uniform sampler2D tex_normal;  // wave normals of the current phase, one tile
uniform vec3 upwelltop;        // colour of the water just below the surface
uniform vec3 upwellbot;        // colour of the deep water
uniform vec3 upwelltopbot;     // upwelltop - upwellbot

varying vec3 normal;
varying vec3 to_eye;
varying vec2 ripple_0;
varying vec2 ripple_1;

void main()
{
	vec3 r0 = texture2D(tex_normal, ripple_0).xyz * 2.0 - 1.0;
	vec3 r1 = texture2D(tex_normal, ripple_1).xyz * 2.0 - 1.0;
	vec3 N = normalize(normalize(normal) + vec3(r0.xy * 0.5 + r1.xy * 0.25, 0.0));
	float dist = length(to_eye);
	vec3 up = -to_eye / dist;
	float cos_incidence = dot(up, N);
	// cos(48.6 deg) = 0.66: the critical angle of water
	float window = smoothstep(0.6, 0.72, cos_incidence);
	vec3 daylight = upwelltop * 3.2 + gl_LightSource[0].diffuse.rgb * 0.15;
	vec3 mirror = upwellbot + upwelltopbot * (0.6 * max(cos_incidence, 0.0));
	vec3 col = mix(mirror, daylight, window);
	col = mix(upwellbot, col, exp(-dist * 0.015));
	gl_FragColor = vec4(col, 1.0);
}
