// The model sheet, a picture for the eye: every convoy ship drawn with the game's model
// shaders from the starboard side and from above, all at one scale, labelled, and the
// escorts once more in their camouflage skin; then the U-boats at twice that scale, their
// conning towers and the small models each filling its cell. Written to
// <build dir>/model_sheet.png (by `ctest -R model_sheet`); each drawing is checked to show a
// model of about its length.
#include "display_fixture.h"
#include "picture_fixture.h"
#include "ships_fixture.h"

#include "render/font.h"
#include "render/system.h"

#include <gtest/gtest.h>

#include <GL/glu.h>

#include <filesystem>
#include <set>

namespace {

using namespace ships_fixture;

constexpr int cell_w = 512, cell_h = 300, columns = 4;
constexpr int side_h = 170, top_h = 100;
/// Metres per pixel, the same for every ship so that their sizes compare; the U-boats at
/// twice the size, likewise among themselves.
constexpr double ship_scale_m = 0.32, submarine_scale_m = 0.16;
const float background[3] = {0.55f, 0.66f, 0.74f};

/// Draws the model in an orthographic view into the viewport, looking along `eye` with
/// `up` upward, centred `centre_z` metres above the waterline.
void draw_view(model& m, int vy, int vh, const vector3& eye, const vector3& up, double centre_z, double scale_m)
{
	glViewport(0, vy, cell_w, vh);
	glMatrixMode(GL_PROJECTION);
	glLoadIdentity();
	const double hw = cell_w * scale_m / 2, hh = vh * scale_m / 2;
	glOrtho(-hw, hw, -hh, hh, 1, 400);
	glMatrixMode(GL_MODELVIEW);
	glLoadIdentity();
	// Light 0 in eye space: from above, ahead of the viewer and a little from the left.
	const GLfloat ambient[4] = {0.38f, 0.38f, 0.4f, 1}, diffuse[4] = {0.75f, 0.74f, 0.7f, 1},
		      position[4] = {-0.3f, 0.6f, 0.75f, 0}, specular[4] = {0.3f, 0.3f, 0.3f, 1};
	glLightfv(GL_LIGHT0, GL_AMBIENT, ambient);
	glLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
	glLightfv(GL_LIGHT0, GL_SPECULAR, specular);
	glLightfv(GL_LIGHT0, GL_POSITION, position);
	gluLookAt(eye.x, eye.y, eye.z + centre_z, 0, 0, centre_z, up.x, up.y, up.z);
	m.display();
}

/// Pixels of a region of the back buffer that differ from the background.
int ship_columns(const std::vector<uint8_t>& rgb, int w, int y0, int y1)
{
	int count = 0;
	for (int x = 0; x < w; ++x)
		for (int y = y0; y < y1; ++y) {
			const uint8_t* p = &rgb[(std::size_t(y) * w + x) * 3];
			if (std::abs(p[0] - int(background[0] * 255)) + std::abs(p[2] - int(background[2] * 255)) > 12) {
				++count;
				break;
			}
		}
	return count;
}

} // namespace

TEST(model_sheet, every_ship_from_the_side_and_from_above)
{
	display_fixture::display();
	class system& sys = system::instance();
	const font label(std::string(KELVANE_TEST_DATA_DIR) + "fonts/font_arial");

	struct cell
	{
		std::string name, layout;
		double scale_m = 0;  ///< 0: to fit the cell
		double centre_z = 0;
	};
	std::vector<cell> cells;
	for (const std::string& n : convoy_ship_names())
		cells.push_back({n, model::default_layout, ship_scale_m, 9});
	for (const std::string& n : convoy_ship_names())
		if (is_escort(n))
			cells.push_back({n, "western_approaches", ship_scale_m, 9});
	for (const std::string& n : submarine_names())
		cells.push_back({n, model::default_layout, submarine_scale_m, 2});
	for (const std::string& n : submarine_names())
		cells.push_back({description_value(n, "tower"), model::default_layout});
	for (const std::string& n : prop_names())
		cells.push_back({n, model::default_layout});

	const int rows = int(cells.size() + columns - 1) / columns;
	const int sheet_w = columns * cell_w, sheet_h = rows * cell_h;
	std::vector<uint8_t> sheet(std::size_t(sheet_w) * sheet_h * 3, 0);
	std::vector<uint8_t> px(std::size_t(cell_w) * cell_h * 3);
	for (std::size_t i = 0; i < cells.size(); ++i) {
		const cell& c = cells[i];
		SCOPED_TRACE(c.name + " " + c.layout);
		model m(model_path(c.name));
		ASSERT_FALSE(m.voxels.empty());
		m.register_layout(c.layout);
		m.set_layout(c.layout);
		const vector3f size = m.max - m.min;
		const double scale_m = c.scale_m > 0 ? c.scale_m : std::max({size.y / 400.0, size.x / 85.0, size.z / 140.0});
		const double centre_z = c.scale_m > 0 ? c.centre_z : (m.max.z + m.min.z) / 2;

		glClearColor(background[0], background[1], background[2], 1);
		glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
		glEnable(GL_DEPTH_TEST);
		// Starboard side, bow to the right; then from above, bow to the right.
		draw_view(m, top_h, side_h, vector3(200, 0, 0), vector3(0, 0, 1), centre_z, scale_m);
		draw_view(m, 0, top_h, vector3(0, 0, 200), vector3(-1, 0, 0), 0, scale_m);
		glDisable(GL_DEPTH_TEST);
		glViewport(0, 0, int(sys.get_res_x()), int(sys.get_res_y()));
		sys.prepare_2d_drawing();
		label.print(8, int(sys.get_res_y()) - cell_h + 4,
			    c.name + (c.layout == model::default_layout ? "" : "  (" + c.layout + ")")
				    + (c.scale_m > 0 ? "" : "  (" + std::to_string(int(scale_m * 1000 + 0.5)) + " mm per pixel)"),
			    color(255, 255, 255), true);
		sys.unprepare_2d_drawing();
		glsl_program::use_fixed();

		glPixelStorei(GL_PACK_ALIGNMENT, 1);
		glReadPixels(0, 0, cell_w, cell_h, GL_RGB, GL_UNSIGNED_BYTE, px.data());
		glPixelStorei(GL_PACK_ALIGNMENT, 4);
		m.unregister_layout(c.layout);

		// The side view shows a model about as long as it is, the top view too.
		// A conning tower stands apart from its deck gun: there, only most of the length.
		const float len_px = float((m.max.y - m.min.y) / scale_m);
		if (c.scale_m > 0) {
			EXPECT_NEAR(ship_columns(px, cell_w, top_h, top_h + side_h), len_px, len_px * 0.1f + 4);
			EXPECT_NEAR(ship_columns(px, cell_w, 0, top_h), len_px, len_px * 0.1f + 4);
		} else {
			EXPECT_GT(ship_columns(px, cell_w, top_h, top_h + side_h), len_px * 0.6f);
			EXPECT_LT(ship_columns(px, cell_w, top_h, top_h + side_h), len_px * 1.1f + 4);
		}

		const int cx = int(i) % columns * cell_w, cy = int(i) / columns * cell_h;
		for (int y = 0; y < cell_h; ++y)  // GL rows run bottom-up
			std::copy_n(&px[std::size_t(cell_h - 1 - y) * cell_w * 3], cell_w * 3,
				    &sheet[(std::size_t(cy + y) * sheet_w + cx) * 3]);
	}
	const std::filesystem::path build = std::filesystem::path(KELVANE_TEST_DATA_DIR).parent_path().parent_path();
	const std::string out = (build / "model_sheet.png").string();
	picture_fixture::write_png(out, unsigned(sheet_w), unsigned(sheet_h), picture_fixture::png_kind::rgb, sheet);
	EXPECT_GT(std::filesystem::file_size(out), 100000u);
	EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// A ship's specification names its model from the ships' folder, where only the camouflage
// skins lie: the model comes from the models folder, its own paint from the texture folder,
// its skins from the folder of the name.
TEST(model_sheet, an_escort_named_from_the_ships_folder_wears_its_camouflage)
{
	display_fixture::display();
	for (const std::string& n : convoy_ship_names()) {
		if (!is_escort(n))
			continue;
		model m(std::string(KELVANE_TEST_DATA_DIR) + "objects/ships/" + n + ".ovxml");
		EXPECT_NO_THROW(m.register_layout("western_approaches")) << n;
		EXPECT_NO_THROW(m.register_layout(model::default_layout)) << n;
		EXPECT_FALSE(m.voxels.empty()) << n;
	}
	EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}
