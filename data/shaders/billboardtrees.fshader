// The tree picture with its transparent surroundings cut away, fading into the fog.
uniform sampler2D textrees;
varying vec2 texcoord;
varying float fogdist;

void main()
{
	vec4 c = texture2D(textrees, texcoord);
	if (c.a < 0.5)
		discard;
	float fog = clamp(exp(-gl_Fog.density * fogdist), 0.0, 1.0);
	gl_FragColor = vec4(mix(gl_Fog.color.rgb, c.rgb, fog), c.a);
}
