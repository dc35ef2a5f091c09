// The moon lit by the sun through the normals of a hemisphere: its phase. light_dir is the
// sun's direction in the disc's frame (x to the right, y up, z toward the viewer). The
// moon's dusty surface scatters light back almost evenly, so the lit part is nearly flat
// and the terminator sharp; the dark side keeps a trace of earthshine. Outside the disc the
// colour map is black, and the sky adds the moon to what lies behind it.
uniform sampler2D tex_diff;
uniform sampler2D tex_nrml;
uniform vec3 light_dir;
varying vec2 texcoord;

void main()
{
	// texels hold trunc(127 n + 127.5)
	vec3 n = texture2D(tex_nrml, texcoord).xyz * (255.0 / 127.0) - vec3(127.5 / 127.0);
	float lit = clamp(dot(n, light_dir) * 3.0, 0.0, 1.0);
	lit = max(lit, 0.03);
	gl_FragColor = vec4(texture2D(tex_diff, texcoord).rgb * lit, 1.0);
}
