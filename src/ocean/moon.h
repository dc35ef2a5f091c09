// The moon: a disc facing the viewer, textured with "moon_d.png" and lit per pixel through
// a generated normal map of a hemisphere, so that its phase follows from where the sun
// stands relative to it. The sky owns one and draws it behind everything else, with the
// model-view matrix centred on the viewer; the sky also sets blending and depth state.
#pragma once

#include "render/shader.h"
#include "render/texture.h"

#include "math/matrix4.h"
#include "math/vector3.h"

#include <cstdint>
#include <memory>
#include <vector>

class moon
{
public:
	/// Loads the colour map and the shaders "moon.vshader"/"moon.fshader", makes the normal
	/// map; the loaders' errors pass on.
	moon();
	~moon();
	moon(const moon&) = delete;
	moon& operator=(const moon&) = delete;

	/// Draws the disc toward the moon at 0.95 times the view distance, lit by the sun; both
	/// positions relative to the viewer, any length. Leaves the moon shader in use and texture
	/// unit 0 active. A zero moon position draws nothing.
	void display(const vector3& moon_pos, const vector3& sun_pos, double max_view_dist) const;

	/// The normal map: 256 x 256 RGB texels, row 0 at the disc's top; x along growing
	/// texture u, y up, z toward the viewer, each encoded as trunc(127 n + 127.5).
	static std::vector<std::uint8_t> make_normal_map();
	static constexpr unsigned normal_map_size = 256;
	/// The rotation that turns the local +x axis toward the direction n (a unit vector).
	static matrix4 orientation(const vector3& n);
	/// The sun's direction in the frame of the disc's texture (x along u, y up, z toward the
	/// viewer), a unit vector. A sun at the viewer's place lights the full disc.
	static vector3f light_direction(const vector3& moon_pos, const vector3& sun_pos);

private:
	std::unique_ptr<texture> map_diffuse;
	std::unique_ptr<texture> map_normal;
	std::unique_ptr<glsl_shader_setup> shader;
	unsigned loc_diffcol = 0;
	unsigned loc_nrml = 0;
	unsigned loc_lightdir = 0;
};
