// The sea seen from above. The clipmap's vertices come relative to the viewer (the
// model-view holds only the camera's turn), each with the wave normal and the waves' foam.
attribute float amount_of_foam;

uniform vec3 viewpos;               // the viewer in the world, m
uniform vec3 noise_xform_0;         // drift (xy) and repeats per metre (z) of the coarser ripples
uniform vec3 noise_xform_1;         // the same for the finer ripples
uniform mat4 foam_transform;        // viewer-relative position to foam texture coordinates
uniform mat4 reflection_transform;  // to texture space of the reflection and the ships' foam

varying vec3 normal;
varying vec3 to_eye;                // from the surface to the viewer, m
varying vec2 ripple_0;
varying vec2 ripple_1;
varying vec2 foam_coord;
varying vec4 screen_coord;
varying float wave_foam;
varying float height;               // of the surface above sea level, m

void main()
{
	vec2 world = gl_Vertex.xy + viewpos.xy;
	ripple_0 = world * noise_xform_0.z + noise_xform_0.xy;
	ripple_1 = world * noise_xform_1.z + noise_xform_1.xy;
	foam_coord = (foam_transform * gl_Vertex).xy;
	screen_coord = reflection_transform * gl_Vertex;
	normal = gl_Normal;
	to_eye = -gl_Vertex.xyz;
	wave_foam = amount_of_foam;
	height = gl_Vertex.z + viewpos.z;
	gl_Position = gl_ModelViewProjectionMatrix * gl_Vertex;
}
