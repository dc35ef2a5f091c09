/*
 * Loads the caustic frames from the data directory in index order and loops through them as game
 * time passes; set_time steps at most one frame per call, and advance decides when and moves the
 * time of the last step.
 */
#include "ocean/caustics.h"

#include "foundation/datadirs.h"

#include <cstdio>

std::string caustics::frame_filename(unsigned i)
{
	char name[32];
	std::snprintf(name, sizeof name, "caustic%02u.png", i);
	return name;
}

caustics::caustics()
{
	for (unsigned i = 0; i < nr_of_frames; ++i)
		textures.push_back(new texture(get_data_dir() + "textures/" + frame_filename(i), texture::LINEAR,
					       texture::REPEAT, false, 1.0f, false, GL_TEXTURE_2D));
}

caustics::~caustics() = default;

bool caustics::advance(double& last, double t)
{
	// Strictly greater, so a call exactly 0.04 s after the last step does not step; a NaN time
	// never steps.
	if (t - last > frame_interval) {
		last = t;
		return true;
	}
	return false;
}

void caustics::set_time(double tm)
{
	if (advance(last_step_time, tm))
		current_frame = (current_frame + 1) % nr_of_frames;
}
