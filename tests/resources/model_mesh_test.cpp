// Mesh preparation without OpenGL: vertex normals, tangent frames, bounds, the height-field
// strip and the in-place transformation.
#include "resources/model.h"

#include "foundation/error.h"
#include "support/exception_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <vector>

namespace {

::testing::AssertionResult near(const vector3f& want, const vector3f& got, float tol = 1e-5f)
{
	// Compares each axis on its own against an absolute tolerance, default 1e-5, rather than the
	// distance between the points; a failure reports both vectors so that a failed EXPECT_TRUE
	// prints them.
	if (std::fabs(want.x - got.x) <= tol && std::fabs(want.y - got.y) <= tol && std::fabs(want.z - got.z) <= tol)
		return ::testing::AssertionSuccess();
	return ::testing::AssertionFailure() << "want (" << want << "), got (" << got << ")";
}

// The mesh is named "m" and has only vertices and indices: no normals, texcoords or material. The
// name shows up in the expected error text of the normal-map test.
std::unique_ptr<model::mesh> triangle_mesh(const std::vector<vector3f>& v, const std::vector<unsigned>& idx)
{
	auto m = std::make_unique<model::mesh>("m");
	m->vertices = v;
	m->indices = idx;
	return m;
}

// With indices 0, 1, 2 the cross product (1,0,0) x (0,1,0) is (0,0,1), so counter-clockwise seen
// from +z gives +z at all three vertices, and the reversed order gives -z.
TEST(model_normals, face_winding_decides_the_direction)
{
	const std::vector<vector3f> v = {vector3f(0, 0, 0), vector3f(1, 0, 0), vector3f(0, 1, 0)};
	auto ccw = triangle_mesh(v, {0, 1, 2});
	ccw->compute_normals();
	auto cw = triangle_mesh(v, {0, 2, 1});
	cw->compute_normals();
	for (unsigned i = 0; i < 3; ++i) {
		EXPECT_TRUE(near(vector3f(0, 0, 1), ccw->normals[i])) << i;
		EXPECT_TRUE(near(vector3f(0, 0, -1), cw->normals[i])) << i;
	}
}

TEST(model_normals, given_normals_stay_and_a_short_list_is_recomputed)
{
	const std::vector<vector3f> v = {vector3f(0, 0, 0), vector3f(1, 0, 0), vector3f(0, 1, 0)};
	auto given = triangle_mesh(v, {0, 1, 2});
	given->normals = {vector3f(1, 0, 0), vector3f(0, 1, 0), vector3f(0, 0, 2)};
	// The list already has one normal per vertex, so compute_normals keeps it as given, even the
	// unnormalised (0,0,2).
	given->compute_normals();
	EXPECT_EQ(vector3f(0, 0, 2), given->normals[2]);

	auto short_list = triangle_mesh(v, {0, 1, 2});
	short_list->normals = {vector3f(1, 0, 0), vector3f(0, 1, 0)};
	// Two normals for three vertices: the whole list is rebuilt from the face, so vertex 0 gets
	// (0,0,1) in place of the given (1,0,0).
	short_list->compute_normals();
	ASSERT_EQ(3u, short_list->normals.size());
	EXPECT_TRUE(near(vector3f(0, 0, 1), short_list->normals[0]));
}

TEST(model_normals, each_face_counts_once_whatever_its_area)
{
	// Vertex 0 is shared by a large triangle facing +z and a tiny one facing +x.
	auto m = triangle_mesh({vector3f(0, 0, 0), vector3f(10, 0, 0), vector3f(0, 10, 0), vector3f(0, 0.1f, 0),
				vector3f(0, 0, 0.1f)},
			       {0, 1, 2, 0, 3, 4});
	m->compute_normals();
	// Both faces count equally at vertex 0: (0,0,1) + (1,0,0) normalised is (h, 0, h), with h
	// about 0.7071. Weighting by area (50 against 0.005) would have left it almost exactly +z.
	const float h = std::sqrt(0.5f);
	EXPECT_TRUE(near(vector3f(h, 0, h), m->normals[0]));
	EXPECT_TRUE(near(vector3f(0, 0, 1), m->normals[1]));
	EXPECT_TRUE(near(vector3f(1, 0, 0), m->normals[4]));
}

TEST(model_normals, vertices_without_a_usable_face_point_up_instead_of_nan)
{
	// Triangle 0 is degenerate, triangles 1 and 2 are the two sides of one sheet (their
	// normals cancel), and vertex 6 belongs to no triangle.
	auto m = triangle_mesh({vector3f(0, 0, 0), vector3f(1, 1, 1), vector3f(2, 2, 2), vector3f(5, 0, 0),
				vector3f(6, 0, 0), vector3f(5, 1, 0), vector3f(9, 9, 9)},
			       {0, 1, 2, 3, 4, 5, 3, 5, 4});
	// Degenerate faces and faces whose normals sum to zero give nothing to normalise, and neither
	// does a vertex outside every triangle. Each of these vertices gets the fallback (0,0,1).
	m->compute_normals();
	for (unsigned i = 0; i < m->vertices.size(); ++i)
		EXPECT_EQ(vector3f(0, 0, 1), m->normals[i]) << "vertex " << i;
}

// Each row is one triangle at (0,0,0), (1,0,0), (0,1,0). It holds the uv of each corner, the
// normal given to all three, and what vertex 0 should get.
struct tangent_case
{
	const char* what;
	std::vector<vector2f> uv;
	vector3f normal;
	vector3f tangent;  ///< of vertex 0
	bool flag;         ///< of vertex 0
};

TEST(model_tangents, frames_follow_the_texture_mapping)
{
	// Where the mapping gives no direction (one texel, a uv triangle of area 0.001, or a tangent
	// along the normal), the expected tangent is the fallback (0,0,1). It is finite, not NaN. The
	// u mirrored and u along y rows set the flag, the plain mapping does not.
	const tangent_case cases[] = {
		{"u along x, v along y", {{0, 0}, {1, 0}, {0, 1}}, vector3f(0, 0, 1), vector3f(1, 0, 0), false},
		{"u mirrored", {{1, 0}, {0, 0}, {1, 1}}, vector3f(0, 0, 1), vector3f(-1, 0, 0), true},
		{"u along y", {{0, 0}, {0, 1}, {1, 0}}, vector3f(0, 0, 1), vector3f(0, 1, 0), true},
		{"one texel for all corners", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}}, vector3f(0, 0, 1),
		 vector3f(0, 0, 1), false},
		{"mapping nearly degenerate", {{0, 0}, {1, 0}, {1, 0.002f}}, vector3f(0, 0, 1), vector3f(0, 0, 1), false},
		// The file's normal lies along the texture tangent: nothing is left to normalise.
		{"tangent along the normal", {{0, 0}, {1, 0}, {0, 1}}, vector3f(1, 0, 0), vector3f(0, 0, 1), false},
	};
	for (const tangent_case& c : cases) {
		auto m = triangle_mesh({vector3f(0, 0, 0), vector3f(1, 0, 0), vector3f(0, 1, 0)}, {0, 1, 2});
		m->texcoords = c.uv;
		m->normals.assign(3, c.normal);
		model::material mat("steel");
		// A normal map on the material makes compute_normals also fill tangentsx and righthanded,
		// one entry per vertex, as the size check below expects.
		mat.normalmap = std::make_unique<model::material::map>();
		m->mymaterial = &mat;
		m->compute_normals();
		ASSERT_EQ(3u, m->tangentsx.size());
		EXPECT_TRUE(near(c.tangent, m->tangentsx[0])) << c.what;
		EXPECT_EQ(c.flag, m->righthanded[0] != 0) << c.what;
		for (const vector3f& t : m->tangentsx)
			EXPECT_TRUE(std::isfinite(t.x) && std::isfinite(t.y) && std::isfinite(t.z)) << c.what;
	}
}

TEST(model_tangents, a_vertex_takes_the_first_triangle_with_a_usable_mapping)
{
	// Triangle 0 maps all its corners to one texel; triangle 1 gives vertex 0 its frame.
	auto m = triangle_mesh({vector3f(0, 0, 0), vector3f(1, 0, 0), vector3f(0, 1, 0), vector3f(0, -1, 0),
				vector3f(1, -1, 0)},
			       {0, 1, 2, 0, 3, 4});
	// Triangle 1 gives u = 1 at x = 1 and u = 0 at x = 0, so u runs along +x, giving vertex 0 and
	// vertex 4 the tangent (1,0,0).
	m->texcoords = {{0, 0}, {0, 0}, {0, 0}, {0, -1}, {1, -1}};
	model::material mat("steel");
	mat.normalmap = std::make_unique<model::material::map>();
	m->mymaterial = &mat;
	m->compute_normals();
	EXPECT_TRUE(near(vector3f(1, 0, 0), m->tangentsx[0]));
	EXPECT_TRUE(near(vector3f(0, 0, 1), m->tangentsx[2]));  // only on triangle 0
	EXPECT_TRUE(near(vector3f(1, 0, 0), m->tangentsx[4]));
}

TEST(model_tangents, a_normal_map_needs_texture_coordinates)
{
	auto m = triangle_mesh({vector3f(0, 0, 0), vector3f(1, 0, 0), vector3f(0, 1, 0)}, {0, 1, 2});
	model::material mat("steel");
	mat.normalmap = std::make_unique<model::material::map>();
	m->mymaterial = &mat;
	// With a normal map and no texcoords, compute_normals throws an error naming the mesh.
	EXPECT_EQ("Ovix error: mesh m: a normal map needs one texture coordinate per vertex",
		  exception_text<error>([&] { m->compute_normals(); }));
}

TEST(model_bounds, a_model_box_covers_the_meshes_the_tree_places)
{
	model m(model::no_render);
	m.min = vector3f(7, 7, 7);
	// With no meshes compute_bounds leaves min as it was set.
	m.compute_bounds();  // no meshes: unchanged
	EXPECT_EQ(vector3f(7, 7, 7), m.min);

	m.meshes.push_back(triangle_mesh({vector3f(-3, -1, -2), vector3f(0, 0, 0), vector3f(1, 1, 1)}, {0, 1, 2}));
	m.meshes.push_back(triangle_mesh({vector3f(0, 2, 0), vector3f(1, 4, 2), vector3f(0, 0, 1)}, {0, 1, 2}));
	m.compute_bounds();
	EXPECT_EQ(vector3f(-3, -1, -2), m.min);
	EXPECT_EQ(vector3f(1, 4, 2), m.max);
	// The radius reaches the box corner farthest from the origin, (-3, 4, ±2): 9 + 16 + 4 = 29.
	EXPECT_NEAR(std::sqrt(29.0), m.bounding_sphere_radius, 1e-5);
	EXPECT_EQ(vector3f(1, 4, 2), m.meshes[1]->max);

	// With a tree only mesh 1 counts, turned by its object 90 degrees about z and raised by 10.
	model::object o(1, "deck", m.meshes[1].get());
	o.rotat_angle = 90;
	o.translation = vector3f(0, 0, 10);
	m.scene.children.push_back(o);
	// Mesh 1 turned 90 degrees, (x, y) to (-y, x), and raised by 10 gives (-2,0,10), (-4,1,12) and
	// (0,0,11). Mesh 0 has no object and drops out of the box.
	m.compute_bounds();
	EXPECT_TRUE(near(vector3f(-4, 0, 10), m.min));
	EXPECT_TRUE(near(vector3f(0, 1, 12), m.max));
	EXPECT_NEAR(std::sqrt(16.0 + 1.0 + 144.0), m.bounding_sphere_radius, 1e-4);
}

TEST(model_transform, vertices_move_and_normals_turn_without_renormalising)
{
	auto m = triangle_mesh({vector3f(1, 0, 0), vector3f(0, 1, 0), vector3f(0, 0, 1)}, {0, 1, 2});
	m->normals.assign(3, vector3f(1, 0, 0));
	m->tangentsx.assign(3, vector3f(1, 0, 0));
	// Scales by 2 and moves z by 5 through the fourth column: (1,0,0) goes to (2,0,5).
	const matrix4t<float> twice_and_up(2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 5, 0, 0, 0, 1);
	m->transform(twice_and_up);
	EXPECT_EQ(vector3f(2, 0, 5), m->vertices[0]);
	EXPECT_EQ(vector3f(0, 0, 7), m->vertices[2]);
	// Normals take the linear part unnormalised, so they have length 2; tangentsx is left
	// untouched.
	EXPECT_EQ(vector3f(2, 0, 0), m->normals[0]);
	EXPECT_EQ(vector3f(1, 0, 0), m->tangentsx[0]);
}

TEST(model_height_field, small_grids_give_the_documented_strips)
{
	// For 3 x 3 the strip pairs row 1 with row 0 from left to right. It then repeats 2 and 5 for a
	// joint and pairs row 1 with row 2 back from right to left.
	EXPECT_EQ((std::vector<unsigned>{3, 0, 4, 1, 5, 2, 2, 5, 5, 8, 4, 7, 3, 6}), model::mesh::height_field_strip(3, 3));
	EXPECT_EQ((std::vector<unsigned>{4, 0, 5, 1, 6, 2, 7, 3}), model::mesh::height_field_strip(4, 2));
	// w = 64 makes two stripes; the first row pair of the first runs over columns 0..32.
	const auto wide = model::mesh::height_field_strip(64, 3);
	EXPECT_EQ(64u + 32u, wide[2 * 32]);
	EXPECT_EQ(32u, wide[2 * 33]);
}

TEST(model_height_field, every_strip_covers_the_grid_once_with_one_winding)
{
	// Widths on both sides of 32 and 64 take the strip through one stripe and through several.
	for (auto [w, h] : {std::pair{3u, 3u}, {4u, 2u}, {31u, 4u}, {32u, 5u}, {64u, 5u}, {100u, 3u}, {65u, 6u}}) {
		model::mesh m("grid");
		for (unsigned y = 0; y < h; ++y)
			for (unsigned x = 0; x < w; ++x)
				m.vertices.emplace_back(float(x), float(y), 0.0f);
		m.indices = model::mesh::height_field_strip(w, h);
		m.set_indices_type(model::mesh::triangle_strip);
		unsigned faces = 0;
		double area = 0;
		for (unsigned n = 0; n < m.get_nr_of_triangles(); ++n) {
			unsigned t[3];
			m.triangle(n, t);
			const vector3f c = (m.vertices[t[1]] - m.vertices[t[0]]).cross(m.vertices[t[2]] - m.vertices[t[0]]);
			// The cross product's z is twice the signed area in the xy plane; zero marks a joint.
			if (c.z == 0)
				continue;  // the joints between rows and stripes
			++faces;
			// Positive z means counter-clockwise seen from +z, so every real face shares one
			// winding.
			EXPECT_GT(c.z, 0) << w << " x " << h << ", triangle " << n;
			area += c.z / 2;
		}
		// Each of the (w - 1)(h - 1) grid cells gives two faces of area 0.5. For 3 x 3 that is 8
		// faces of total area 4.
		EXPECT_EQ(2 * (w - 1) * (h - 1), faces) << w << " x " << h;
		EXPECT_DOUBLE_EQ(double((w - 1) * (h - 1)), area) << w << " x " << h;
	}
}

TEST(model_height_field, sizes_must_match_the_samples)
{
	// Each case has a side under 2 samples or a sample count other than w * h (3 x 3 with 8). The
	// constructor rejects each with invalid_argument.
	for (auto [w, h, n] : {std::tuple{1u, 3u, 3u}, {3u, 1u, 3u}, {3u, 3u, 8u}, {0u, 0u, 0u}})
		EXPECT_EQ("height field size invalid", exception_text<std::invalid_argument>([&] {
				  model::mesh(w, h, std::vector<float>(n), vector3f(1, 1, 1), vector3f(), "field");
			  })) << w << " x " << h;
}

}
