// The canyon's rock: passes the rock texture coordinates (bands by height), the world
// position for the noise, the grass, the walls' strata and the haze, the normal and the fog
// distance.
varying vec2 rockcoord;
varying vec3 worldpos;
varying vec3 normal;
varying float fogdist;

void main()
{
	rockcoord = gl_MultiTexCoord0.xy;
	worldpos = gl_Vertex.xyz;
	normal = gl_Normal;
	vec4 eye = gl_ModelViewMatrix * gl_Vertex;
	fogdist = length(eye.xyz);
	gl_Position = ftransform();
}
