// See modelrender_mirrorclip.vshader.

#ifdef USE_COLORMAP
uniform sampler2D tex_color;
#endif

varying vec2 texcoord;
varying float diffuse;

void main()
{
#ifdef USE_COLORMAP
	vec4 base = texture2D(tex_color, texcoord);
#else
	vec4 base = vec4(1.0);
#endif
	vec3 light = gl_LightSource[0].ambient.rgb + gl_LightSource[0].diffuse.rgb * diffuse;
	gl_FragColor = vec4(base.rgb * light, base.a);
}
