// The periscope's lens pass: one quad over the view's viewport, corners given in clip
// coordinates (model-view and projection are the identity).
varying vec2 texcoord;

void main()
{
	texcoord = gl_MultiTexCoord0.xy;
	gl_Position = gl_Vertex;
}
