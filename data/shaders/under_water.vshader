// The sea's surface seen from below; vertices relative to the viewer as for "water".
uniform vec3 viewpos;        // the viewer in the world, m
uniform vec3 noise_xform_0;  // drift (xy) and repeats per metre (z) of the coarser ripples
uniform vec3 noise_xform_1;  // the same for the finer ripples

varying vec3 normal;
varying vec3 to_eye;         // from the surface down to the viewer, m
varying vec2 ripple_0;
varying vec2 ripple_1;

void main()
{
	vec2 world = gl_Vertex.xy + viewpos.xy;
	ripple_0 = world * noise_xform_0.z + noise_xform_0.xy;
	ripple_1 = world * noise_xform_1.z + noise_xform_1.xy;
	normal = gl_Normal;
	to_eye = -gl_Vertex.xyz;
	gl_Position = gl_ModelViewProjectionMatrix * gl_Vertex;
}
