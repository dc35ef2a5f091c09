// Bloom's composition: the full-size level is the scene; the smaller, wider-blurred levels
// add a glow where they are bright, the widest most. The ramp keeps dim areas (and the faint
// fringes of the blur) from turning the whole picture grey.
uniform sampler2D Pass0;
uniform sampler2D Pass1;
uniform sampler2D Pass2;
uniform sampler2D Pass3;
uniform vec4 bkgd;
varying vec2 texcoord;

vec3 bright(vec3 c)
{
	return c * smoothstep(vec3(0.1), vec3(0.3), c);
}

void main()
{
	vec3 scene = texture2D(Pass0, texcoord).rgb;
	vec3 glow = 0.25 * bright(texture2D(Pass1, texcoord).rgb)
		+ 0.5 * bright(texture2D(Pass2, texcoord).rgb)
		+ 1.0 * bright(texture2D(Pass3, texcoord).rgb);
	gl_FragColor = vec4(bkgd.rgb + scene + glow, 1.0);
}
