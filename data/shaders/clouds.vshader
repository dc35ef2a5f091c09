// The cloud layer: a flattened copy of the sky dome, with the dome's colours (the sky model's
// colour and opacity at each vertex) as the vertex colour.
varying vec2 texcoord;
varying float height;	// of the vertex on the unit dome: 0 at its rim, 1 at the top

void main()
{
	texcoord = gl_MultiTexCoord0.xy;
	height = gl_Vertex.z;
	gl_FrontColor = gl_Color;
	gl_Position = ftransform();
}
