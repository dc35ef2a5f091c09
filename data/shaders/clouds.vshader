// The cloud layer: a flattened copy of the sky dome, with the dome's colours (the sky model's
// colour and opacity at each vertex) as the vertex colour.
varying vec2 texcoord;

void main()
{
	texcoord = gl_MultiTexCoord0.xy;
	gl_FrontColor = gl_Color;
	gl_Position = ftransform();
}
