// Small closed meshes with outward faces for the model tests and the benchmark.
#pragma once

#include "resources/model.h"

#include <memory>
#include <string>

namespace mesh_shapes {

/// The unit cube with corners 0 and 1 (vertex x + 2y + 4z), 12 outward triangles, moved by
/// offset.
inline std::unique_ptr<model::mesh> unit_cube(const vector3f& offset = vector3f())
{
	auto m = std::make_unique<model::mesh>("cube");
	for (unsigned i = 0; i < 8; ++i)
		m->vertices.push_back(vector3f(float(i & 1), float((i >> 1) & 1), float((i >> 2) & 1)) + offset);
	m->indices = {0, 2, 3, 0, 3, 1,   // z = 0
		      4, 5, 7, 4, 7, 6,   // z = 1
		      0, 1, 5, 0, 5, 4,   // y = 0
		      2, 6, 7, 2, 7, 3,   // y = 1
		      0, 4, 6, 0, 6, 2,   // x = 0
		      1, 3, 7, 1, 7, 5};  // x = 1
	return m;
}

/// The right tetrahedron with corners at the origin and on the axes at a, b and c.
inline std::unique_ptr<model::mesh> corner_tetrahedron(float a, float b, float c)
{
	auto m = std::make_unique<model::mesh>("tetrahedron");
	m->vertices = {vector3f(0, 0, 0), vector3f(a, 0, 0), vector3f(0, b, 0), vector3f(0, 0, c)};
	m->indices = {0, 2, 1, 0, 1, 3, 0, 3, 2, 1, 2, 3};
	return m;
}

}
