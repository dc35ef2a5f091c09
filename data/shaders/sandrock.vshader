// The canyon's rock: passes the rock texture coordinates (bands by height), the ground
// position for the noise and grass, the normal and the fog distance.
varying vec2 rockcoord;
varying vec2 groundcoord;
varying vec3 normal;
varying float fogdist;

void main()
{
	rockcoord = gl_MultiTexCoord0.xy;
	groundcoord = gl_Vertex.xy;
	normal = gl_Normal;
	vec4 eye = gl_ModelViewMatrix * gl_Vertex;
	fogdist = length(eye.xyz);
	gl_Position = ftransform();
}
