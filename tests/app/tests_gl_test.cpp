// The OpenGL self-test on the machine's own driver (llvmpipe on the test display), with the
// context made by the self-test's hooks as a stand-alone checker would.
#include "app/tests.h"

#include <SDL.h>

#include <gtest/gtest.h>

#include <iostream>
#include <sstream>

namespace {

/// Opens a small SDL window with an OpenGL context for the checks.
class window_self_test : public tests
{
public:
	window_self_test() : tests(out, err) {}
	std::ostringstream out, err;

protected:
	int loadlibs() override { return SDL_Init(SDL_INIT_VIDEO) < 0 ? 1 : 0; }
	int load_ctx() override { return SDL_SetVideoMode(64, 64, 0, SDL_OPENGL) ? 0 : 1; }
	int unloadlibs() override
	{
		SDL_Quit();
		return 0;
	}
};

} // namespace

TEST(gl_self_test, the_software_renderer_has_everything)
{
	window_self_test t;
	ASSERT_EQ(t.main(), 0) << t.err.str();
	const std::string out = t.out.str();
	std::cout << out;
	EXPECT_NE(out.find("Render: llvmpipe"), std::string::npos) << out;
	EXPECT_EQ(t.errors.size(), 0u) << out;
	EXPECT_EQ(t.warnings.size(), 0u) << out;
	EXPECT_NE(out.find("\n\n[Good] :-) No problems were found. You should have no problems running Kelvane.\n"),
		  std::string::npos)
		<< out;
}
