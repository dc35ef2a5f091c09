/*
 * Supplies what the widget tests share. One process-wide image cache reads from a scratch folder
 * that tests fill with single-colour PNGs. Themes are built on a generated glyph font or on the
 * real menu and game data. Synthetic SDL mouse and key events are pushed through SDL's own queue.
 * Helpers draw a widget tree in 2D mode and write the back buffer to a PNG. themed_gl::SetUp
 * installs the cache before the theme, and TearDown removes the theme before the font it points to
 * is freed. The event helpers empty the queue before pushing, so a test sees only its own events.
 */
#include "widget_fixture.h"

#include "render/picture_fixture.h"

#include "foundation/datadirs.h"
#include "render/system.h"

#include <vector>

namespace widget_fixture {

namespace {

/// A line height of 16: the font's line height is its base height * 3 / 2.
constexpr unsigned test_font_base_height = 11;

scratch_folder& pictures()
{
	// The function-local static is created on first use and lives for the whole process, so every
	// test writes into the folder the cache reads from.
	static scratch_folder dir;
	return dir;
}

}

std::string picture_dir()
{
	return pictures().dir();
}

objcachet<image>& image_cache()
{
	// Made once and never deleted: its pictures must not outlive the display at exit, and
	// every test gives its references back.
	static objcachet<image>* cache = [] {
		auto* c = new objcachet<image>(picture_dir());
		widget::set_image_cache(c);
		return c;
	}();
	return *cache;
}

void write_picture(const std::string& name, unsigned w, unsigned h, color c)
{
	std::vector<uint8_t> pixels;
	// One RGB triplet is appended per pixel, w * h * 3 bytes in all; a 2 x 2 picture gives 12
	// bytes.
	for (unsigned i = 0; i < w * h; ++i)
		pixels.insert(pixels.end(), {c.r, c.g, c.b});
	picture_fixture::write_png(picture_dir() + name, w, h, picture_fixture::png_kind::rgb, pixels);
}

void themed_gl::SetUp()
{
	gl_test::SetUp();
	black.emplace(0.0f, 0.0f, 0.0f);
	image_cache();
	const std::string base = font_dir.path("widgetfont");
	// The glyphs of the render tests, and the Latin-1 letters up to 255 (umlauts) like theirs.
	auto glyphs = font_fixture::test_glyphs();
	// Glyphs start at code 32. The list is padded to 224 entries, codes 32 to 255, by repeating
	// the glyph of 'a', so Latin-1 letters such as umlauts get a shape.
	glyphs.resize(256 - 32, glyphs['a' - 32]);
	// A base height of 11 gives a line height of 11 * 3 / 2 = 16 in integers, which matches fh in
	// the header.
	font_fixture::write_font(base, font_fixture::metric_text(test_font_base_height, 32, 255, glyphs), glyphs, 32);
	test_font = std::make_unique<font>(base, 1);
	widget::replace_theme(std::make_unique<widget::theme>("widgetelements_menu.png", "widgeticons_menu.png",
							     test_font.get(), text_color, highlight_color,
							     disabled_color));
}

void themed_gl::TearDown()
{
	// The theme goes first because it holds a raw pointer to test_font, which is freed on the next
	// line.
	widget::replace_theme(nullptr);
	test_font.reset();
	widget::focussed = nullptr;
	widget::mouseover = nullptr;
	black.reset();
	gl_test::TearDown();
}

real_theme::real_theme(const std::string& look)
{
	const bool menu = look == "menu";
	// Each look takes its own font from the data folder and its own disabled colour. The text and
	// highlight colours are the same for both.
	f = std::make_unique<font>(get_data_dir() + "fonts/" + (menu ? "font_typenr16" : "font_vtremington12"));
	const color disabled = menu ? color(92, 72, 68) : color(64, 64, 64);
	widget::replace_theme(std::make_unique<widget::theme>("widgetelements_" + look + ".png",
							     "widgeticons_" + look + ".png", f.get(),
							     color(182, 146, 137), color(240, 217, 127), disabled));
}

real_theme::~real_theme()
{
	// Clears the theme before f, which the theme points to, is destroyed with this object.
	widget::replace_theme(nullptr);
}

SDL_Event motion(int x, int y, int xrel, int yrel, Uint8 state)
{
	SDL_Event e{};
	e.type = SDL_MOUSEMOTION;
	// The casts fit the narrow event fields, so coordinates outside their ranges wrap around.
	e.motion.x = Uint16(x);
	e.motion.y = Uint16(y);
	e.motion.xrel = Sint16(xrel);
	e.motion.yrel = Sint16(yrel);
	e.motion.state = state;
	return e;
}

namespace {

SDL_Event button_event(Uint8 type, int x, int y, Uint8 button)
{
	SDL_Event e{};
	e.type = type;
	e.button.button = button;
	// The state follows from the type: a press is always pressed and a release always released.
	e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
	e.button.x = Uint16(x);
	e.button.y = Uint16(y);
	return e;
}

void drain()
{
	SDL_Event e;
	// Polls until the queue is empty, throwing away whatever earlier code or the window left in
	// it.
	while (SDL_PollEvent(&e)) {
	}
}

}

SDL_Event press(int x, int y, Uint8 button)
{
	return button_event(SDL_MOUSEBUTTONDOWN, x, y, button);
}

SDL_Event release(int x, int y, Uint8 button)
{
	return button_event(SDL_MOUSEBUTTONUP, x, y, button);
}

SDL_Event key(SDLKey sym, Uint16 unicode)
{
	SDL_Event e{};
	e.type = SDL_KEYDOWN;
	e.key.state = SDL_PRESSED;
	e.key.keysym.sym = sym;
	e.key.keysym.unicode = unicode;
	return e;
}

void push_all(const std::list<SDL_Event>& events)
{
	drain();
	// Each event is copied because SDL_PushEvent takes a non-const pointer. A full queue throws
	// instead of silently dropping the rest.
	for (SDL_Event e : events)
		if (SDL_PushEvent(&e) != 0)
			throw std::runtime_error("SDL's event queue is full");
}

std::list<SDL_Event> through_queue(const std::list<SDL_Event>& events)
{
	push_all(events);
	// Returns whatever the display system's poll makes of the pushed events.
	return system::instance().poll_event_queue();
}

void draw_frame_of(const widget& w)
{
	class system& sys = system::instance();
	// Clears only the colour buffer, then draws between prepare_2d_drawing and
	// unprepare_2d_drawing, so 2D state is set up and torn down around the tree.
	glClear(GL_COLOR_BUFFER_BIT);
	sys.prepare_2d_drawing();
	w.draw();
	sys.unprepare_2d_drawing();
}

std::string save_frame(const std::string& file)
{
	using display_fixture::window_h;
	using display_fixture::window_w;
	std::vector<uint8_t> rows(std::size_t(window_w) * window_h * 3);
	GLint pack = 4;
	// The previous pack alignment is saved and restored afterwards. Alignment 1 keeps each row
	// exactly window_w * 3 bytes, with no padding for widths that are not a multiple of 4.
	glGetIntegerv(GL_PACK_ALIGNMENT, &pack);
	glPixelStorei(GL_PACK_ALIGNMENT, 1);
	glReadPixels(0, 0, window_w, window_h, GL_RGB, GL_UNSIGNED_BYTE, rows.data());
	glPixelStorei(GL_PACK_ALIGNMENT, pack);
	// GL gives the bottom row first; a picture file starts at the top.
	std::vector<uint8_t> pixels(rows.size());
	const std::size_t stride = std::size_t(window_w) * 3;
	for (unsigned y = 0; y < window_h; ++y)
		std::copy_n(rows.begin() + std::ptrdiff_t(y * stride), stride,
			    pixels.begin() + std::ptrdiff_t((window_h - 1 - y) * stride));
	picture_fixture::write_png(file, window_w, window_h, picture_fixture::png_kind::rgb, pixels);
	return file;
}

}
