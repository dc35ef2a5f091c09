// The game's terrain over the generated data: its textures, and views of a real coast drawn
// by the clipmap, saved as pictures into the build folder ("terrain_flyover_*.png").
#include "land/coastmap.h"
#include "land/geoclipmap.h"
#include "land/terrain.h"

#include "foundation/cfg.h"
#include "foundation/datadirs.h"
#include "ocean/scene_shot.h"
#include "render/display_fixture.h"
#include "render/picture_fixture.h"
#include "render/texture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>

using namespace display_fixture;

namespace {

constexpr double metres_per_degree = 111194.9266388889;	// the game's nautical convention

/// The world position of a geographic one, as missions and the sea chart place things.
vector3t<double> at(double lon, double lat, double z)
{
	return {lon * metres_per_degree, lat * metres_per_degree, z};
}

class terrain_view : public gl_test
{
protected:
	void SetUp() override
	{
		gl_test::SetUp();
		cfg::instance().register_option("terrain_texture_resolution", 0.1f);
		const std::string dir = get_data_dir() + "maps/terrain/";
		land = std::make_unique<terrain<short>>(dir + "terrain.xml", dir, 11);
	}
	void TearDown() override
	{
		glsl_shader_setup::default_opaque->use();
		glActiveTexture(GL_TEXTURE0);
		glClearColor(32 / 255.0f, 64 / 255.0f, 192 / 255.0f, 1.0f);
		gl_test::TearDown();
	}

	/// Draws the terrain as the game's views do (matrices hold only the rotation, the
	/// frustum moved to the viewer), heading in compass degrees, pitch below the horizon.
	void draw(geoclipmap& clip, const vector3t<double>& viewer, double heading, double pitch,
		  const coastmap* props = nullptr)
	{
		glClearColor(0.55f, 0.68f, 0.86f, 1.0f);	// sky
		glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
		glMatrixMode(GL_PROJECTION);
		glPushMatrix();
		glLoadIdentity();
		gluPerspective(50.0, double(window_w) / window_h, 1.0, 40000.0);
		glMatrixMode(GL_MODELVIEW);
		glPushMatrix();
		glLoadIdentity();
		glRotated(pitch, 1, 0, 0);
		glRotated(-90, 1, 0, 0);	// world north ahead, up up
		glRotated(heading, 0, 0, 1);
		// The afternoon sun in the south-west, 35 degrees high.
		const double el = 35 * std::numbers::pi / 180, az = 225 * std::numbers::pi / 180;
		const GLfloat sun[] = {float(std::sin(az) * std::cos(el)), float(std::cos(az) * std::cos(el)),
				       float(std::sin(el)), 0.0f};
		glLightfv(GL_LIGHT0, GL_POSITION, sun);
		frustum f = frustum::from_opengl();
		f.translate(viewer);
		clip.set_viewerpos(viewer);
		clip.display(f, -viewer, false, 1);
		if (props) {
			// The props stand at sea level, placed relative to the viewer.
			glTranslated(0, 0, -viewer.z);
			props->render(viewer.xy(), 5000.0, false, 0, true);
		}
		glPopMatrix();
		glMatrixMode(GL_PROJECTION);
		glPopMatrix();
		glMatrixMode(GL_MODELVIEW);
	}

	/// Saves the back buffer into the build folder.
	static void save(const std::string& name)
	{
		scene_shot::save_as(std::string(KELVANE_TEST_DATA_DIR) + "../terrain_flyover_" + name + ".png");
	}

	/// Shares of sea (blue over the other colours), land (green or brown ground) and sky
	/// (the clear colour) in a rectangle of the window, y up.
	struct shares
	{
		double sea = 0, land = 0, sky = 0;
	};
	static shares count(int x0, int y0, int x1, int y1)
	{
		shares s;
		int n = 0;
		for (int y = y0; y < y1; y += 7)
			for (int x = x0; x < x1; x += 7, ++n) {
				const auto p = read_pixel(x, y);
				if (std::abs(p[0] - 140) < 3 && std::abs(p[1] - 173) < 3 && std::abs(p[2] - 219) < 3)
					s.sky += 1;
				else if (p[2] > p[0] + 10 && p[2] >= p[1])
					s.sea += 1;
				else
					s.land += 1;
			}
		s.sea /= n, s.land /= n, s.sky /= n;
		return s;
	}

	std::unique_ptr<terrain<short>> land;
};

}

TEST_F(terrain_view, loads_its_ten_textures)
{
	const struct {
		height_generator::texture_name t;
		unsigned side;
	} textures[] = {{height_generator::tex_sand, 512},	  {height_generator::tex_mud, 512},
			{height_generator::tex_forest, 512},	  {height_generator::tex_grass, 512},
			{height_generator::tex_rock, 512},	  {height_generator::tex_snow, 512},
			{height_generator::tex_forest_brdf, 64}, {height_generator::tex_rock_brdf, 64},
			{height_generator::tex_base, 512},	  {height_generator::tex_noise, 512}};
	for (const auto& t : textures) {
		const texture* tex = land->get_texture(t.t);
		ASSERT_NE(tex, nullptr) << t.t;
		EXPECT_EQ(tex->get_width(), t.side) << tex->get_name();
		EXPECT_EQ(tex->get_height(), t.side) << tex->get_name();
	}
	EXPECT_FLOAT_EQ(land->get_tex_stretch_factor(), 0.001f);
}

TEST_F(terrain_view, flies_over_the_breton_coast_by_lorient)
{
	geoclipmap clip(10, 7, *land);

	// Low over the sea between the island of Groix and the mainland, looking north-east to
	// the entrance of Lorient's roadstead: sea below, the coast on the horizon, sky above.
	draw(clip, at(-3.375, 47.675, 12.0), 30, 2);
	save("lorient_sea_level");
	const shares low_bottom = count(0, 0, window_w, 200), low_top = count(0, 600, window_w, window_h);
	EXPECT_GT(low_bottom.sea, 0.9) << "water in the foreground";
	EXPECT_GT(low_top.sky, 0.9) << "sky above the horizon";
	const shares low_middle = count(0, 330, window_w, 420);
	EXPECT_GT(low_middle.land, 0.1) << "the coast on the horizon";

	// From 1500 m over the entrance of the roadstead looking north. The whole view is
	// ground: no pixel of the clear colour may show through between the levels.
	draw(clip, at(-3.36, 47.675, 1500.0), 0, 35);
	save("lorient_overview");
	const shares overview = count(0, 0, window_w, window_h);
	EXPECT_GT(overview.land, 0.3);
	EXPECT_GT(overview.sea, 0.2);
	std::vector<uint8_t> px(size_t(window_w) * window_h * 3);
	glPixelStorei(GL_PACK_ALIGNMENT, 1);
	glReadPixels(0, 0, window_w, window_h, GL_RGB, GL_UNSIGNED_BYTE, px.data());
	glPixelStorei(GL_PACK_ALIGNMENT, 4);
	int holes = 0;
	for (size_t i = 0; i < px.size(); i += 3)
		holes += px[i] == 140 && px[i + 1] == 173 && px[i + 2] == 219;
	EXPECT_EQ(holes, 0) << "pixels of the sky colour in a view of the ground alone";

	// Over the land east of Lorient looking back south-west to the coast.
	draw(clip, at(-3.22, 47.80, 250.0), 225, 10);
	save("lorient_inland");
	const shares inland = count(0, 0, window_w, 250);
	EXPECT_GT(inland.land, 0.8) << "land below the viewer";
}

TEST_F(terrain_view, shows_the_lighthouses_cranes_and_warehouses_of_the_biscay_coast)
{
	coastmap cm(get_data_dir() + "maps/default.xml");
	cm.finish_construction();
	unsigned lighthouses = 0, cranes = 0, warehouses = 0;
	for (const coastmap::prop& p : cm.get_props()) {
		ASSERT_NE(p.mdl, nullptr) << p.modelname;
		lighthouses += p.modelname.find("lighthouse") != std::string::npos;
		cranes += p.modelname.find("harbour_crane") != std::string::npos;
		warehouses += p.modelname.find("warehouse") != std::string::npos;
	}
	EXPECT_GE(lighthouses, 3u);
	EXPECT_GE(cranes, 2u);
	EXPECT_GE(warehouses, 2u);

	geoclipmap clip(10, 7, *land);
	const auto changed_pixels = [&](const vector3t<double>& viewer, double heading, double pitch,
					const std::string& name) {
		draw(clip, viewer, heading, pitch);
		std::vector<uint8_t> bare(size_t(window_w) * window_h * 3), with(bare.size());
		glPixelStorei(GL_PACK_ALIGNMENT, 1);
		glReadPixels(0, 0, window_w, window_h, GL_RGB, GL_UNSIGNED_BYTE, bare.data());
		draw(clip, viewer, heading, pitch, &cm);
		save(name);
		glReadPixels(0, 0, window_w, window_h, GL_RGB, GL_UNSIGNED_BYTE, with.data());
		glPixelStorei(GL_PACK_ALIGNMENT, 4);
		int n = 0;
		for (size_t i = 0; i < bare.size(); i += 3)
			n += bare[i] != with[i] || bare[i + 1] != with[i + 1] || bare[i + 2] != with[i + 2];
		return n;
	};
	// The cranes and warehouses of Lorient's quay from the roadstead, 400 m off.
	EXPECT_GT(changed_pixels(at(-3.362, 47.734, 40.0), 320, 4, "lorient_quay"), 2000) << "the harbour props";
	// The lighthouse of Groix from the sea south-east of it.
	EXPECT_GT(changed_pixels(at(-3.505, 47.645, 30.0), 320, 2, "groix_lighthouse"), 200) << "the lighthouse";
}
