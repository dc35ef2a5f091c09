// The full-screen quad of the post-processing passes: corners already in clip coordinates.
varying vec2 texcoord;

void main()
{
	texcoord = gl_MultiTexCoord0.xy;
	gl_Position = gl_Vertex;
}
