// The generated terrain against the land mask it was made from (GMT's shorelines): land
// where the mask has land, sea where it has sea, at the places a patrol starts from and in a
// sweep over the playing area. Positions are geographic in the game's nautical convention,
// as missions and the sea chart give them.
#include "land/terrain.h"

#include "support/suite_setup.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr double metres_per_degree = 111194.9266388889;

/// The land mask of the build folder (see tools/terrain/make_landmask.sh).
struct landmask
{
	int west = 0, east = 0, south = 0, north = 0, cells = 0, width = 0, height = 0;
	std::vector<uint8_t> land;

	landmask()
	{
		const std::string name = std::string(KELVANE_TEST_DATA_DIR) + "../landmask/landmask.pgm";
		std::ifstream in(name, std::ios::binary);
		std::string magic, hash, word;
		int maxval = 0;
		in >> magic >> hash >> word >> west >> east >> south >> north >> cells >> width >> height >> maxval;
		in.get();
		land.resize(size_t(width) * height);
		in.read(reinterpret_cast<char*>(land.data()), std::streamsize(land.size()));
		if (!in || magic != "P5" || word != "landmask")
			throw std::runtime_error("can't read the land mask " + name);
	}

	/// Whether the cell at the position is land; `margin` cells around it must agree,
	/// else -1.
	int at(double lon, double lat, int margin = 0) const
	{
		const int x = int(std::floor((lon - west) * cells)), y = int(std::floor((north - lat) * cells));
		const int v = land[size_t(y) * width + x];
		for (int dy = -margin; dy <= margin; ++dy)
			for (int dx = -margin; dx <= margin; ++dx)
				if (land[size_t(y + dy) * width + x + dx] != v)
					return -1;
		return v;
	}
};

class terrain_data : public ::testing::Test
{
protected:
	static void SetUpTestSuite()
	{
		setup.run([] {
			const std::string dir = std::string(KELVANE_TEST_DATA_DIR) + "maps/terrain/";
			land = new terrain<short>(dir + "terrain.xml", dir, 11, [] { return 0u; });
			mask = new landmask;
		});
	}
	static void TearDownTestSuite()
	{
		delete land;
		delete mask;
		land = nullptr;
		mask = nullptr;
	}
	void SetUp() override { setup.check(); }

	/// The height at a geographic position at a detail level (nearest sample).
	static float height(double lon, double lat, int detail)
	{
		const double s = std::ldexp(land->get_sample_spacing(), detail);
		const vector2t<int> sample(int(std::lround(lon * metres_per_degree / s)),
					   int(std::lround(lat * metres_per_degree / s)));
		return land->generate_patch(detail, sample, {1, 1}).at(0, 0);
	}

	static terrain<short>* land;
	static landmask* mask;
	static suite_setup setup;
};

terrain<short>* terrain_data::land = nullptr;
landmask* terrain_data::mask = nullptr;
suite_setup terrain_data::setup;

}

TEST_F(terrain_data, has_land_at_the_ports_and_sea_off_them)
{
	const struct {
		const char* place;
		double lon, lat;
		bool is_land;
	} places[] = {
		{"Brest", -4.48, 48.40, true},
		{"Lorient", -3.37, 47.75, true},
		{"Saint-Nazaire", -2.21, 47.28, true},
		{"Kiel", 10.13, 54.32, true},
		{"Halifax", -63.58, 44.65, true},
		{"Bay of Biscay", -6.0, 46.0, false},
		{"North Sea", 3.0, 56.0, false},
		{"off Lorient, between Groix and the mainland", -3.42, 47.665, false},
	};
	for (const auto& p : places) {
		EXPECT_EQ(mask->at(p.lon, p.lat), int(p.is_land)) << p.place << ": the mask itself";
		for (int detail : {10, 6, 0}) {
			const float h = height(p.lon, p.lat, detail);
			if (p.is_land)
				EXPECT_GT(h, 0.0f) << p.place << " at detail " << detail;
			else
				EXPECT_LT(h, 0.0f) << p.place << " at detail " << detail;
		}
	}
}

TEST_F(terrain_data, the_sea_floor_has_a_shelf_and_an_ocean)
{
	const struct {
		const char* place;
		double lon, lat;
		float shallowest, deepest;
	} places[] = {
		{"North Sea", 3.0, 56.0, -10, -250},
		{"Channel", -2.0, 50.2, -10, -250},
		{"Irish Sea", -5.0, 53.5, -10, -250},
		{"Baltic", 18.0, 56.0, -10, -250},
		{"Atlantic west of Ireland", -20.0, 53.0, -2000, -6000},
		{"Atlantic south of the Azores", -30.0, 35.0, -2000, -6000},
		{"Bay of Biscay", -6.0, 46.0, -1000, -6000},
		{"Norwegian Sea", 2.0, 66.0, -1000, -6000},
	};
	for (const auto& p : places) {
		const float h = height(p.lon, p.lat, 10);
		EXPECT_LE(h, p.shallowest) << p.place;
		EXPECT_GE(h, p.deepest) << p.place;
	}
}

TEST_F(terrain_data, agrees_with_the_mask_away_from_the_coast)
{
	// A sweep over the playing area; where the mask's cell and its neighbours (1.7 km
	// around) agree, the terrain's coarsest level must be on the same side of sea level.
	int checked = 0, wrong = 0;
	for (double lat = 24.3; lat < 72.0; lat += 0.37)
		for (double lon = -83.7; lon < 32.0; lon += 0.53) {
			const int m = mask->at(lon, lat, 1);
			if (m < 0)
				continue;
			++checked;
			const float h = height(lon, lat, 10);
			if ((h > 0.0f) != (m == 1)) {
				if (++wrong <= 10)
					ADD_FAILURE() << "longitude " << lon << ", latitude " << lat << ": the mask has "
						      << (m ? "land" : "sea") << ", the terrain " << h << " m";
			}
		}
	EXPECT_GT(checked, 25000);
	EXPECT_EQ(wrong, 0) << "of " << checked;
}
