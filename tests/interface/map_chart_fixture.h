// The games and the interface the chart, logbook and sunk-ships tests draw: a test game whose
// terrain, pings and sink records the test sets, an interface without windows that holds the
// coast map the test gives it, and (with a window) a convoy steaming west in the Bay of Biscay
// with a U-boat at periscope depth on its southern flank, after minutes under way.
#pragma once

#include "support/world_fixture.h"

#include "interface/user_interface.h"
#include "land/coastmap.h"
#include "land/height_generator.h"
#include "render/display_fixture.h"
#include "render/picture_fixture.h"

#include <algorithm>
#include <filesystem>

#include <memory>
#include <string>
#include <vector>

namespace chart_fixture {

constexpr double metres_per_degree = 111194.9266388889;	// the game's nautical convention

inline vector2t<double> at(double lon, double lat)
{
	return {lon * metres_per_degree, lat * metres_per_degree};
}

class chart_game : public test_game
{
public:
	void set_terrain(std::unique_ptr<height_generator> h) { terrain_source = std::move(h); }
	void add_ping(const ping& p) { pings.push_back(p); }
	void add_sink_record(const sink_record& r) { sunken_ships.push_back(r); }
	/// Steps the world for `seconds` and lays the trails once a second, as the game does.
	void run(double seconds);
};

/// The interface's rules without its windows, holding the coast map the test gives it.
class chart_ui : public user_interface
{
public:
	explicit chart_ui(game& gm) : user_interface(gm, without_graphics) {}
	void set_coastmap(std::unique_ptr<coastmap> cm) { mycoastmap = std::move(cm); }
};

/// A height source of a flat sea floor at -100 m with land of 100 m west of `coast_x` (m).
/// Its samples are spaced so that the coast lies on a sample of every detail up to 15.
class step_heights : public height_generator
{
public:
	explicit step_heights(double coast_x_m) : coast_x(coast_x_m) { sample_spacing = coast_x_m / 65536.0; }
	void compute_heights(int detail, const vector2t<int>& bl, const vector2t<int>& sz, float* dest,
			     unsigned stride, unsigned line_stride, bool noise) override;
	void get_min_max_height(double& minh, double& maxh) const override
	{
		minh = -100;
		maxh = 100;
	}

	double coast_x;
	unsigned long long samples = 0;	///< computed so far
};

/// A U-boat of the data folder with its diving and periscope state open to the test.
class chart_boat : public submarine
{
public:
	using submarine::submarine;
	void to_periscope_depth(double depth_m)
	{
		dive_state = submerged;
		position.z = -depth_m;
		scope_raise_level = 1.0f;
	}
	using sea_object::radar_objects;
	using sea_object::visible_objects;
};

/// The convoy of the pictures: escorts and merchants of the data folder heading west at 8
/// knots around `centre`, a convoy entry at its centre, and the player's U-boat on the
/// southern flank at periscope depth. Needs the window, the global data and the object index.
struct biscay_convoy
{
	explicit biscay_convoy(const vector2t<double>& centre, double minutes_under_way);

	chart_game gm;
	chart_boat* boat = nullptr;
	std::vector<ship*> ships;
};

/// A key-down event of "<", with a Shift key held or not (the page-turning key).
inline SDL_Event less_key(bool shift)
{
	SDL_Event e{};
	e.type = SDL_KEYDOWN;
	e.key.keysym.sym = SDLK_LESS;
	e.key.keysym.mod = shift ? KMOD_LSHIFT : KMOD_NONE;
	return e;
}

/// A mouse-button-down event at (x, 400).
inline SDL_Event click_at(int x, Uint8 button = SDL_BUTTON_LEFT)
{
	SDL_Event e{};
	e.type = SDL_MOUSEBUTTONDOWN;
	e.button.button = button;
	e.button.x = Uint16(x);
	e.button.y = 400;
	return e;
}

/// After the window is open: the global data with its fonts, the object index, the English texts and
/// the default keys, as the game has them when a display is drawn.
void install_shared_resources();
void remove_shared_resources();

/// Saves the back buffer as screenshots/<name>.png below the test's working folder (the
/// build's tests folder).
inline void save_shot(const std::string& name)
{
	std::filesystem::create_directories("screenshots");
	const unsigned w = display_fixture::window_w, h = display_fixture::window_h;
	std::vector<uint8_t> px(w * h * 3), rows(w * h * 3);
	glPixelStorei(GL_PACK_ALIGNMENT, 1);
	glReadPixels(0, 0, GLsizei(w), GLsizei(h), GL_RGB, GL_UNSIGNED_BYTE, px.data());
	glPixelStorei(GL_PACK_ALIGNMENT, 4);
	for (unsigned y = 0; y < h; ++y)	// GL rows run bottom-up
		std::copy_n(&px[(h - 1 - y) * w * 3], w * 3, &rows[y * w * 3]);
	picture_fixture::write_png("screenshots/" + name + ".png", w, h, picture_fixture::png_kind::rgb, rows);
}

/// How many pixels of the 2D square of half size r around p lie within tolerance of c.
inline int count_near(const vector2t<double>& p, int r, const display_fixture::pixel_rgb& c, int tolerance)
{
	int n = 0;
	for (int y = int(p.y) - r; y <= int(p.y) + r; ++y)
		for (int x = int(p.x) - r; x <= int(p.x) + r; ++x)
			if (x >= 0 && y >= 0 && x < 1024 && y < 768 &&
			    display_fixture::near(display_fixture::rgb_2d(x, y), c, tolerance))
				++n;
	return n;
}

/// A ship of the data folder's "objects/ships/" spawned into the game.
ship& spawn_data_ship(chart_game& gm, const std::string& type, const vector2t<double>& pos, double heading_deg);

}
