// Trees as billboards: the four corners of a tree share its foot point and are spread
// sideways by "treesize", across the line from the viewer, so each tree faces the viewer.
// The crowns sway with the wind.
attribute float treesize;
uniform vec2 viewpos;
uniform float windmovement;	// 0 to 1, one cycle every four seconds
varying vec2 texcoord;
varying float fogdist;

void main()
{
	vec3 pos = gl_Vertex.xyz;
	vec2 toviewer = pos.xy - viewpos;
	float d = length(toviewer);
	vec2 dir = d > 0.001 ? toviewer / d : vec2(0.0, 1.0);
	vec2 side = vec2(-dir.y, dir.x);
	pos.xy += side * treesize;
	// only the top corners move; each tree has its own phase
	float top = 1.0 - gl_MultiTexCoord0.y;
	float phase = 6.2831853 * (windmovement + fract((gl_Vertex.x + gl_Vertex.y) * 0.0137));
	pos.xy += side * (top * 0.15 * sin(phase));
	texcoord = gl_MultiTexCoord0.xy;
	vec4 eye = gl_ModelViewMatrix * vec4(pos, 1.0);
	fogdist = length(eye.xyz);
	gl_Position = gl_ProjectionMatrix * eye;
}
