// The caustic frames loaded from the data directory and played in order, and the error
// when one is missing.
#include "ocean/caustics.h"

#include "render/display_fixture.h"

#include "foundation/datadirs.h"

#include "support/scratch_folder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using caustics_gl = display_fixture::gl_test;

TEST_F(caustics_gl, plays_the_32_frames_in_a_loop)
{
	caustics c;
	EXPECT_EQ(c.get_frame(), 0u);
	c.set_time(0.0);
	EXPECT_EQ(c.get_frame(), 1u) << "the first call steps at once";
	const texture* first = c.get_map();
	EXPECT_NE(first->get_name().find("caustic01.png"), std::string::npos) << first->get_name();
	EXPECT_EQ(first->get_width(), 256u);
	for (unsigned i = 1; i <= 32; ++i)
		c.set_time(0.05 * i);
	EXPECT_EQ(c.get_frame(), 1u) << "32 steps later the same frame again";
	EXPECT_EQ(c.get_map(), first);
}

TEST_F(caustics_gl, a_missing_frame_names_its_file)
{
	// a data directory with only the first ten frames
	scratch_folder dir;
	std::filesystem::create_directories(dir.path("textures"));
	for (unsigned i = 0; i < 10; ++i)
		std::filesystem::copy_file(get_data_dir() + "textures/" + caustics::frame_filename(i),
					   dir.path("textures/" + caustics::frame_filename(i)));
	const std::string saved = get_data_dir();
	set_data_dir(dir.dir());
	const std::string msg = display_fixture::message_of([] { caustics c; });
	set_data_dir(saved);
	EXPECT_NE(msg.find("caustic10.png"), std::string::npos) << msg;
}

}
