// Clouds lit by the sky around them: nearly white by day with a trace of the sky's hue, warm
// beside the glow at dusk, as dark as the sky above them after it; thick parts are a little
// greyer underneath. The cloud texture holds the cover; the sky's opacity fades the layer
// out with the dome at night. Toward the horizon the clouds thin out into the haze: the
// layer's rim lies just above the sea's far edge, and a hard cloud edge there let a line of
// bare sky show between them, broken into dashes by the pixels.
uniform sampler2D tex_cloud;
varying vec2 texcoord;
varying float height;

// The clouds are gone at the rim and whole from this height of the unit dome on (about
// three degrees above the horizon on the flattened layer).
const float haze_height = 0.15;

// A coordinate no sampler can use (infinite or not a number) becomes 0: anisotropic
// filtering fed one may never end.
vec2 usable(vec2 c)
{
	return (abs(c.x) < 1.0e6 && abs(c.y) < 1.0e6) ? c : vec2(0.0);
}

void main()
{
	float cover = texture2D(tex_cloud, usable(texcoord)).x;
	vec3 sky = gl_Color.rgb;
	float peak = max(max(sky.r, sky.g), sky.b);
	vec3 hue = sky / max(peak, 0.001);
	vec3 lit = min(peak * 1.5, 1.0) * mix(vec3(1.0), hue, 0.2);
	float haze = smoothstep(0.0, haze_height, height);
	gl_FragColor = vec4(lit * (1.0 - 0.1 * cover * cover), cover * gl_Color.a * haze);
}
