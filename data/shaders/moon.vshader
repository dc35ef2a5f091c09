// The moon's disc: a quad facing the viewer with the texture coordinates of its colour and
// normal maps.
varying vec2 texcoord;

void main()
{
	texcoord = gl_MultiTexCoord0.xy;
	gl_Position = ftransform();
}
