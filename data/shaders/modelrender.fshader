// See modelrender.vshader for the variants. Texture units: colour 0, normal 1, specular 2,
// caustic 2 without and 3 with a specular map (the program only names the samplers).

#ifdef USE_COLORMAP
uniform sampler2D tex_color;
#endif
#ifdef USE_NORMALMAP
uniform sampler2D tex_normal;
#else
varying vec3 normal;
#endif
#ifdef USE_SPECULARMAP
uniform sampler2D tex_specular;
#endif
#ifdef USE_CAUSTIC
uniform sampler2D tex_caustic;
varying vec2 causticcoord;
varying float caustic_weight;
#endif

varying vec2 texcoord;
varying vec3 lightdir;
varying vec3 halfangle;

void main()
{
#ifdef USE_COLORMAP
	vec4 base = texture2D(tex_color, texcoord);
#else
	vec4 base = gl_Color;
#endif
#ifdef USE_NORMALMAP
	// Bytes 128 + 127 c hold the components c of the unit normal.
	vec3 n = normalize(texture2D(tex_normal, texcoord).xyz * 2.0 - 1.0);
#else
	vec3 n = normalize(normal);
#endif
	vec3 l = normalize(lightdir);
	float diffuse = max(dot(n, l), 0.0);
	// No highlight on faces turned away from the light.
	float highlight = diffuse > 0.0 ? pow(max(dot(n, normalize(halfangle)), 0.0), gl_FrontMaterial.shininess) : 0.0;
	vec3 specular = gl_FrontMaterial.specular.rgb * gl_LightSource[0].specular.rgb * highlight;
#ifdef USE_SPECULARMAP
	specular *= texture2D(tex_specular, texcoord).r;
#endif
	vec3 light = gl_LightSource[0].ambient.rgb + gl_LightSource[0].diffuse.rgb * diffuse;
#ifdef USE_CAUSTIC
	light += texture2D(tex_caustic, causticcoord).rgb * caustic_weight;
#endif
	gl_FragColor = vec4(base.rgb * light + specular, base.a);
}
