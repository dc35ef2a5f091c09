// Models lit per pixel by light 0, a directional light given in eye space. The variants are
// chosen by defines: USE_COLORMAP (texture colour instead of the current colour),
// USE_NORMALMAP (lighting in the tangent frame of each vertex, from the generic attribute
// tangentx_righthanded: the unit tangent along growing u and the handedness sign),
// USE_SPECULARMAP (a grey map scaling the highlight) and USE_CAUSTIC (the animated caustic
// light of the sea, projected from above onto the model's upward faces).

#ifdef USE_NORMALMAP
attribute vec4 tangentx_righthanded;
#else
varying vec3 normal;	// eye space
#endif

varying vec2 texcoord;
varying vec3 lightdir;	// tangent space with a normal map, else eye space
varying vec3 halfangle;	// likewise

#ifdef USE_CAUSTIC
// Caustic cells repeat every 8 m of the model's horizontal plane.
const float caustic_per_m = 1.0 / 8.0;
varying vec2 causticcoord;
varying float caustic_weight;
#endif

void main()
{
	gl_Position = ftransform();
	gl_FrontColor = gl_Color;
	texcoord = gl_MultiTexCoord0.xy;

	vec3 n = normalize(gl_NormalMatrix * gl_Normal);
	vec3 eyepos = (gl_ModelViewMatrix * gl_Vertex).xyz;
	vec3 l = normalize(gl_LightSource[0].position.xyz);
	vec3 h = normalize(l + normalize(-eyepos));

#ifdef USE_NORMALMAP
	vec3 t = normalize(gl_NormalMatrix * tangentx_righthanded.xyz);
	// The normal map's y axis points up the picture, against growing v; the handedness sign
	// turns n x t into that direction for mirrored mappings too.
	vec3 b = cross(n, t) * tangentx_righthanded.w;
	lightdir = vec3(dot(l, t), dot(l, b), dot(l, n));
	halfangle = vec3(dot(h, t), dot(h, b), dot(h, n));
#else
	normal = n;
	lightdir = l;
	halfangle = h;
#endif

#ifdef USE_CAUSTIC
	causticcoord = gl_Vertex.xy * caustic_per_m;
	caustic_weight = max(gl_Normal.z, 0.0);
#endif
}
