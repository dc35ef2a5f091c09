// The animated sea the game owns: built once from the options (the whole tide cycle of waves
// is precomputed, water_phases.h), then driven every frame by the interface and the 3D views:
//   set_time(game time), set_refraction_color(light at the player), then in a 3D view
//   refltex_render_bind() ... the mirrored scene ... refltex_render_unbind(),
//   compute_amount_of_foam_texture(...), display(...).
// get_height answers the surface height anywhere (buoyancy, shells, above/below the water).
//
// The surface is drawn as a geometry clipmap around the viewer (water_clipmap.h) with our
// "water" shaders from above and "under_water" from below; vertices are given relative to
// the viewer, so the views draw it with a model-view matrix that holds only the camera's
// rotation. Everything here runs on the thread that owns the OpenGL context.
#pragma once

#include "ocean/water_clipmap.h"
#include "ocean/water_phases.h"

#include "foundation/ptrvector.h"
#include "math/color.h"
#include "math/matrix4.h"
#include "math/vector2.h"
#include "math/vector3.h"
#include "render/vertexbufferobject.h"

#include <memory>
#include <vector>

class framebufferobject;
class glsl_shader_setup;
class primitives_plain;
class texture;

class water
{
public:
	/// One clipmap index list in a static index buffer.
	class geoclipmap_patch
	{
	public:
		/// A strip patch of a level (water_clipmap.h: clipmap_strip).
		geoclipmap_patch(unsigned D, unsigned level, unsigned border, unsigned xo, unsigned yo, unsigned columns,
				 unsigned rows);
		/// A horizon fan of the outermost level (clipmap_fan).
		geoclipmap_patch(unsigned D, unsigned level, unsigned border);
		explicit geoclipmap_patch(const clipmap_indices& list);

		/// Draws the list over the water's vertex buffer, whose pointers the caller set.
		void render() const;
		unsigned get_nr_of_indices() const { return nr_of_indices; }

	private:
		vertexbufferobject index_buffer{true};
		unsigned min_vertex_index = 0;
		unsigned max_vertex_index = 0;
		unsigned nr_of_indices = 0;
		bool fan = false;
	};

	/// What the hull and wake foam needs of one ship. The game's ships fill it in from their
	/// position, heading, size and position trail.
	struct ship_foam
	{
		/// One trail record: where the ship was, its heading as a unit vector (sin, cos),
		/// the game time then and its forward speed (m/s).
		struct trail_record
		{
			vector2t<double> pos;
			vector2t<double> dir;
			double time = 0;
			double speed = 0;
		};
		vector2t<double> pos;
		double heading = 0;  ///< degrees, 0 north, clockwise
		double length = 0;   ///< m
		double width = 0;    ///< m
		std::vector<trail_record> trail;  ///< newest first
		/// The foam around the hull, a disc under the whole hull that the hull drawn over it
		/// hides but for its rim. Off for the vessel a view rides on: its hull is not drawn,
		/// and the disc would lie bare under the eye.
		bool hull = true;
		double speed = 0;  ///< forward speed, m/s: the hull's foam comes from its way
	};

	/// Builds the sea for the game time from the options registered in cfg, its waves drawn
	/// from `seed` (one seed, one sea); adds three lines to the loading screen. Throws error
	/// naming a bad option; shader, texture and worker failures pass through.
	water(double time, std::uint32_t seed);
	/// The same from given settings.
	water(double time, const water_settings& settings, std::uint32_t seed = 0);
	~water();
	water(const water&) = delete;
	water& operator=(const water&) = delete;

	// ---- per frame

	/// Selects the wave phase of time t and its normal map.
	void set_time(double t);
	/// Water colours from the light colour; ignored when its brightness moved less than 1/128.
	void set_refraction_color(const colorf& light_color);
	/// Directs drawing into the reflection texture and clears it (dark sea blue). With a view
	/// of view_w x view_h pixels smaller than the texture, the reflection is drawn into that
	/// much of it from its corner, so that it has a texel per pixel of the view as in a
	/// window-sized one (a periscope's small view would else shade the mirrored scene at
	/// several times its own pixels); display() reads that part. 0: the whole texture.
	void refltex_render_bind(unsigned view_w = 0, unsigned view_h = 0) const;
	/// Back to the screen; the caller restores its viewport.
	void refltex_render_unbind() const;
	/// Draws the ships' hull and wake foam, as seen from the eye, into the foam-amount
	/// texture. Needs the view's projection and model-view; outside the reflection pass,
	/// before display(). Leaves the blend function (source alpha, one minus source alpha).
	void compute_amount_of_foam_texture(double game_time, const vector3t<double>& viewer,
					    const std::vector<ship_foam>& ships) const;
	/// One ship's part of compute_amount_of_foam_texture.
	void draw_foam_for_ship(double game_time, const ship_foam& ship, const vector3t<double>& viewer) const;
	/// Draws the sea around the viewer with the current projection and model-view; leaves the
	/// water's program in use and texture unit 0 active.
	void display(const vector3t<double>& viewer, double max_view_dist, bool under_water) const;

	// ---- height and normals

	double get_height(const vector2t<double>& pos) const { return waves.get_height(pos); }
	vector3t<float> get_normal(const vector2t<double>& pos, double f) const { return waves.get_normal(pos, f); }
	vector3t<float> get_wave_normal_at(unsigned c, unsigned j) const { return waves.get_wave_normal_at(c, j); }
	/// 1 / (1 + x)^8.
	static float exact_fresnel(float x);

	// ---- the parts, for the views and tests

	const water_phases& get_waves() const { return waves; }
	double get_time() const { return mytime; }
	unsigned get_detail() const { return detail; }
	unsigned get_nr_of_levels() const { return nr_of_levels; }
	const ptrvector<geoclipmap_patch>& get_patches() const { return patches; }
	/// The innermost level (patch 0) again as blocks, row by row, each drawn only when in view.
	const ptrvector<geoclipmap_patch>& get_inner_blocks() const { return inner_blocks; }
	unsigned get_inner_blocks_per_side() const { return inner_blocks_per_side; }
	/// The rings' edge patches again in pieces along the hole (clipmap_edge_pieces), each
	/// drawn only when in view: the pieces of patch entry e start at edge_piece_start(e),
	/// which is -1 for the corner patches (drawn whole).
	const ptrvector<geoclipmap_patch>& get_edge_pieces() const { return edge_pieces; }
	int edge_piece_start(size_t entry) const { return edge_piece_first.at(entry); }
	unsigned get_edge_parts() const { return edge_parts; }
	/// The waves' reach beyond the clipmap's grid at sea level, over the whole tide cycle.
	const clipmap_wave_extent& get_wave_extent() const { return wave_extent; }
	const texture& get_reflection_texture() const { return *reflectiontex; }
	const texture& get_foam_amount_texture() const { return *amount_of_foam_tex; }
	const texture* get_normal_map() const { return waveshades_normalmap.get(); }
	/// The part of the reflection texture the last reflection pass drew into, texels.
	unsigned get_reflection_width() const { return reflection_used[0]; }
	unsigned get_reflection_height() const { return reflection_used[1]; }
	/// True from a phase change until the next display().
	bool is_phase_changed() const { return phase_changed; }
	/// The two drifting noise layers' periods (s), from this water's tile length.
	double get_noise_period(unsigned layer) const { return noise_period[layer & 1]; }

	/// The wake strip of one ship (empty without trail records): a quad strip of 2n + 2
	/// vertices from the bow back along the trail, relative to the viewer at sea level,
	/// white fading out with age, widening with speed.
	static primitives_plain wake_strip(double game_time, const ship_foam& ship, const vector3t<double>& viewer);
	/// How much foam a hull throws up (0 to 1): none lying still, growing with its way to
	/// the whole disc at hull_foam_full_speed_ms, ahead or astern.
	static float hull_foam_amount(const ship_foam& ship);
	static constexpr double hull_foam_full_speed_ms = 7.0;
	/// The hull foam quad's corners: bow starboard, bow port, stern port, stern starboard.
	static std::vector<vector3t<float>> hull_foam_corners(const ship_foam& ship, const vector3t<double>& viewer);
	/// The hull foam texture's pixels: 256 x 256 luminance-alpha, a disc of radius 96
	/// texels with a soft rim to 128.
	static std::vector<uint8_t> hull_foam_pixels();

private:
	void setup_textures(const matrix4t<double>& mvp, const vector2t<float>& in_tile, bool under_water) const;
	void generate_subdetail_texture();
	void rebuild_vertices(const vector3t<double>& viewer, double max_view_dist) const;

	double mytime;
	water_settings settings;
	// Destroyed in reverse order: buffers, patches and shaders first, the render targets
	// before the textures they draw into.
	std::unique_ptr<texture> reflectiontex;
	std::unique_ptr<texture> foamtex;
	std::unique_ptr<texture> amount_of_foam_tex;
	std::unique_ptr<texture> foamamounttrail_tex;
	std::unique_ptr<texture> foamperimetertex;  ///< the hull foam's soft disc
	std::unique_ptr<framebufferobject> reflection_fbo;
	std::unique_ptr<framebufferobject> amount_of_foam_fbo;
	colorf last_light_color{-1, -1, -1, 1};
	mutable unsigned reflection_used[2] = {};	///< set by refltex_render_bind
	water_phases waves;
	std::unique_ptr<texture> waveshades_normalmap;
	bool use_hqsfx;
	std::unique_ptr<glsl_shader_setup> glsl_water;
	std::unique_ptr<glsl_shader_setup> glsl_under_water;

	struct locations
	{
		unsigned noise_xform_0 = 0, noise_xform_1 = 0, reflection_mvp = 0, viewpos = 0, upwelltop = 0,
			 upwellbot = 0, upwelltopbot = 0, tex_normal = 0, tex_reflection = 0, tex_foam = 0,
			 tex_foamamount = 0, foam_transform = 0, reflection_transform = 0, light_dir = 0,
			 reflection_area = 0;
	};
	locations loc_w, loc_uw;
	unsigned vattr_aof_index = 0;  ///< "amount_of_foam" of the above-water program
	/// Periods (s) of the two noise layers' drift; they depend on this water's tile.
	double noise_period[2] = {};

	// The vertex data is rebuilt only after a phase change or a move of the viewer.
	mutable bool phase_changed = true;
	mutable vector3t<double> last_draw_pos;
	mutable std::vector<float> vertex_data;
	unsigned detail;
	unsigned nr_of_levels;
	ptrvector<geoclipmap_patch> patches;
	unsigned inner_blocks_per_side;
	ptrvector<geoclipmap_patch> inner_blocks;
	unsigned edge_parts;
	ptrvector<geoclipmap_patch> edge_pieces;
	std::vector<int> edge_piece_first;  ///< per patch entry
	clipmap_wave_extent wave_extent;
	mutable vertexbufferobject vertices{false};
};
