// The tree picture with its transparent surroundings cut away, fading into the fog.
uniform sampler2D textrees;
varying vec2 texcoord;
varying float fogdist;

// A coordinate no sampler can use (infinite or not a number) becomes 0: anisotropic
// filtering fed one may never end.
vec2 usable(vec2 c)
{
	return (abs(c.x) < 1.0e6 && abs(c.y) < 1.0e6) ? c : vec2(0.0);
}

void main()
{
	vec4 c = texture2D(textrees, usable(texcoord));
	if (c.a < 0.5)
		discard;
	float fog = clamp(exp(-gl_Fog.density * fogdist), 0.0, 1.0);
	gl_FragColor = vec4(mix(gl_Fog.color.rgb, c.rgb, fog), c.a);
}
