// The model's data without OpenGL: the object tree, triangle access, member access and the
// physical-data queries (cross sections, voxels).
#include "resources/model.h"

#include "foundation/error.h"
#include "support/exception_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <vector>

namespace {

using tri = std::array<unsigned, 3>;

/// The triangles an iterator visits, in order.
std::vector<tri> iterate(const model::mesh& m)
{
	std::vector<tri> out;
	auto it = m.get_tri_iterator();
	do {
		out.push_back({it->i0, it->i1, it->i2});
	} while (it->next());
	return out;
}

/// A hull with a rudder and a propeller below a root "hull" object.
model::object hull_tree()
{
	model::object hull(1, "hull");
	model::object rudder(2, "rudder");
	rudder.rotat_angle_min = -30;
	rudder.rotat_angle_max = 30;
	model::object screw(3, "screw");
	screw.rotat_angle_max = 360;
	model::object blade(4, "rudder");  // a second "rudder", found after the first
	screw.children.push_back(blade);
	hull.children.push_back(rudder);
	hull.children.push_back(screw);
	return hull;
}

TEST(model_object, search_is_depth_first_from_the_root)
{
	model m(model::no_render);
	m.scene.children.push_back(hull_tree());
	EXPECT_EQ(2u, m.get_object_id_by_name("rudder"));
	EXPECT_EQ(4u, m.scene.find(4)->id);
	EXPECT_EQ("screw", m.scene.find(3)->name);
	EXPECT_EQ(nullptr, m.scene.find(7));
	// The root takes part in the search and answers with the "no object" id.
	EXPECT_EQ(model::no_object, m.get_object_id_by_name("<scene>"));
	EXPECT_EQ(model::no_object, m.get_object_id_by_name("periscope"));
}

TEST(model_object, angles_are_set_only_within_their_range)
{
	model m(model::no_render);
	m.scene.children.push_back(hull_tree());
	EXPECT_TRUE(m.set_object_angle(2, 30.0));
	EXPECT_FALSE(m.set_object_angle(2, 31.0));
	EXPECT_EQ(30.0f, m.scene.find(2)->rotat_angle);
	EXPECT_TRUE(m.set_object_angle(2, -30.0));
	EXPECT_FALSE(m.set_object_angle(7, 0.0));
	EXPECT_FALSE(m.set_object_angle(2, std::numeric_limits<double>::quiet_NaN()));
	EXPECT_EQ(-30.0f, m.scene.find(2)->rotat_angle);
	EXPECT_TRUE(m.set_object_angle("screw", 200.0));
	EXPECT_EQ(200.0f, m.scene.find(3)->rotat_angle);
	EXPECT_EQ(std::make_pair(-30.0f, 30.0f), m.get_object_angle_constraints(2));
	EXPECT_EQ(std::make_pair(0.0f, 360.0f), m.get_object_angle_constraints("screw"));
	EXPECT_EQ(std::make_pair(0.0f, 0.0f), m.get_object_angle_constraints(7));
}

TEST(model_object, translation_moves_the_constrained_axis)
{
	model m(model::no_render);
	model::object periscope(5, "periscope");
	periscope.translation = vector3f(1, 2, 3);
	periscope.translation_constraint_axis = 1;
	periscope.trans_val_max = 2;
	m.scene.children.push_back(periscope);
	EXPECT_TRUE(m.set_object_translation(5, 1.5));
	EXPECT_EQ(vector3f(1, 1.5f, 3), m.scene.find(5)->translation);
	EXPECT_FALSE(m.set_object_translation("periscope", 2.5));
	m.scene.find(5)->translation_constraint_axis = 5;  // any axis above 1 is z
	EXPECT_TRUE(m.set_object_translation("periscope", 0.25));
	EXPECT_EQ(vector3f(1, 1.5f, 0.25f), m.scene.find(5)->translation);
	EXPECT_EQ(std::make_pair(0.0f, 2.0f), m.get_object_translation_constraints(5));
	EXPECT_EQ(std::make_pair(0.0f, 0.0f), m.get_object_translation_constraints("mast"));
}

TEST(model_object, transformation_rotates_about_the_axis_then_translates)
{
	model::object o(1, "rudder");
	o.translation = vector3f(10, 20, 30);
	o.rotat_angle = 90;
	const vector3f p = o.get_transformation() * vector3f(1, 0, 0);
	EXPECT_NEAR(10.0f, p.x, 1e-5f);
	EXPECT_NEAR(21.0f, p.y, 1e-5f);
	EXPECT_NEAR(30.0f, p.z, 1e-5f);
	o.rotat_axis = vector3f(1, 0, 0);
	o.rotat_angle = -90;
	const vector3f q = o.get_transformation() * vector3f(0, 0, 1);
	EXPECT_NEAR(10.0f, q.x, 1e-5f);
	EXPECT_NEAR(21.0f, q.y, 1e-5f);
	EXPECT_NEAR(30.0f, q.z, 1e-5f);
}

TEST(model_mesh_triangles, iterators_and_accessors_agree_for_lists_and_strips)
{
	model::mesh strip("strip");
	strip.indices = {0, 1, 2, 3, 4};
	strip.set_indices_type(model::mesh::triangle_strip);
	const std::vector<tri> strip_tris = {{0, 1, 2}, {2, 1, 3}, {2, 3, 4}};
	EXPECT_EQ(strip_tris, iterate(strip));
	EXPECT_EQ(3u, strip.get_nr_of_triangles());
	for (unsigned n = 0; n < 3; ++n) {
		tri t;
		strip.triangle(n, t.data());
		EXPECT_EQ(strip_tris[n], t);
	}

	model::mesh list("list");
	list.indices = {0, 1, 2, 3, 4, 5, 6};  // the seventh index makes no triangle
	EXPECT_EQ((std::vector<tri>{{0, 1, 2}, {3, 4, 5}}), iterate(list));
	EXPECT_EQ(2u, list.get_nr_of_triangles());
	tri t;
	list.triangle(1, t.data());
	EXPECT_EQ((tri{3, 4, 5}), t);
	EXPECT_STREQ("triangles", list.name_primitive_type());
	EXPECT_STREQ("triangle_strip", strip.name_primitive_type());
}

TEST(model_mesh_triangles, fewer_than_three_indices_have_no_iterator)
{
	for (auto type : {model::mesh::triangles, model::mesh::triangle_strip}) {
		model::mesh m("short");
		m.indices = {0, 1};
		m.set_indices_type(type);
		EXPECT_EQ("triangle_iterator: must have at least one triangle",
			  exception_text<std::invalid_argument>([&] { m.get_tri_iterator(); }));
		EXPECT_EQ(0u, m.get_nr_of_triangles());
	}
}

TEST(model_mesh_triangles, unknown_primitive_types_are_refused)
{
	model::mesh m("odd");
	m.indices = {0, 1, 2, 3};
	m.set_indices_type(model::mesh::primitive_type(2));  // ignored
	EXPECT_EQ(model::mesh::triangles, m.indices_type);
	m.indices_type = model::mesh::primitive_type(2);
	EXPECT_EQ(0u, m.get_nr_of_triangles());
	EXPECT_EQ("invalid primitive type for mesh!", exception_text<std::runtime_error>([&] { m.get_tri_iterator(); }));
	EXPECT_EQ("invalid primitive type for mesh!", exception_text<std::runtime_error>([&] { m.gl_primitive_type(); }));
}

TEST(model_access, indices_are_range_checked)
{
	model m(model::no_render);
	m.meshes.push_back(std::make_unique<model::mesh>("hull"));
	EXPECT_EQ("hull", m.get_mesh(0).name);
	EXPECT_EQ(0u, exception_text<std::out_of_range>([&] { m.get_mesh(1); }).find("vector::_M_range_check"));
	EXPECT_EQ(0u, exception_text<std::out_of_range>([&] { m.get_material(0); }).find("vector::_M_range_check"));
}

TEST(model_access, base_mesh_follows_the_object_tree)
{
	model m(model::no_render);
	m.meshes.push_back(std::make_unique<model::mesh>("deck"));
	m.meshes.push_back(std::make_unique<model::mesh>("hull"));
	EXPECT_EQ("deck", m.get_base_mesh().name);
	EXPECT_EQ(matrix4t<float>::identity(), m.get_base_mesh_transformation());

	model::object hull(1, "hull", m.meshes[1].get());
	hull.translation = vector3f(0, 5, 0);
	m.scene.children.push_back(hull);
	EXPECT_EQ("hull", m.get_base_mesh().name);
	EXPECT_EQ(vector3f(0, 5, 0), m.get_base_mesh_transformation() * vector3f());

	m.scene.children.front().mymesh = nullptr;
	EXPECT_EQ("Ovix error: can't compute base mesh, mymesh=0",
		  exception_text<error>([&] { m.get_base_mesh(); }));
}

struct cross_section_case
{
	float angle;
	float area;
};

TEST(model_physics, cross_sections_interpolate_with_wrap_around)
{
	model m(model::no_render);
	EXPECT_EQ(0.0f, m.get_cross_section(90));  // no physical data
	m.cross_sections = {10, 20, 30, 40};
	const cross_section_case cases[] = {
		{0, 10}, {45, 15}, {90, 20}, {315, 25}, {360, 10}, {-45, 25}, {720 + 90, 20}, {359.999f, 10},
	};
	for (const auto& c : cases)
		EXPECT_NEAR(c.area, m.get_cross_section(c.angle), 1e-3f) << c.angle << " degrees";
	EXPECT_EQ(10.0f, m.get_cross_section(std::numeric_limits<float>::quiet_NaN()));
}

TEST(model_physics, voxels_within_a_sphere_include_its_boundary)
{
	model m(model::no_render);
	EXPECT_TRUE(m.get_voxels_within_sphere(vector3f(), 100).empty());
	m.voxel_size = vector3f(1, 2, 1);
	for (vector3f p : {vector3f(0, 0, 0), vector3f(3, 2, 0), vector3f(3, 2.5f, 0), vector3f(-1, 0, 0)}) {
		model::voxel v;
		v.relative_position = p;
		m.voxels.push_back(v);
	}
	// Centres (0,0,0), (3,4,0) at distance 5, (3,5,0) and (-1,0,0).
	EXPECT_EQ((std::vector<unsigned>{0, 1, 3}), m.get_voxels_within_sphere(vector3f(), 5.0));
	EXPECT_EQ((std::vector<unsigned>{0, 3}), m.get_voxels_within_sphere(vector3f(), 4.99));
	EXPECT_EQ(2u, m.get_voxel_closest_to(vector3f(3, 6, 0)));

	// The cells are stored relative to the base mesh, which the object tree places.
	m.meshes.push_back(std::make_unique<model::mesh>("hull"));
	model::object hull(1, "hull", m.meshes[0].get());
	hull.translation = vector3f(100, 0, 0);
	m.scene.children.push_back(hull);
	EXPECT_EQ((std::vector<unsigned>{0}), m.get_voxels_within_sphere(vector3f(100, 0, 0), 0.5));
	EXPECT_EQ(3u, m.get_voxel_closest_to(vector3f(90, 0, 0)));
}

TEST(model_physics, closest_voxel_prefers_the_lower_index_and_needs_voxels)
{
	model m(model::no_render);
	EXPECT_EQ("Ovix error: no voxel data available", exception_text<error>([&] { m.get_voxel_closest_to(vector3f()); }));
	m.voxel_size = vector3f(1, 1, 1);
	for (vector3f p : {vector3f(5, 0, 0), vector3f(-1, 0, 0), vector3f(1, 0, 0)}) {
		model::voxel v;
		v.relative_position = p;
		m.voxels.push_back(v);
	}
	EXPECT_EQ(1u, m.get_voxel_closest_to(vector3f()));
}

}
