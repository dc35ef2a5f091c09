// One direction of the separable blur: three taps, the outer two at the offset on each side.
// Only one of offsetx and offsety is nonzero per pass; with linear filtering a tap between
// texels averages its neighbours, so a 1.2-texel offset reaches a little further.
uniform sampler2D source;
uniform vec3 coefficients;
uniform float offsetx;
uniform float offsety;
varying vec2 texcoord;

void main()
{
	vec2 offset = vec2(offsetx, offsety);
	vec3 sum = coefficients.x * texture2D(source, texcoord - offset).rgb
		+ coefficients.y * texture2D(source, texcoord).rgb
		+ coefficients.z * texture2D(source, texcoord + offset).rgb;
	gl_FragColor = vec4(sum, 1.0);
}
