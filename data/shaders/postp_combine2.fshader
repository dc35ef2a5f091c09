// HDR's composition: the scene (a half-float render, so brightness may pass 1) mapped into
// the displayable range, plus the blurred bright-pass levels as the glow around what was
// too bright to show.
uniform sampler2D Pass0;
uniform sampler2D Pass1;
uniform sampler2D Pass2;
uniform sampler2D Pass3;
uniform sampler2D hipass;
uniform vec4 bkgd;
varying vec2 texcoord;

void main()
{
	vec3 scene = min(texture2D(hipass, texcoord).rgb, vec3(1.0));
	vec3 glow = 0.4 * texture2D(Pass0, texcoord).rgb
		+ 0.6 * texture2D(Pass1, texcoord).rgb
		+ 0.8 * texture2D(Pass2, texcoord).rgb
		+ 1.0 * texture2D(Pass3, texcoord).rgb;
	gl_FragColor = vec4(bkgd.rgb + scene + glow, 1.0);
}
