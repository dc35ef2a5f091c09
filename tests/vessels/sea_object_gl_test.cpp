// Sea objects with a real model: a box hull read from an OFF file with its physical data,
// shared through the model cache, found through the object index, and drawn.
#include "vessels/sea_object.h"

#include "display_fixture.h"

#include "foundation/error.h"
#include "resources/global_data.h"
#include "resources/model.h"
#include "support/exception_text.h"
#include "support/world_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using namespace display_fixture;

// A box 4 m wide, 20 m long and 6 m high around the origin.
const char* const hull_off =
	"OFF\n8 12 0\n"
	"-2 -10 -3\n2 -10 -3\n-2 10 -3\n2 10 -3\n-2 -10 3\n2 -10 3\n-2 10 3\n2 10 3\n"
	"3 0 2 3\n3 0 3 1\n3 4 5 7\n3 4 7 6\n3 0 1 5\n3 0 5 4\n"
	"3 2 6 7\n3 2 7 3\n3 0 4 6\n3 0 6 2\n3 1 3 7\n3 1 7 5\n";

// Cross sections for 0, 90, 180 and 270 degrees; a voxel grid of 2 x 4 x 1 cells of
// 2 x 5 x 6 m.
const char* const hull_phys =
	"<ovix-physical-data><cross-section angles=\"4\">10 20 30 40</cross-section>"
	"<inertia-tensor>2 0 0 0 3 0 0 0 4</inertia-tensor><volume value=\"480\"/>"
	"<voxels x=\"2\" y=\"4\" z=\"1\" innr=\"8\" invol=\"8\">1 1 1 1 1 1 1 1</voxels></ovix-physical-data>";

// A data directory of its own: the hull as a model file and as a ship's specification,
// with the program's shaders and texts.
class sea_object_model : public gl_test
{
protected:
	void SetUp() override
	{
		gl_test::SetUp();
		prepare_vessel_data_folder(files.folder);
		files.folder.write("hull.off", hull_off);
		files.folder.write("hull.phys", hull_phys);
		files.folder.write("objects/ships/boxship.data", boxship_text("<description/><sensors/>"));
		files.folder.write("objects/ships/boxship.off", hull_off);
		files.folder.write("objects/ships/boxship.phys", hull_phys);
		saved_data_dir = get_data_dir();
		set_data_dir(files.folder.dir());
		data_file_handler::create_instance(new data_file_handler());
		global_data::create_instance(new global_data());
	}

	void TearDown() override
	{
		global_data::create_instance(nullptr);
		data_file_handler::create_instance(nullptr);
		set_data_dir(saved_data_dir);
		gl_test::TearDown();
	}

	objcachet<model>& cache() { return global_data::instance().get_modelcache(); }

	static std::string boxship_text(const std::string& inner)
	{
		return "<ovix-ship><classification identifier=\"boxship\" modelname=\"boxship.off\" "
		       "type=\"merchant\"/>" + inner +
		       "<motion maxspeed=\"10\" maxrevspeed=\"2\" acceleration=\"1\" turnrate=\"1\"/>"
		       "<tonnage value=\"1000\"/></ovix-ship>";
	}

	/// The box ship's specification, or a variant of it with other elements.
	xml_elem boxship_spec(const std::string& inner = "<description/><sensors/>")
	{
		return files.root("variant" + std::to_string(++variants) + ".data", boxship_text(inner));
	}

	unsigned variants = 0;

	xml_files files;
	test_game gm;
	std::string saved_data_dir;
};

TEST_F(sea_object_model, a_model_name_gives_size_mass_and_inertia_from_the_hull)
{
	probe<sea_object> shell(gm, std::string("hull.off"));
	EXPECT_EQ("hull.off", shell.get_modelname());
	EXPECT_EQ(vector3t<float>(4, 20, 6), shell.size3d);
	EXPECT_EQ(480.0 * 1100, shell.get_mass());
	EXPECT_EQ(matrix3(2, 0, 0, 0, 3, 0, 0, 0, 4) * (480.0 * 1100), shell.inertia_tensor);
	EXPECT_EQ(model::default_layout, shell.get_skin_layout());
	EXPECT_NE(nullptr, shell.get_model().get_base_mesh().bounding_volume_tree);
	EXPECT_EQ(1u, cache().count("hull.off"));
	EXPECT_EQ("", shell.get_specfilename());
	EXPECT_EQ(UNKNOWNCOUNTRY, shell.get_country());
	EXPECT_EQ(nullptr, shell.get_sensor(sea_object::lookout_system));
}

TEST_F(sea_object_model, a_specification_finds_its_model_next_to_it_and_shares_it)
{
	{
		probe<ship> a(gm, boxship_spec());
		probe<ship> b(gm, boxship_spec());
		EXPECT_EQ(&a.get_model(), &b.get_model());
		EXPECT_EQ(2u, cache().count("objects/ships/boxship.off"));
		EXPECT_EQ(480.0 * 500, a.get_mass()) << "no mass element: half the displaced water";
		EXPECT_EQ(20.0f, a.get_length());
	}
	EXPECT_EQ(0u, cache().count("objects/ships/boxship.off")) << "released with the objects";

	// A specification that fails after its model was loaded gives the reference back.
	EXPECT_THROW(probe<ship>(gm, boxship_spec("<mass value=\"1\"/><sensors/>")), xml_elem_error);
	EXPECT_EQ(0u, cache().count("objects/ships/boxship.off"));
}

TEST_F(sea_object_model, the_cross_section_is_read_under_the_aspect_from_the_viewer)
{
	probe<sea_object> o(gm, std::string("hull.off"));
	o.manipulate_position(vector3t<double>(100, 100, 0));
	struct aspect_case
	{
		double heading;
		vector2t<double> viewer;
		double expected;
	};
	const aspect_case cases[] = {
		{0, {200, 100}, 40},	// viewer due east: aspect 270
		{0, {100, 0}, 10},	// viewer due south: aspect 0
		{90, {100, 0}, 40},	// aspect 0 - 90 = 270
		{300, {200, 100}, 20},	// aspect 330: two thirds from 40 to 10
	};
	for (const aspect_case& c : cases) {
		o.manipulate_heading(angle(c.heading));
		EXPECT_NEAR(c.expected, o.get_cross_section(c.viewer), 1e-3) << c.heading;
		EXPECT_NEAR(c.expected, o.sea_object::surface_visibility(c.viewer), 1e-3) << c.heading;
	}
}

TEST_F(sea_object_model, the_voxel_box_of_polygons_is_found_in_the_body_frame)
{
	probe<sea_object> o(gm, std::string("hull.off"));
	o.manipulate_position(vector3t<double>(1000, 2000, 0));
	o.manipulate_heading(angle(90));	// body y points east, body x south
	// Body corners (-1, -7), (1, -7), (0, 2): x cells 0 and 1, y cells 0 to 2, z cell 0.
	auto world = [&](double bx, double by) { return vector3t<double>(1000 + by, 2000 - bx, 0); };
	const std::vector<polygon_t<double>> polys = {
		polygon_t<double>(world(-1, -7), world(1, -7), world(0, 2)),
		polygon_t<double>(std::vector<vector3t<double>>{world(50, 50), world(50, 50)}),	// too few corners
	};
	vector3i lo, hi;
	EXPECT_EQ(6u, o.get_min_max_voxel_index_for_polyset(polys, lo, hi));
	EXPECT_EQ(vector3i(0, 0, 0), lo);
	EXPECT_EQ(vector3i(1, 2, 0), hi);
	// Far outside, the indices are clamped to the grid.
	const std::vector<polygon_t<double>> outside = {polygon_t<double>(world(30, 30), world(31, 30), world(30, 31))};
	EXPECT_EQ(1u, o.get_min_max_voxel_index_for_polyset(outside, lo, hi));
	EXPECT_EQ(vector3i(1, 3, 0), lo);
	EXPECT_EQ(0u, o.get_min_max_voxel_index_for_polyset({}, lo, hi));
	EXPECT_EQ(vector3i(2, 4, 1), lo);
	EXPECT_EQ(vector3i(-1, -1, -1), hi);
}

TEST_F(sea_object_model, the_voxel_box_counts_cells_from_the_corner_of_an_off_centre_hull)
{
	// A box from (0, 0, -2) to (4, 20, 4): the grid of 2 x 4 x 2 cells of 2 x 5 x 3 m starts at
	// its corner, not around the origin, as on every generated hull.
	files.folder.write("offhull.off",
			   "OFF\n8 12 0\n"
			   "0 0 -2\n4 0 -2\n0 20 -2\n4 20 -2\n0 0 4\n4 0 4\n0 20 4\n4 20 4\n"
			   "3 0 2 3\n3 0 3 1\n3 4 5 7\n3 4 7 6\n3 0 1 5\n3 0 5 4\n"
			   "3 2 6 7\n3 2 7 3\n3 0 4 6\n3 0 6 2\n3 1 3 7\n3 1 7 5\n");
	files.folder.write("offhull.phys",
			   "<ovix-physical-data><cross-section angles=\"1\">10</cross-section>"
			   "<inertia-tensor>2 0 0 0 3 0 0 0 4</inertia-tensor><volume value=\"480\"/>"
			   "<voxels x=\"2\" y=\"4\" z=\"2\" innr=\"16\" invol=\"16\">"
			   "1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1</voxels></ovix-physical-data>");
	probe<sea_object> o(gm, std::string("offhull.off"));
	o.manipulate_position(vector3t<double>(100, 200, 0));
	o.manipulate_heading(angle(0));
	auto world = [&](double bx, double by, double bz) { return vector3t<double>(100 + bx, 200 + by, bz); };
	struct box_case
	{
		const char* what;
		polygon_t<double> poly;
		unsigned count;
		vector3i lo, hi;
	};
	const box_case cases[] = {
		{"at the waterline", polygon_t<double>(world(1, 7, 0), world(3, 7, 0), world(1, 12, 0)), 4, {0, 1, 0},
		 {1, 2, 0}},
		{"the lowest corner cell", polygon_t<double>(world(0.5, 0.5, -1.5), world(1, 0.5, -1.5), world(0.5, 1, -1.5)),
		 1, {0, 0, 0}, {0, 0, 0}},
		{"the highest corner cell", polygon_t<double>(world(3.5, 19, 3.5), world(3, 19, 3.5), world(3.5, 18, 3.5)),
		 1, {1, 3, 1}, {1, 3, 1}},
	};
	for (const box_case& c : cases) {
		vector3i lo, hi;
		EXPECT_EQ(c.count, o.get_min_max_voxel_index_for_polyset({c.poly}, lo, hi)) << c.what;
		EXPECT_EQ(c.lo, lo) << c.what;
		EXPECT_EQ(c.hi, hi) << c.what;
	}
}

TEST_F(sea_object_model, the_object_draws_its_model_in_its_skin)
{
	probe<sea_object> o(gm, std::string("hull.off"));
	glViewport(0, 0, window_w, window_h);
	glClearColor(0, 0, 0, 1);
	glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
	glEnable(GL_DEPTH_TEST);
	glMatrixMode(GL_PROJECTION);
	glLoadIdentity();
	glOrtho(-15, 15, -15, 15, -100, 100);
	glMatrixMode(GL_MODELVIEW);
	glLoadIdentity();
	o.display();
	glDisable(GL_DEPTH_TEST);
	const auto centre = read_pixel(window_w / 2, window_h / 2);
	const auto corner = read_pixel(5, 5);
	EXPECT_GT(int(centre[0]) + centre[1] + centre[2], 0) << "the hull covers the centre";
	EXPECT_EQ(0, int(corner[0]) + corner[1] + corner[2]) << "and not the corner";
	EXPECT_EQ(model::default_layout, o.get_model().current_layout);
}

}
