// The display that the GL tests of this folder share: one 1024 x 768 window per test
// program, opened on first use and closed when the program ends. Creating a window and
// context is slow under Xvfb, so the tests reuse it and restore what they change.
#pragma once

#include "render/system.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

namespace display_fixture {

constexpr unsigned window_w = 1024, window_h = 768;

/// Registers, with their defaults, the options that the display and textures read. Safe to
/// call more than once.
void register_options();

/// The shared display, installed as the system singleton (an instance another test
/// installed before is reused). Points the data directory at the test data.
class system& display();

/// glGetError() right after the shared display was built.
GLenum startup_gl_error();

/// The RGBA bytes of the back-buffer pixel at (x, y), counted from the lower left corner.
std::array<uint8_t, 4> read_pixel(int x, int y);

/// A GL test: the shared display exists, the back buffer is cleared, and every test must
/// leave no GL error behind.
class gl_test : public ::testing::Test
{
protected:
	void SetUp() override;
	void TearDown() override;
};

}
