// Sandstone in coloured bands, grass on the flat terrace tops broken up by noise, lit by
// the morning sun from the south-east and fading into the fog with distance.
uniform sampler2D texsandrock;
uniform sampler2D texnoise;
uniform sampler2D texgrass;
varying vec2 rockcoord;
varying vec2 groundcoord;
varying vec3 normal;
varying float fogdist;

// A coordinate no sampler can use (infinite or not a number, as interpolation gives beside
// a triangle seen exactly edge-on) becomes 0: anisotropic filtering fed one may never end.
vec2 usable(vec2 c)
{
	return (abs(c.x) < 1.0e6 && abs(c.y) < 1.0e6) ? c : vec2(0.0);
}

void main()
{
	vec3 n = normalize(normal);
	vec2 rc = usable(rockcoord);
	vec2 gc = usable(groundcoord);
	vec3 rock = texture2D(texsandrock, rc).rgb;
	float noise = texture2D(texnoise, gc / 128.0).r;
	float finenoise = texture2D(texnoise, gc / 16.0).r;
	vec3 grass = texture2D(texgrass, gc / 12.0).rgb;
	// flat ground is grassy, steps are bare rock; the noise frays the edge
	float flatness = smoothstep(0.82, 0.97, n.z + (noise - 0.5) * 0.25);
	vec3 ground = mix(rock, grass * (0.8 + 0.4 * finenoise), flatness);
	vec3 sun = normalize(vec3(0.3, 0.6, 0.8));
	float light = 0.45 + 0.65 * max(dot(n, sun), 0.0);
	vec3 lit = ground * light;
	float fog = clamp(exp(-gl_Fog.density * fogdist), 0.0, 1.0);
	gl_FragColor = vec4(mix(gl_Fog.color.rgb, lit, fog), 1.0);
}
