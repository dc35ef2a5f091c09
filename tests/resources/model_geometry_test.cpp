// Solid geometry of meshes: volume, centre of gravity, inertia, containment, intersection,
// splitting, adjacency and the bounding-volume tree.
#include "resources/model.h"

#include "mesh_shapes.h"

#include "foundation/error.h"
#include "math/bv_tree.h"
#include "support/exception_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

namespace {

using mesh_shapes::corner_tetrahedron;
using mesh_shapes::unit_cube;

void expect_tensor(const matrix3& want, const matrix3& got, const char* what)
{
	for (unsigned k = 0; k < 9; ++k)
		EXPECT_NEAR(want[k], got[k], 1e-6) << what << ", element " << k / 3 << ", " << k % 3;
}

TEST(model_solid, the_unit_cube_has_volume_one_wherever_the_origin_lies)
{
	for (vector3f offset : {vector3f(), vector3f(-0.3f, -0.5f, -0.9f), vector3f(10, 20, 30)}) {
		auto cube = unit_cube(offset);
		EXPECT_NEAR(1.0, cube->compute_volume(), 1e-5) << offset;
		const vector3 g = cube->compute_center_of_gravity();
		EXPECT_NEAR(offset.x + 0.5, g.x, 1e-5) << offset;
		EXPECT_NEAR(offset.y + 0.5, g.y, 1e-5) << offset;
		EXPECT_NEAR(offset.z + 0.5, g.z, 1e-5) << offset;
	}
}

TEST(model_solid, the_unit_cube_inertia_about_its_corner)
{
	const double d = 2.0 / 3.0, o = -0.25;
	expect_tensor(matrix3(d, o, o, o, d, o, o, o, d), unit_cube()->compute_inertia_tensor(matrix4t<float>()),
		      "cube about the corner");
	// About its centre the cube's tensor per unit mass is 1/6 on the diagonal.
	const auto centred = matrix4t<float>::translation(vector3f(-0.5f, -0.5f, -0.5f));
	const double c = 1.0 / 6.0;
	expect_tensor(matrix3(c, 0, 0, 0, c, 0, 0, 0, c), unit_cube()->compute_inertia_tensor(centred),
		      "cube about the centre");
}

TEST(model_solid, a_tetrahedron_matches_its_hand_computed_values)
{
	// Corners 0, (2,0,0), (0,3,0), (0,0,4): volume abc/6 = 4, centre (a, b, c)/4. Per unit mass
	// about the right-angled corner: the integral of x^2 is a^2/10, of xy is ab/20, so
	// Ixx = (b^2 + c^2)/10 = 2.5, Iyy = 2.0, Izz = 1.3, Ixy = -0.3, Ixz = -0.4, Iyz = -0.6.
	auto t = corner_tetrahedron(2, 3, 4);
	EXPECT_NEAR(4.0, t->compute_volume(), 1e-6);
	const vector3 g = t->compute_center_of_gravity();
	EXPECT_NEAR(0.5, g.x, 1e-6);
	EXPECT_NEAR(0.75, g.y, 1e-6);
	EXPECT_NEAR(1.0, g.z, 1e-6);
	expect_tensor(matrix3(2.5, -0.3, -0.4, -0.3, 2.0, -0.6, -0.4, -0.6, 1.3),
		      t->compute_inertia_tensor(matrix4t<float>()), "about the corner");

	// About the centre of gravity (parallel axes: minus |g|^2 - g_i^2 on the diagonal, plus
	// g_i g_j off it): Ixx = 2.5 - 1.5625, Ixy = -0.3 + 0.375 ...
	expect_tensor(matrix3(0.9375, 0.075, 0.1, 0.075, 0.75, 0.15, 0.1, 0.15, 0.4875),
		      t->compute_inertia_tensor(matrix4t<float>::translation(vector3f(-0.5f, -0.75f, -1.0f))),
		      "about the centre");

	// Turned 90 degrees about z (x' = -y, y' = x): the x and y rows swap, xy changes sign.
	const matrix4t<float> turn(0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
	expect_tensor(matrix3(2.0, 0.3, 0.6, 0.3, 2.5, -0.4, 0.6, -0.4, 1.3), t->compute_inertia_tensor(turn),
		      "turned");
}

TEST(model_solid, strips_count_like_lists)
{
	// The cube's four sides as one strip round the cube, the two ends as a list: together
	// they enclose the cube (the origin lies off every face plane after the shift).
	const vector3f offset(-0.3f, -0.5f, -0.9f);
	auto tube = unit_cube(offset);
	tube->indices = {4, 0, 5, 1, 7, 3, 6, 2, 4, 0};
	tube->set_indices_type(model::mesh::triangle_strip);
	auto ends = unit_cube(offset);
	ends->indices = {0, 2, 3, 0, 3, 1, 4, 5, 7, 4, 7, 6};
	EXPECT_NEAR(1.0, tube->compute_volume() + ends->compute_volume(), 1e-5);
	EXPECT_NE(0.0, ends->compute_volume());
}

TEST(model_solid, containment_counts_the_tetrahedra_holding_the_point)
{
	auto cube = unit_cube();
	EXPECT_TRUE(cube->is_inside(vector3f(0.6f, 0.3f, 0.2f)));
	EXPECT_FALSE(cube->is_inside(vector3f(1.5f, 0.5f, 0.5f)));
	EXPECT_FALSE(cube->is_inside(vector3f(-0.5f, 0.5f, 0.5f)));
	auto away = unit_cube(vector3f(5, 5, 5));
	EXPECT_TRUE(away->is_inside(vector3f(5.5f, 5.2f, 5.9f)));
	EXPECT_FALSE(away->is_inside(vector3f(4.5f, 5.5f, 5.5f)));
	auto t = corner_tetrahedron(2, 3, 4);
	EXPECT_TRUE(t->is_inside(vector3f(0.4f, 0.6f, 0.8f)));
	EXPECT_FALSE(t->is_inside(vector3f(1.0f, 1.5f, 2.0f)));  // beyond the slanted face
}

TEST(model_solid, degenerate_triangles_have_two_corners_closer_than_epsilon)
{
	const vector3f a(0, 0, 0), b(1, 0, 0), c(0, 1, 0);
	EXPECT_FALSE(model::mesh::is_degenerated(a, b, c, 0.001f));
	EXPECT_TRUE(model::mesh::is_degenerated(a, b, vector3f(1.0005f, 0, 0), 0.001f));
	EXPECT_TRUE(model::mesh::is_degenerated(a, b, c, 1.0001f));
	EXPECT_FALSE(model::mesh::is_degenerated(a, b, c, 1.0f));
}

TEST(model_solid, meshes_intersect_when_their_surfaces_cross)
{
	auto a = unit_cube();
	auto b = unit_cube();
	EXPECT_TRUE(a->intersects(*b, matrix4t<float>::translation(vector3f(0.5f, 0.3f, 0.2f))));
	EXPECT_FALSE(a->intersects(*b, matrix4t<float>::translation(vector3f(2, 0, 0))));
	// A small cube wholly inside the other: no surfaces cross.
	auto small = unit_cube(vector3f(-0.5f, -0.5f, -0.5f));
	small->transform(matrix4t<float>::scaling(vector3f(0.2f, 0.2f, 0.2f)));
	EXPECT_FALSE(small->intersects(*a, matrix4t<float>::translation(vector3f(0.5f, 0.5f, 0.5f))));
}

TEST(model_split, cutting_the_cube_in_half)
{
	auto cube = unit_cube();
	auto parts = cube->split(vector3f(1, 0, 0), -0.5f);
	const model::mesh& p0 = *parts.first;
	const model::mesh& p1 = *parts.second;
	EXPECT_EQ("cube_part0", p0.name);
	EXPECT_EQ("cube_part1", p1.name);
	// 4 corners each, plus two crossings for each of the 8 cut side triangles.
	EXPECT_EQ(20u, p0.vertices.size());
	EXPECT_EQ(20u, p1.vertices.size());
	// Each cut triangle makes 3, one part getting one and the other two; plus the end faces.
	EXPECT_EQ(2u + 2u + 8u * 3u, p0.get_nr_of_triangles() + p1.get_nr_of_triangles());
	for (const vector3f& v : p0.vertices)
		EXPECT_GE(v.x, 0.5f);
	for (const vector3f& v : p1.vertices)
		EXPECT_LE(v.x, 0.5f);
	// The two open halves together still enclose the whole cube's volume.
	EXPECT_NEAR(1.0, p0.compute_volume() + p1.compute_volume(), 1e-5);
	for (const auto* p : {&p0, &p1})
		for (unsigned i : p->indices)
			EXPECT_LT(i, p->vertices.size());
}

TEST(model_split, interpolates_the_vertex_attributes)
{
	auto tri = std::make_unique<model::mesh>("fin");
	tri->vertices = {vector3f(0, 0, 0), vector3f(4, 0, 0), vector3f(0, 4, 0)};
	tri->indices = {0, 1, 2};
	tri->texcoords = {{0, 0}, {1, 0}, {0, 1}};
	tri->normals = {vector3f(0, 0, 1), vector3f(1, 0, 0), vector3f(0, 0, 1)};
	auto parts = tri->split(vector3f(1, 0, 0), -1.0f);  // x >= 1 is part 0
	const model::mesh& p0 = *parts.first;
	ASSERT_EQ(3u, p0.vertices.size());  // corner 1 and two crossings
	EXPECT_EQ(1u, p0.get_nr_of_triangles());
	EXPECT_EQ(vector3f(1, 0, 0), p0.vertices[1]);
	EXPECT_FLOAT_EQ(0.25f, p0.texcoords[1].x);
	const float n = 1.0f / std::sqrt(0.25f * 0.25f + 0.75f * 0.75f);
	EXPECT_NEAR(0.25f * n, p0.normals[1].x, 1e-6f);
	EXPECT_NEAR(0.75f * n, p0.normals[1].z, 1e-6f);
	EXPECT_EQ(2u, parts.second->get_nr_of_triangles());
}

TEST(model_split, refuses_corner_touches_and_strips)
{
	auto cube = unit_cube();
	EXPECT_EQ("Ovix error: splitptr != 2 ?!", exception_text<error>([&] { cube->split(vector3f(1, 0, 0), -1.0f); }));
	cube->indices = {0, 1, 2, 3};
	cube->set_indices_type(model::mesh::triangle_strip);
	EXPECT_EQ("split: can't handle primitives other than triangles!",
		  exception_text<std::runtime_error>([&] { cube->split(vector3f(1, 0, 0), -0.5f); }));
}

TEST(model_adjacency, a_closed_mesh_gives_every_edge_one_neighbour)
{
	auto cube = unit_cube();
	EXPECT_FALSE(cube->has_adjacency_info());
	cube->compute_adjacency();
	ASSERT_TRUE(cube->has_adjacency_info());
	EXPECT_FALSE(cube->check_adjacency());
	for (unsigned t = 0; t < 12; ++t) {
		unsigned idx[3];
		cube->triangle(t, idx);
		for (unsigned e = 0; e < 3; ++e) {
			const unsigned n = cube->triangle_adjacency[3 * t + e];
			ASSERT_LT(n, 12u) << "triangle " << t << " edge " << e;
			// The neighbour holds the same edge, the other way round, and points back.
			unsigned nidx[3];
			cube->triangle(n, nidx);
			bool back = false;
			for (unsigned f = 0; f < 3; ++f)
				if (nidx[f] == idx[(e + 1) % 3] && nidx[(f + 1) % 3] == idx[e])
					back = cube->triangle_adjacency[3 * n + f] == t;
			EXPECT_TRUE(back) << "triangle " << t << " edge " << e;
		}
	}
	// Each vertex that is the lower end of some edge (all but the last) knows a triangle.
	for (unsigned v = 0; v < 7; ++v)
		EXPECT_LT(cube->vertex_triangle[v], 12u);
}

TEST(model_adjacency, an_edge_of_three_triangles_is_inconsistent)
{
	auto fin = std::make_unique<model::mesh>("fin");
	fin->vertices = {vector3f(0, 0, 0), vector3f(1, 0, 0), vector3f(0, 1, 0), vector3f(0, -1, 0), vector3f(0, 0, 1)};
	fin->indices = {0, 1, 2, 1, 0, 3, 0, 1, 4};
	EXPECT_EQ("inconsistent mesh", exception_text<std::runtime_error>([&] { fin->compute_adjacency(); }));
	// Triangles with a repeated corner take no part.
	fin->indices = {0, 1, 2, 1, 0, 3, 0, 1, 1};
	fin->compute_adjacency();
	EXPECT_EQ(1u, fin->triangle_adjacency[0]);
	EXPECT_EQ(0xFFFFFFFFu, fin->triangle_adjacency[6]);
}

TEST(model_bv_tree, is_built_over_every_triangle)
{
	auto cube = unit_cube();
	EXPECT_EQ("bv_tree not existing", exception_text<std::runtime_error>([&] { cube->get_bv_tree(); }));
	cube->compute_bv_tree();
	const bv_tree& tree = cube->get_bv_tree();
	for (const vector3f& v : cube->vertices)
		EXPECT_LE(tree.volume.center.distance(v), tree.volume.radius * 1.0001f);
	// Two cubes overlapping by half collide through their trees.
	const bv_tree::param a(tree, cube->vertices, matrix4t<float>());
	const bv_tree::param b(tree, cube->vertices, matrix4t<float>::translation(vector3f(0.5f, 0.5f, 0)));
	vector3f contact;
	EXPECT_TRUE(bv_tree::closest_collision(a, b, contact));
}

}
