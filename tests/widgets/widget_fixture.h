// What the widget tests share: the process-wide image cache of background pictures (over a
// scratch folder the tests write pictures into), a theme whose numbers are easy to work by
// hand (the real menu pictures, so frame size 4 and icons 16, and the render tests' glyph
// font at a line height of 16), SDL events pushed through the real queue, and frame-buffer
// pictures written into the build folder.
#pragma once

#include "render/display_fixture.h"
#include "render/font_fixture.h"

#include "widgets/widget.h"

#include "render/font.h"
#include "render/image.h"

#include <list>
#include <memory>
#include <optional>
#include <string>

namespace widget_fixture {

constexpr int fs = 4;   ///< frame size of the theme pictures
constexpr int fh = 16;  ///< line height of the test font
constexpr int icon = 16;
/// Glyphs of the test font are 6 wide plus a spacing of 1; a blank is 3 + 1.
constexpr int letter_w = 7;

/// The theme's colours, chosen apart from every tile colour.
constexpr color text_color(200, 190, 180), highlight_color(250, 220, 40), disabled_color(90, 90, 200);

/// The widget image cache, installed on first use; its folder is picture_dir().
objcachet<image>& image_cache();
/// The folder of the cache, ending in a slash.
std::string picture_dir();
/// Writes a w x h RGB picture of one colour into the cache folder.
void write_picture(const std::string& name, unsigned w, unsigned h, color c);

/// A GL test with the image cache and the test theme installed, clearing to black; leaves
/// no theme, focus or mouse-over behind.
class themed_gl : public display_fixture::gl_test
{
protected:
	void SetUp() override;
	void TearDown() override;

	scratch_folder font_dir;
	std::unique_ptr<font> test_font;
	std::optional<font_fixture::background> black;
};

/// Installs a theme made from the real pictures and font of "menu" or "game" for a scope.
class real_theme
{
public:
	explicit real_theme(const std::string& look);
	~real_theme();
	real_theme(const real_theme&) = delete;
	real_theme& operator=(const real_theme&) = delete;

private:
	std::unique_ptr<font> f;
};

// ---- events through SDL's queue

SDL_Event motion(int x, int y, int xrel = 0, int yrel = 0, Uint8 state = 0);
SDL_Event press(int x, int y, Uint8 button = SDL_BUTTON_LEFT);
SDL_Event release(int x, int y, Uint8 button = SDL_BUTTON_LEFT);
SDL_Event key(SDLKey sym, Uint16 unicode = 0);
/// Empties the queue, pushes the events and returns what the display polls.
std::list<SDL_Event> through_queue(const std::list<SDL_Event>& events);
/// Pushes events for a run loop to find; the queue is emptied first.
void push_all(const std::list<SDL_Event>& events);

/// Draws the tree in 2D mode on a cleared frame.
void draw_frame_of(const widget& w);
/// The whole back buffer written as an RGB PNG; returns the path.
std::string save_frame(const std::string& file);

}
