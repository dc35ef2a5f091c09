// The display that the GL tests of this folder share: one 1024 x 768 window per test
// program, opened on first use and closed when the program ends. Creating a window and
// context is slow under Xvfb, so the tests reuse it and restore what they change.
#pragma once

#include "render/system.h"

#include <gtest/gtest.h>

#include "math/color.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class texture;

namespace display_fixture {

constexpr unsigned window_w = 1024, window_h = 768;

/// The shared display, installed as the system singleton (an instance another test
/// installed before is reused). Points the data directory at the test data.
class system& display();

/// glGetError() right after the shared display was built.
GLenum startup_gl_error();

/// The RGBA bytes of the back-buffer pixel at (x, y), counted from the lower left corner.
std::array<uint8_t, 4> read_pixel(int x, int y);
/// The whole window's back buffer as RGB rows, the bottom row first.
std::vector<uint8_t> read_window();
/// The RGBA bytes of the back-buffer pixel at the 2D position (x, y), origin top left, y
/// down (the virtual 2D screen has the window's size).
std::array<uint8_t, 4> read_pixel_2d(int x, int y);

/// Red, green and blue of a pixel, as ints for comparing with a tolerance.
using pixel_rgb = std::array<int, 3>;
/// The colour of the 2D pixel (x, y), y down.
pixel_rgb rgb_2d(int x, int y);
/// Whether each component of got lies within tolerance of want; a failure names both.
::testing::AssertionResult near(const pixel_rgb& got, const pixel_rgb& want, int tolerance = 3);

/// Fills the 2D rectangle x, y, w, h (virtual units, y down) in one colour with the built-in
/// plain-colour setup, which stays in use. Needs 2D mode (or the caller's own projection).
void fill_2d(float x, float y, float w, float h, const colorf& col);

/// The texels of one level of a 2D texture in the given pixel format (GL_RGBA, GL_RGB,
/// GL_LUMINANCE_ALPHA, GL_LUMINANCE), read back from GL; leaves the texture bound.
std::vector<uint8_t> read_texture(const texture& t, GLenum format, int level = 0);
/// Bytes per pixel of GL_RGBA, GL_RGB, GL_LUMINANCE_ALPHA; 1 for any other format.
unsigned bytes_per_pixel(GLenum format);

/// The what() of the exception that f throws, or "(no exception)".
std::string message_of(const std::function<void()>& f);

/// A GL test: the shared display exists, the back buffer is cleared, and every test must
/// leave no GL error behind.
class gl_test : public ::testing::Test
{
protected:
	void SetUp() override;
	void TearDown() override;
};

}
