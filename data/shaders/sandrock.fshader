// Sandstone in coloured bands, grass on the flat terrace tops broken up by noise, lit by
// the morning sun from the south-east and fading into the fog with distance.
uniform sampler2D texsandrock;
uniform sampler2D texnoise;
uniform sampler2D texgrass;
varying vec2 rockcoord;
varying vec2 groundcoord;
varying vec3 normal;
varying float fogdist;

void main()
{
	vec3 n = normalize(normal);
	vec3 rock = texture2D(texsandrock, rockcoord).rgb;
	float noise = texture2D(texnoise, groundcoord / 128.0).r;
	float finenoise = texture2D(texnoise, groundcoord / 16.0).r;
	vec3 grass = texture2D(texgrass, groundcoord / 12.0).rgb;
	// flat ground is grassy, steps are bare rock; the noise frays the edge
	float flatness = smoothstep(0.82, 0.97, n.z + (noise - 0.5) * 0.25);
	vec3 ground = mix(rock, grass * (0.8 + 0.4 * finenoise), flatness);
	vec3 sun = normalize(vec3(0.3, 0.6, 0.8));
	float light = 0.45 + 0.65 * max(dot(n, sun), 0.0);
	vec3 lit = ground * light;
	float fog = clamp(exp(-gl_Fog.density * fogdist), 0.0, 1.0);
	gl_FragColor = vec4(mix(gl_Fog.color.rgb, lit, fog), 1.0);
}
