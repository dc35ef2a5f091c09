// The background of every 3D view: a dome of coloured vertices over the viewer whose colours
// come from the daylight sky model, the star field and the moon behind it, a glow at the
// sun, and a cloud layer that slowly morphs from one random pattern to the next once per
// game hour. It points OpenGL light 0 at the sun, or at the moon while the sun is down (the
// zenith when both are), and gives the horizon colour with which the views clear the screen.
//
// Per frame the interface calls set_time with the game time; a 3D view then calls
// rebuild_colors with the sun and moon positions relative to the viewer, and display once
// for the mirrored reflection pass and once for the main pass, each before the water,
// terrain and objects.
//
// The dome has (H + 1)(V + 1) vertices, ring by ring from the horizon (ring 0) to the zenith
// (ring V), each ring from azimuth 0 (east) counter-clockwise, its last vertex repeating the
// first: 1105 vertices and 2110 indices with the usual 64 and 16 sectors.
#pragma once

#include "ocean/moon.h"
#include "ocean/stars.h"

#include "render/shader.h"
#include "render/texture.h"
#include "render/vertexbufferobject.h"

#include "math/color.h"
#include "math/vector2.h"
#include "math/vector3.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class game;

class sky
{
public:
	/// Builds dome, clouds, stars and moon; the loaders' errors (pictures, shaders, star
	/// file) pass on. Needs the OpenGL context.
	sky(double tm = 0.0, unsigned sectors_h = 64, unsigned sectors_v = 16);
	~sky();
	sky(const sky&) = delete;
	sky& operator=(const sky&) = delete;

	/// Takes the game time (s) and advances the cloud animation.
	void set_time(double tm);
	/// Recolours the dome when the sun has moved by more than half a degree, and uploads the
	/// colours; positions relative to the viewer. The viewer position is not used. Call it
	/// once per frame before display and get_horizon_color.
	void rebuild_colors(const vector3& sunpos, const vector3& moonpos, const vector3& viewpos) const;
	/// The colour of the horizon toward the east (dome vertex 0) as last computed; its alpha
	/// is the dome's opacity, 0 at night. The game and viewer are not used.
	color get_horizon_color(const game& gm, const vector3& viewpos) const;
	/// Draws stars (main pass only), dome, moon, sun glow and clouds, and sets light 0.
	/// Blending must be on. Depth writes, the depth test and fog are off while it draws and
	/// on afterwards; the mirrored pass blends the dome with (source alpha, zero), the main
	/// pass with the caller's function; both leave (source alpha, one minus source alpha),
	/// the cloud shader in use and no buffer bound.
	void display(const colorf& lightcolor, const vector3& viewpos, double max_view_dist, bool mirrored) const;

	// ---- state, for the views and for tests

	double get_time() const { return mytime; }
	unsigned get_dome_vertex_count() const { return nr_vertices; }
	unsigned get_dome_index_count() const { return nr_indices; }
	const std::vector<color>& get_dome_colors() const { return colors; }
	const std::vector<vector2t<float>>& get_dome_angles() const { return angles; }
	double get_cloud_phase() const { return cloud_animation_phase; }
	/// How often the cloud texture was made since construction.
	unsigned get_cloud_texture_count() const { return cloud_texture_count; }
	const texture& get_cloud_texture() const { return *clouds; }

	// ---- the pieces, usable without OpenGL

	/// Toward the scene's light, from unit directions toward sun and moon: the sun while it
	/// is up, else the moon while it is up, else straight up, where the night sky's own
	/// glow lights the world from.
	static vector3 light_direction(const vector3& sun_dir, const vector3& moon_dir);

	/// One noise map of a cloud level: S x S bytes, row by row.
	using bytemap = std::vector<std::uint8_t>;
	/// One map per cloud level.
	using noisemaps = std::vector<bytemap>;

	static constexpr unsigned cloud_levels = 5;
	/// Side of a noise map: 2^(9 - levels).
	static constexpr unsigned noisemap_size = 1u << (9 - cloud_levels);
	static constexpr unsigned cloud_texture_size = 256;

	struct dome_geometry
	{
		std::vector<vector3t<float>> vertices;	///< unit directions
		std::vector<std::uint32_t> indices;		///< bands of a quad strip with joins
		std::vector<vector2t<float>> angles;	///< (azimuth, elevation) of each vertex, radians
	};
	static dome_geometry build_dome(unsigned sectors_h, unsigned sectors_v);
	/// Texture coordinates of the cloud layer for each dome vertex: the horizon ring on the
	/// circle of radius 0.5 around the texture's centre, the zenith at the centre.
	static std::vector<vector2t<float>> cloud_texcoords(unsigned sectors_h, unsigned sectors_v);

	/// 256 cosine weights: trunc(128 - 128 cos(i pi / 256)).
	static const std::array<unsigned, 256>& cloud_interpolation_table();
	/// A fresh set of random maps, one per cloud level (draws from the C library generator).
	static noisemaps compute_noisemaps();
	/// Smooths the s x s map with toroidal neighbours and stretches it to 0..255. A flat map
	/// can't be stretched and stays as smoothed.
	static void smooth_and_equalize_bytemap(unsigned s, bytemap& map);
	/// The map of a level sampled at texel (x, y) of the cloud image, with cosine weights.
	static unsigned get_value_from_bytemap(unsigned x, unsigned y, unsigned level, const bytemap& map);
	/// The 256 x 256 cloud image between the two map sets at phase p (0 = older).
	static std::vector<std::uint8_t> cloud_image(const noisemaps& older, const noisemaps& newer, double p);

	/// What a step of the cloud animation asks for.
	enum class cloud_action
	{
		none,		///< within the same 1/256 of the hour
		recompute,	///< the next 1/256 step: make the texture again
		new_set		///< a full hour done: swap sets and draw a new one
	};
	/// The phase step toward the fraction of the hour at game time t: 0 below 1/256 s,
	/// negative steps completed to the next hour.
	static double cloud_phase_delta(double t, double phase);
	/// Advances phase by delta and says what has to follow.
	static cloud_action advance_phase(double& phase, double delta);

private:
	void compute_clouds();
	void advance_cloud_animation(double delta);
	/// Draws the dome geometry's index list as quad strips.
	void draw_dome_indices() const;

	double mytime;
	std::unique_ptr<texture> sunglow;
	std::unique_ptr<texture> clouds;
	std::unique_ptr<texture> suntex;	// kept for the sun's disc; nothing draws it yet
	double cloud_animation_phase = 0.0;
	noisemaps noisemaps_0, noisemaps_1;	// older, newer
	unsigned cloud_texture_count = 0;

	vertexbufferobject clouds_texcoords{false};
	std::unique_ptr<stars> mystars;
	std::unique_ptr<moon> mymoon;
	vertexbufferobject sky_vertices{false};
	vertexbufferobject sky_indices{true};
	mutable vertexbufferobject sky_colors{false};
	unsigned nr_vertices = 0;
	unsigned nr_indices = 0;
	std::vector<vector2t<float>> angles;
	mutable std::vector<color> colors;

	mutable vector3 sunpos, moonpos;
	mutable vector3 sundir{0, 0, -1}, moondir{0, 0, -1};
	mutable float sun_azimuth = 10.0f, sun_elevation = 10.0f;
	float turbidity = 2.0f;

	std::unique_ptr<glsl_shader_setup> clouds_shader;
	unsigned loc_tex_cloud = 0;
};
