// A data directory for the weapons' tests with a window: the shell's and the depth charge's
// models (small boxes with physical data) and a target hull whose box is not centred on its
// origin, with a voxel grid of known cells, as a ship's specification.
#pragma once

#include "display_fixture.h"

#include "foundation/datadirs.h"
#include "resources/global_data.h"
#include "support/world_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace shell_fixture {

// A box model 0.2 m wide, 0.6 m long and 0.2 m high in the XML model format.
inline const char* const small_box_ovxml =
	"<ovix-model version=\"1.1\"><mesh name=\"box\">"
	"<vertices nr=\"8\">-0.1 -0.3 -0.1 0.1 -0.3 -0.1 -0.1 0.3 -0.1 0.1 0.3 -0.1 "
	"-0.1 -0.3 0.1 0.1 -0.3 0.1 -0.1 0.3 0.1 0.1 0.3 0.1</vertices>"
	"<indices nr=\"36\">0 2 3 0 3 1 4 5 7 4 7 6 0 1 5 0 5 4 2 6 7 2 7 3 0 4 6 0 6 2 1 3 7 1 7 5</indices>"
	"</mesh></ovix-model>";
inline const char* const small_box_phys =
	"<ovix-physical-data><cross-section angles=\"4\">0.04 0.12 0.04 0.12</cross-section>"
	"<inertia-tensor>0.03 0 0 0 0.01 0 0 0 0.03</inertia-tensor><volume value=\"0.024\"/>"
	"<voxels x=\"1\" y=\"1\" z=\"1\" innr=\"1\" invol=\"1\">1</voxels></ovix-physical-data>";

// The target: 4 m wide (x -2..2), 20 m long (y -10..10), 10 m high (z -8..2), so its box is
// centred 3 m below its origin.
inline const char* const target_off =
	"OFF\n8 12 0\n"
	"-2 -10 -8\n2 -10 -8\n-2 10 -8\n2 10 -8\n-2 -10 2\n2 -10 2\n-2 10 2\n2 10 2\n"
	"3 0 2 3\n3 0 3 1\n3 4 5 7\n3 4 7 6\n3 0 1 5\n3 0 5 4\n"
	"3 2 6 7\n3 2 7 3\n3 0 4 6\n3 0 6 2\n3 1 3 7\n3 1 7 5\n";
// Its grid: 2 x 4 x 2 cells of 2 x 5 x 5 m. A cell is inside when ix + iy + iz is even, except
// the bow cells of the upper layer, which are all empty.
constexpr int grid_x = 2, grid_y = 4, grid_z = 2;
constexpr float cell_x = 2, cell_y = 5, cell_z = 5;
constexpr float box_min_x = -2, box_min_y = -10, box_min_z = -8;
inline bool cell_inside(int ix, int iy, int iz)
{
	if (iz == 1 && iy == 3)
		return false;
	return (ix + iy + iz) % 2 == 0;
}

inline std::string target_phys()
{
	std::string cells;
	unsigned inside = 0;
	for (int z = 0; z < grid_z; ++z)
		for (int y = 0; y < grid_y; ++y)
			for (int x = 0; x < grid_x; ++x) {
				cells += cell_inside(x, y, z) ? "1 " : "0 ";
				inside += cell_inside(x, y, z);
			}
	return "<ovix-physical-data><cross-section angles=\"4\">40 200 40 200</cross-section>"
	       "<inertia-tensor>2 0 0 0 3 0 0 0 4</inertia-tensor><volume value=\"800\"/>"
	       "<voxels x=\"2\" y=\"4\" z=\"2\" innr=\"" + std::to_string(inside) + "\" invol=\"" +
	       std::to_string(inside) + "\">" + cells + "</voxels></ovix-physical-data>";
}

/// The shared window, the data directory above and the global caches.
class weapons_test : public display_fixture::gl_test
{
protected:
	void SetUp() override
	{
		gl_test::SetUp();
		prepare_vessel_data_folder(files.folder);
		for (const char* name : {"gun_shell", "depth_charge"}) {
			files.folder.write(std::string(name) + ".ovxml", small_box_ovxml);
			files.folder.write(std::string(name) + ".phys", small_box_phys);
		}
		files.folder.write("objects/ships/target.data",
				   "<ovix-ship><classification identifier=\"target\" modelname=\"target.off\" "
				   "type=\"merchant\"/><mass value=\"500000\"/><tonnage value=\"5000\"/><description/><sensors/>"
				   "<motion maxspeed=\"10\" maxrevspeed=\"2\" acceleration=\"1\" turnrate=\"1\"/>"
				   "</ovix-ship>");
		files.folder.write("objects/ships/target.off", target_off);
		files.folder.write("objects/ships/target.phys", target_phys());
		saved_data_dir = get_data_dir();
		set_data_dir(files.folder.dir());
		data_file_handler::create_instance(new data_file_handler());
		global_data::create_instance(new global_data());
	}

	void TearDown() override
	{
		gm_clear();
		global_data::create_instance(nullptr);
		data_file_handler::create_instance(nullptr);
		set_data_dir(saved_data_dir);
		gl_test::TearDown();
	}

	/// Deletes the game's objects before the model cache goes.
	virtual void gm_clear() { gm.reset(); }

	/// A target ship in the game's list at `pos` with `heading`.
	ship& add_target(const vector3t<double>& pos, double heading)
	{
		auto* s = new probe<ship>(*gm, files.root("target" + std::to_string(++targets) + ".data",
							  std::string("<ovix-ship><classification identifier=\"target\" "
								      "modelname=\"target.off\" type=\"merchant\"/>"
								      "<mass value=\"500000\"/><tonnage value=\"5000\"/><description/><sensors/>"
								      "<motion maxspeed=\"10\" maxrevspeed=\"2\" acceleration=\"1\" "
								      "turnrate=\"1\"/></ovix-ship>")));
		s->place(pos, heading);
		gm->ship_list().push_back(s);
		return *s;
	}

	xml_files files;
	std::unique_ptr<test_game> gm = std::make_unique<test_game>();
	std::string saved_data_dir;
	unsigned targets = 0;
};

}
