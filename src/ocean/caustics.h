// The pattern of light that the waves focus onto things under water: a loop of 32 pictures
// ("caustic00.png" .. "caustic31.png" in "textures/") played at up to 25 frames per second
// of game time. The interface owns one, advances it with the game time every frame, and its
// 3D views hand the current picture to the models they draw as their caustic map.
#pragma once

#include "render/texture.h"

#include "foundation/ptrvector.h"

#include <limits>
#include <string>

class caustics
{
public:
	/// Loads the 32 frames; a missing or unreadable one fails with the texture's error, and
	/// the frames loaded before it are released.
	caustics();
	~caustics();
	caustics(const caustics&) = delete;
	caustics& operator=(const caustics&) = delete;

	/// Steps to the next frame when more than 0.04 s of game time passed since the last step;
	/// never more than one frame per call.
	void set_time(double tm);
	/// The current frame's texture (owned by the caustics).
	const texture* get_map() const { return textures[current_frame]; }
	unsigned get_frame() const { return current_frame; }

	static constexpr unsigned nr_of_frames = 32;
	/// Game time between two frames, s.
	static constexpr double frame_interval = 0.04;
	/// "caustic" + two digits + ".png".
	static std::string frame_filename(unsigned i);
	/// Whether a call at time t steps the animation; then t becomes the time of the last step.
	static bool advance(double& last_step_time, double t);

private:
	double last_step_time = std::numeric_limits<double>::lowest();	// the first call steps
	ptrvector<texture> textures;
	unsigned current_frame = 0;
};
