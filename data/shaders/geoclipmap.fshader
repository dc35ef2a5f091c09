// Terrain surface: the ground textures are mixed by height, slope and a large-scale noise
// (sand at the shore and on the shallow sea floor, mud deeper down, grass and forest inland,
// rock on steep slopes, snow high up), lit by light 0 with a diffuse term whose falloff for
// forest and rock comes from their brightness tables, seen through water or haze, all in
// light 0's colour.
// With MIRROR only what lies above the sea surface is drawn (the water reflection).

uniform sampler2D texnormal;
uniform sampler2D texnormal_c;
uniform sampler2D base_texture;		// large-scale colour variation
uniform sampler2D sand_texture;
uniform sampler2D mud_texture;
uniform sampler2D forest_texture;
uniform sampler2D rock_texture;
uniform sampler2D snow_texture;
uniform sampler2D grass_texture;
uniform sampler2D rock_brdf_texture;	// brightness by (n.l, n.v)
uniform sampler2D forest_brdf_texture;	// brightness by (n.l, n.v)
uniform sampler2D noise_texture;	// large-scale grey noise
uniform int above_water;		// 1 viewer above the sea surface, -1 below

varying vec2 texc_normal;
varying vec2 texc_normal_c;
varying vec2 texc_detail;
varying vec2 texc_macro;
varying float blend;
varying float height;
varying vec3 to_viewer;
varying vec3 light_dir;

const vec3 shallow_water = vec3(0.10, 0.32, 0.34);
const vec3 deep_water = vec3(0.02, 0.07, 0.12);
const vec3 haze = vec3(0.62, 0.70, 0.78);

/// Ground seen from above through water of the given depth (m): the light fades with depth.
vec3 through_water(vec3 c, float depth)
{
	c = mix(c * shallow_water * 2.5, shallow_water, smoothstep(0.0, 12.0, depth));
	return mix(c, deep_water, smoothstep(10.0, 200.0, depth));
}

void main()
{
#ifdef MIRROR
	if (height < 0.0)
		discard;
#endif
	float dist = length(to_viewer);
	// Where the water hides the ground entirely, its colour alone: most of a view at sea.
	if (above_water > 0 && height < -12.0) {
		gl_FragColor = vec4(mix(through_water(vec3(0.0), -height), haze, smoothstep(2000.0, 30000.0, dist) * 0.85)
				    * gl_LightSource[0].diffuse.rgb, 1.0);
		return;
	}
	if (above_water <= 0 && dist > 60.0) {
		gl_FragColor = vec4(deep_water, 1.0);
		return;
	}
	vec3 n = normalize(mix(texture2D(texnormal, texc_normal).xyz, texture2D(texnormal_c, texc_normal_c).xyz, blend)
			   * 2.0 - 1.0);
	vec3 v = to_viewer / max(dist, 0.001);
	float slope = 1.0 - n.z;	// 0 flat, 1 a wall
	float macro = texture2D(noise_texture, texc_macro).r;
	float fine = texture2D(noise_texture, texc_macro * 16.0).r;

	// Ground cover weights.
	float w_rock = smoothstep(0.22, 0.40, slope + 0.15 * (fine - 0.5));
	float w_snow = smoothstep(900.0, 1300.0, height + 400.0 * (macro - 0.5)) * (1.0 - w_rock);
	float shore = 2.0 + 3.0 * fine;
	float w_sand = (1.0 - smoothstep(shore - 1.0, shore, height)) * smoothstep(-25.0, -10.0, height)
		* (1.0 - w_rock);
	float w_mud = (1.0 - smoothstep(-25.0, -10.0, height)) * (1.0 - w_rock);
	float land = (1.0 - w_rock - w_snow) * smoothstep(shore - 1.0, shore, height);
	float forest_share = smoothstep(0.48, 0.60, macro + 0.1 * (fine - 0.5)) * (1.0 - smoothstep(500.0, 900.0, height));
	float w_forest = land * forest_share;
	float w_grass = land * (1.0 - forest_share);

	float nl = max(dot(n, light_dir), 0.0);
	float nv = clamp(dot(n, v), 0.0, 1.0);
	vec2 brdf_at = vec2(nl, nv) * (62.0 / 64.0) + 1.0 / 64.0;
	float plain = 0.35 + 0.65 * nl;

	// Each cover at two scales (32 m and 128 m), which hides the repetition of either; only
	// the covers present are read.
	vec2 t1 = texc_detail, t2 = texc_detail * 0.25;
	vec3 c = vec3(0.0);
	if (w_sand > 0.0)
		c += w_sand * (texture2D(sand_texture, t1).rgb + texture2D(sand_texture, t2).rgb) * (0.5 * plain);
	if (w_mud > 0.0)
		c += w_mud * (texture2D(mud_texture, t1).rgb + texture2D(mud_texture, t2).rgb) * (0.5 * plain);
	if (w_grass > 0.0)
		c += w_grass * (texture2D(grass_texture, t1).rgb + texture2D(grass_texture, t2).rgb) * (0.5 * plain);
	if (w_forest > 0.0) {
		float light = 0.35 + 0.65 * texture2D(forest_brdf_texture, brdf_at).r * 2.0 * nl;
		c += w_forest * (texture2D(forest_texture, t1).rgb + texture2D(forest_texture, t2).rgb) * (0.5 * light);
	}
	if (w_rock > 0.0) {
		float light = 0.35 + 0.65 * texture2D(rock_brdf_texture, brdf_at).r * 2.0 * nl;
		c += w_rock * (texture2D(rock_texture, t1).rgb + texture2D(rock_texture, t2).rgb) * (0.5 * light);
	}
	if (w_snow > 0.0)
		c += w_snow * texture2D(snow_texture, t1).rgb * plain;
	c *= texture2D(base_texture, texc_macro * (1.0 / 16.0)).rgb * 2.0;

	if (above_water > 0) {
		if (height < 0.0)
			c = through_water(c, -height);
		c = mix(c, haze, smoothstep(2000.0, 30000.0, dist) * 0.85);
	} else {
		// Under water everything fades into the water's colour within a few dozen metres.
		c = mix(c * shallow_water * 2.5, deep_water, smoothstep(5.0, 60.0, dist));
	}
	// Everything above takes white daylight; the light's colour dims and tints it at dusk and
	// night (1 at noon, a fifth of it and bluer after sunset).
	gl_FragColor = vec4(c * gl_LightSource[0].diffuse.rgb, 1.0);
}
