// The bright-pass of HDR: only what is brighter than the threshold is kept, by how much it
// exceeds it, so ordinary scene brightness does not glow.
uniform sampler2D source;
varying vec2 texcoord;

const float threshold = 0.75;

void main()
{
	vec3 c = texture2D(source, texcoord).rgb;
	gl_FragColor = vec4(max(c - vec3(threshold), vec3(0.0)), 1.0);
}
