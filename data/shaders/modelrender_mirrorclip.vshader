// Models in the water's reflection pass: a plain diffuse lighting of the colour map from
// light 0. The pass draws under a mirrored model-view and cuts off what lies below the water
// with user clip plane 0, which it sets and enables itself; the eye position written to
// gl_ClipVertex is what that plane is tested against. The program is built with
// USE_COLORMAP and USE_NORMALMAP like the normal-mapped variant, but the pass feeds no
// tangents, so it lights with the vertex normals.

varying vec2 texcoord;
varying float diffuse;

void main()
{
	vec4 eyepos = gl_ModelViewMatrix * gl_Vertex;
	gl_ClipVertex = eyepos;
	gl_Position = gl_ProjectionMatrix * eyepos;
	texcoord = gl_MultiTexCoord0.xy;
	vec3 n = normalize(gl_NormalMatrix * gl_Normal);
	// A mirrored model-view turns the faces inside out: light both sides alike.
	diffuse = abs(dot(n, normalize(gl_LightSource[0].position.xyz)));
}
