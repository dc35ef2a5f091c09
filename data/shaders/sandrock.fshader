// Sandstone in coloured bands, grass on the flat terrace tops broken up by noise, lit by
// the morning sun from the south-east and fading with distance into the colour of the sky
// behind it.
uniform sampler2D texsandrock;
uniform sampler2D texnoise;
uniform sampler2D texgrass;
// The sky's colour along the horizon, from east counter-clockwise round the full circle.
uniform sampler2D texhorizon;
uniform vec3 viewpos;
// Beyond plain_edge from the centre the plain's pictures are pressed towards the horizon
// (see ground_place).
uniform float plain_edge;
uniform float plain_reach;
varying vec2 rockcoord;
varying vec3 worldpos;
varying vec3 normal;
varying float fogdist;

// A coordinate no sampler can use (infinite or not a number, as interpolation gives beside
// a triangle seen exactly edge-on) becomes 0: anisotropic filtering fed one may never end.
vec2 usable(vec2 c)
{
	return (abs(c.x) < 1.0e6 && abs(c.y) < 1.0e6) ? c : vec2(0.0);
}

// Where the ground's pictures take their place from: the place itself within the canyon;
// beyond it the plain pressed together, never reaching more than plain_reach past
// plain_edge. Unpressed, a pixel near the horizon covers hundreds of repeats of each
// picture, a footprint that anisotropic filtering may reckon wrongly and sample without
// end; pressed, a few at most, where the fog has long hidden them.
vec2 ground_place(vec2 p)
{
	float r = length(p);
	if (r <= plain_edge)
		return p;
	float beyond = r - plain_edge;
	return p * ((plain_edge + beyond / (1.0 + beyond / plain_reach)) / r);
}

void main()
{
	vec3 n = normalize(normal);
	vec2 rc = usable(rockcoord);
	vec2 gc = ground_place(usable(worldpos.xy));
	// The rock's bands run by height (v). Across, the mesh's coordinate squeezes the picture
	// eight times against its height, so on a wall its level streaks stand upright and blur
	// into a pale veil. On walls the picture runs along the wall instead, as wide as high:
	// along x where the wall faces north or south, along y where it faces east or west.
	float wx = n.y * n.y, wy = n.x * n.x;
	float along = (gc.x * wx + gc.y * wy) / max(wx + wy, 1.0e-4) / 128.0;
	vec2 rockc = usable(vec2(mix(rc.x, along, smoothstep(0.0, 0.1, wx + wy)), rc.y));
	vec3 rock = texture2D(texsandrock, rockc).rgb;
	float noise = texture2D(texnoise, gc / 128.0).r;
	float finenoise = texture2D(texnoise, gc / 16.0).r;
	vec3 grass = texture2D(texgrass, gc / 12.0).rgb;
	// Flat ground is grassy, steps are bare rock; the noise frays the edge a little, so the
	// rock reaches down to the foot of the wall and meets the grass there.
	float flatness = smoothstep(0.88, 0.96, n.z + (noise - 0.5) * 0.1);
	vec3 ground = mix(rock, grass * (0.8 + 0.4 * finenoise), flatness);
	// Sun and the light of the open sky: a wall turned from the sun is in shade, not dark.
	vec3 sun = normalize(vec3(0.3, 0.6, 0.8));
	float light = 0.55 + 0.1 * n.z + 0.5 * max(dot(n, sun), 0.0);
	vec3 lit = ground * light;
	// The haze takes the sky's colour at the horizon in the direction of the point, so the
	// far terrain meets the sky without a line.
	vec2 dir = worldpos.xy - viewpos.xy;
	float azimuth = dot(dir, dir) > 1.0e-6 ? atan(dir.y, dir.x) / 6.2831853 : 0.0;
	vec3 haze = texture2D(texhorizon, vec2(azimuth, 0.5)).rgb;
	float fog = clamp(exp(-gl_Fog.density * fogdist), 0.0, 1.0);
	gl_FragColor = vec4(mix(haze, lit, fog), 1.0);
}
