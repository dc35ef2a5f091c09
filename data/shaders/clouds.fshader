// Clouds lit by the sky around them: white by day, tinted by the glow at dusk, as dark as the
// sky after it; thick parts are greyer underneath. The cloud texture holds the cover; the
// sky's opacity fades the layer out with the dome at night.
uniform sampler2D tex_cloud;
varying vec2 texcoord;

void main()
{
	float cover = texture2D(tex_cloud, texcoord).x;
	vec3 sky = gl_Color.rgb;
	float brightness = min(dot(sky, vec3(0.30, 0.59, 0.11)) * 1.7, 1.0);
	vec3 lit = mix(vec3(brightness), sky, 0.3);
	gl_FragColor = vec4(lit * (1.0 - 0.35 * cover * cover), cover * gl_Color.a);
}
