/*
 * Turns names relative to the test data directory into full paths, and loads pictures from those
 * paths with IMG_Load.
 */
#include "data_fixture.h"

#include <SDL_image.h>

std::string data_path(const std::string& name)
{
	// Plain concatenation adds no separator, so the directory prefix must end in one.
	return std::string(KELVANE_TEST_DATA_DIR) + name;
}

surface_ptr load_picture(const std::string& name)
{
	return surface_ptr(IMG_Load(data_path(name).c_str()));
}
