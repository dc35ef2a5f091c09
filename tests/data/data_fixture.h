// Helpers of the data tests: paths into the assembled data directory and pictures
// loaded the way the game loads them (IMG_Load).
#pragma once

#include "render/sdl_image.h"

#include <string>

std::string data_path(const std::string& name);

// The picture at a path relative to the data directory; null when IMG_Load fails.
surface_ptr load_picture(const std::string& name);
