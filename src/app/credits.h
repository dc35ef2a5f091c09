// The credits screen: the camera flies through a freshly drawn canyon under a morning sky,
// the picture opens through a pattern of spiralling squares, and the credits scroll up in
// a gentle wave until a key is pressed or a mouse button released. It runs its own frame
// loop, not the widget toolkit's; the main menu's credits entry opens it.
//
// Times are kept as signed milliseconds against the display clock: a clock that steps back
// gives an elapsed time of 0, never a wrapped huge one.
#pragma once

#include "app/credits_scene.h"
#include "app/credits_text.h"

#include "math/vector3.h"

#include <SDL.h>

#include <list>
#include <memory>
#include <string>
#include <vector>

class font;
class sky;
class texture;

/// The credits text, line by line; a line may start with a colour code ("$" and six hex
/// digits). The array ends with a null pointer.
extern const char* const credits[];
/// The lines before the null end mark.
unsigned credits_line_count();

/// Lines on one screen for a line height lh: (767 + lh) / lh.
int credits_lines_per_screen(unsigned lh);
/// Open pixels of the 8 x 8 fade-in mask after elapsed_ms: one more every 50 ms, 0 before
/// the start, 64 (all open) from 3.2 s on.
unsigned credits_fadein_open(long long elapsed_ms);
/// The horizontal centre of a text line whose top is at y: a wave of 640 units' length
/// and 64 units' swing around the screen's middle.
int credits_text_x(int y);
/// True when the events hold a key press or a mouse-button release.
bool credits_end_requested(const std::list<SDL_Event>& events);

/// The scrolling text: two lines per second, starting over from below the screen once the
/// last line has left the top.
struct credits_scroll
{
	int first_line;      ///< line number at the top of the screen; negative: still below
	float fraction = 0;  ///< part of a line already scrolled
	long long last_ms;   ///< clock of the last step

	credits_scroll(int lines_per_screen, long long now_ms) : first_line(-lines_per_screen), last_ms(now_ms) {}
	/// Advances to the clock now_ms; a clock that went back advances nothing.
	void step(long long now_ms, int nr_lines, int lines_per_screen);
};

/// Shows the credits until a key press or a mouse-button release, then sets the clear
/// colour to blue. Needs the display and font_arial; a window quit request passes on.
void run_credits_screen();

/// Everything one showing holds, built before the first frame. The frames can be drawn one
/// by one (tests, benchmark) without the loop of show_credits.
class credits_screen
{
public:
	/// Trees of one showing.
	static constexpr unsigned nr_trees = 40000;
	/// The full mask opens over this time.
	static constexpr long long fadein_ms = 3200;

	/// Builds canyon, trees, sky, path and mask; starts the clock at now_ms. Needs the
	/// OpenGL context; the loaders' errors pass on.
	credits_screen(const font& f, unsigned now_ms, unsigned trees = nr_trees);
	~credits_screen();
	credits_screen(const credits_screen&) = delete;
	credits_screen& operator=(const credits_screen&) = delete;

	/// The layers of a frame, from back to front; a part of them can be drawn alone (the
	/// benchmark times them one by one).
	enum layer : unsigned
	{
		sky_layer = 1,
		land_layer = 2,
		trees_layer = 4,
		fade_layer = 8,
		text_layer = 16,
		all_layers = 31
	};

	/// Draws the frame at clock now_ms (scene, fade-in, text) and advances the text. Leaves
	/// blending on, fog off and the model-view matrix as it found it.
	void frame(unsigned now_ms, unsigned layers = all_layers);

	/// The point the sky dome is centred on after elapsed_ms: circling the middle once every
	/// 200 s at radius 192, 20 units over the terrain.
	vector3 sky_point(long long elapsed_ms) const;
	camera camera_at(long long elapsed_ms) const { return camera_on_path(path, elapsed_ms); }
	bool fading_in() const { return fade_tex != nullptr; }
	const credits_scroll& get_scroll() const { return scroll; }
	const heightmap& get_heightmap() const { return hm; }
	const canyon& get_canyon() const { return land; }
	const plant_set& get_trees() const { return trees; }

	/// The sky's colours round the horizon, from east counter-clockwise.
	const std::vector<color>& get_horizon() const { return horizon; }

private:
	long long elapsed(unsigned now_ms) const;
	/// The horizon's colour in the camera's heading.
	color horizon_ahead(const camera& cam) const;
	/// The drawn sky's colours just over the horizon round the circle (draws and reads back).
	std::vector<color> look_round_the_horizon() const;

	unsigned lh;
	int lines_per_screen;
	unsigned nr_lines;
	canyon land;
	heightmap hm;
	plant_set trees;
	std::unique_ptr<sky> thesky;
	bsplinet<vector3t<double>> path;
	std::vector<unsigned char> mask;
	std::unique_ptr<texture> fade_tex;
	long long start_ms;
	credits_scroll scroll;
	credits_line_atlas text;
	camera last_camera;
	std::vector<color> horizon;
};
