// Terrain of one clipmap level. Vertex positions are metres relative to the clipmap's base
// position; the model-view matrix carries them to the viewer. Near the level's outer border
// the height and the normal blend into the next coarser level's (z_c and texnormal_c), so
// neighbouring levels meet without cracks or popping.
// With MIRROR the same terrain is drawn for the water reflection (z mirrored by the caller).

attribute float z_c;		// height of the coarser level at this vertex

uniform vec3 viewpos;		// the viewer relative to the base position
uniform vec3 viewpos_offset;	// the viewer in world coordinates
uniform vec2 xysize2;		// half the level's size in samples, less a little
uniform float w_p1;		// blend zone width in samples, plus one
uniform float w_rcp;		// 1 / blend zone width
uniform float N_rcp;		// 1 / vertices per buffer side
uniform float L_l_rcp;		// 1 / metres between this level's samples
uniform vec2 texcshift;		// normal texture offset of this level
uniform vec2 texcshift2;	// normal texture offset of the coarser level
uniform float tex_stretch_factor;	// terrain texture scale, halved per level

varying vec2 texc_normal;	// this level's normal texture
varying vec2 texc_normal_c;	// the coarser level's normal texture
varying vec2 texc_detail;	// ground textures, 32 m period, seamless across levels
varying vec2 texc_macro;	// large-scale variation, 1 km period at the default scale
varying float blend;		// 0 this level, 1 the coarser level
varying float height;		// metres above sea level
varying vec3 to_viewer;		// world direction to the viewer (not normalised)
varying vec3 light_dir;		// world direction to the light

void main()
{
	vec2 rel = gl_Vertex.xy - viewpos.xy;
	vec2 b2 = clamp((abs(rel) * L_l_rcp - xysize2 + w_p1) * w_rcp, 0.0, 1.0);
	blend = max(b2.x, b2.y);
	height = mix(gl_Vertex.z, z_c, blend);

	// The normal textures hold two texels per sample: a quarter sample back reaches the
	// texel centres.
	texc_normal = gl_Vertex.xy * (L_l_rcp * N_rcp) + texcshift - 0.25 * N_rcp;
	texc_normal_c = gl_Vertex.xy * (0.5 * L_l_rcp * N_rcp) + texcshift2 - 0.25 * N_rcp;

	// World position modulo one buffer width of this level, exact in single precision: a
	// multiple of 128 samples of the finest level, so textures whose period divides that
	// meet without seams at the level borders.
	vec2 worldmod = gl_Vertex.xy + (texcshift - 0.5 * N_rcp) / (N_rcp * L_l_rcp);
	// The level-independent texture scale (per metre of the finest sample spacing).
	float scale = tex_stretch_factor / L_l_rcp;
	texc_detail = worldmod * (scale * 31.25);
	vec2 world = gl_Vertex.xy + (viewpos_offset.xy - viewpos.xy);
	texc_macro = world * scale;

	to_viewer = vec3(viewpos.xy - gl_Vertex.xy, viewpos.z - height);
	vec3 l = (gl_ModelViewMatrixInverse * gl_LightSource[0].position).xyz;
#ifdef MIRROR
	// The caller mirrored the view at the sea surface, not the light.
	l.z = -l.z;
#endif
	light_dir = normalize(l);
	gl_Position = gl_ModelViewProjectionMatrix * vec4(gl_Vertex.xy, height, 1.0);
#ifdef MIRROR
	// A caller that enables clip plane 0 at the sea surface has the sea floor cut away
	// before it is rasterized, rather than shaded and discarded fragment by fragment.
	gl_ClipVertex = gl_ModelViewMatrix * vec4(gl_Vertex.xy, height, 1.0);
#endif
}
