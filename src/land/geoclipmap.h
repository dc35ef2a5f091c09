// The terrain renderer: a geometry clipmap over a height_generator, a stack of nested square
// grids ("levels") centred on the viewer, level i with samples sample_spacing * 2^i metres
// apart. Each level keeps its vertices in a vertex buffer and its normals in a texture of
// twice the vertex resolution, both addressed toroidally (sample s at buffer position s mod
// N): when the viewer moves, only the strips of samples that enter a level are computed and
// written over the strips that left it.
//
// Vertex positions are stored relative to base_pos, which follows the viewer in jumps of
// more than 10 km, so that 32-bit floats keep sub-metre precision far from the origin.
// Per frame and pass: set_viewerpos, then display. Both need the OpenGL context.
#pragma once

#include "land/height_generator.h"
#include "math/frustum.h"
#include "math/vector2.h"
#include "math/vector3.h"
#include "render/shader.h"
#include "render/texture.h"
#include "render/vertexbufferobject.h"

#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

class geoclipmap
{
public:
	/// A rectangle of samples with inclusive corners; empty when tr lies below or left of bl.
	struct area
	{
		vector2t<int> bl{0, 0};
		vector2t<int> tr{-1, -1};

		area() = default;
		area(const vector2t<int>& bl_, const vector2t<int>& tr_) : bl(bl_), tr(tr_) {}
		bool empty() const { return tr.x < bl.x || tr.y < bl.y; }
		/// Width and height in samples.
		vector2t<int> size() const { return tr - bl + vector2t<int>(1, 1); }
		bool operator==(const area& o) const { return bl == o.bl && tr == o.tr; }
	};

	class level;

	/// `levels` levels of N x N buffer vertices, N = 2^log2_n (at least 4), over gen (not
	/// owned). Builds the plain and the mirrored ("MIRROR") terrain shader; their failures
	/// propagate.
	geoclipmap(unsigned levels, unsigned log2_n, height_generator& gen);
	~geoclipmap();
	geoclipmap(const geoclipmap&) = delete;
	geoclipmap& operator=(const geoclipmap&) = delete;

	/// Updates every level for the viewer position (metres, z up) and sets the viewer
	/// uniforms of both shaders. Height generator failures propagate.
	void set_viewerpos(const vector3t<double>& viewpos);

	/// Draws every level, culled against viewfrustum (world coordinates). view_delta is
	/// added to the model-view translation (the negated viewer position for a view whose
	/// matrices hold only the rotation). mirrored selects the reflection shader and mirrors
	/// the frustum; above_water is 1 for a viewer above the sea surface, -1 below it.
	/// Ground lying wholly below hidden_below (metres) is left out: a viewer above an opaque
	/// sea drawn first passes the lowest point of the water surface, under which nothing
	/// can show. The mirrored pass leaves out what lies below the sea surface in any case,
	/// as its shader discards it.
	/// Draws both faces of every triangle (face culling is switched back on afterwards when
	/// it was on). Leaves texture unit 1 active and the pass's shader in use.
	void display(const frustum& viewfrustum, const vector3t<double>& view_delta, bool mirrored, int above_water,
		     double hidden_below = -std::numeric_limits<double>::infinity()) const;
	/// The terrain seen from `eye` (metres, world) under the current GL matrices, the
	/// model-view current and holding the view's rotation alone: set_viewerpos(eye), then
	/// display culled by the current frustum. mirrored: the reflection pass, drawn mirrored
	/// in z (the model-view is restored afterwards); above_water and hidden_below as for
	/// display.
	void draw_from(const vector3t<double>& eye, bool mirrored, int above_water,
		       double hidden_below = -std::numeric_limits<double>::infinity());

	unsigned get_nr_of_levels() const { return unsigned(levels.size()); }
	const level& get_level(unsigned i) const { return *levels.at(i); }
	level& get_level(unsigned i) { return *levels.at(i); }
	const vector2t<double>& get_base_pos() const { return base_pos; }
	unsigned get_buffer_side() const { return buffer_side; }
	/// The ground it draws (not owned).
	height_generator& get_height_generator() const { return gen; }

	bool wireframe = false;	///< draw the triangles as lines (the free view toggles it)

private:
	/// Uniform locations of one of the two terrain shaders.
	struct shader_locations
	{
		unsigned z_c = 0;	///< vertex attribute index
		unsigned texnormal = 0, texnormal_c = 0, w_p1 = 0, w_rcp = 0, N_rcp = 0, viewpos = 0,
			 viewpos_offset = 0, xysize2 = 0, L_l_rcp = 0, texcshift = 0, texcshift2 = 0,
			 tex_stretch_factor = 0, above_water = 0, base_texture = 0, sand_texture = 0,
			 mud_texture = 0, forest_texture = 0, rock_texture = 0, snow_texture = 0,
			 grass_texture = 0, rock_brdf_texture = 0, forest_brdf_texture = 0, noise_texture = 0;
	};

	unsigned quads_per_side;	///< N - 2
	unsigned buffer_side;		///< N
	unsigned buffer_mask;		///< N - 1
	double spacing0;		///< metres between level-0 samples
	unsigned color_res_factor;
	unsigned log2_color_res_factor;
	vector2t<double> base_pos;	///< origin of the stored vertex positions, metres
	std::vector<float> scratch_vertices;	///< (N + 2)^2 records of 4 floats
	std::vector<vector3t<float>> scratch_normals;
	std::vector<uint8_t> scratch_normal_bytes;
	mutable std::vector<uint32_t> scratch_indices;
	std::vector<std::unique_ptr<level>> levels;	///< finest first
	height_generator& gen;
	std::array<std::unique_ptr<glsl_shader_setup>, 2> shaders;	///< plain, mirrored
	std::array<shader_locations, 2> locations;
	std::unique_ptr<texture> flat_normal_tex;	///< 1 x 1, a normal pointing straight up

	friend class level;
};

class geoclipmap::level
{
public:
	level(geoclipmap& owner, unsigned index, bool outermost);
	level(const level&) = delete;
	level& operator=(const level&) = delete;

	/// Moves the level's area to the viewer and updates what entered it; inner is the next
	/// finer level's area in this level's samples. Returns the new area.
	area set_viewerpos(const vector3t<double>& viewpos, const area& inner);
	/// Computes and uploads the samples of region (not empty).
	void update_region(const area& region);
	/// Copies the sz.x x sz.y scratch samples from scratch_off (region samples, without the
	/// border; scratch rows scratch_width samples long) to buffer position dest, wrapping in y.
	void update_VBO_and_tex(const vector2t<int>& scratch_off, int scratch_width, const vector2t<int>& sz,
				const vector2t<int>& dest);
	/// Forgets the buffer contents; the next set_viewerpos rebuilds the level in full.
	void clear_area();

	/// Builds and draws this level's index list (one triangle strip), leaving out the ground
	/// below hidden_below.
	void display(const frustum& viewfrustum, bool mirrored, double hidden_below) const;
	/// Appends the visible part of one patch (patch_bl, patch_sz in level samples;
	/// buffer_start the buffer position of patch_bl, not reduced) from position idx on;
	/// returns the new length. The part is drawn in blocks of up to 16 x 16 quads; a block
	/// whose box (over its own height range) lies outside the frustum, or whose ground lies
	/// wholly below hidden_below, is left out.
	unsigned generate_indices(const frustum& viewfrustum, std::vector<uint32_t>& buffer, unsigned idx,
				  const vector2t<int>& patch_bl, const vector2t<int>& patch_sz,
				  const vector2t<int>& buffer_start,
				  double hidden_below = -std::numeric_limits<double>::infinity()) const;
	/// The lowest and highest ground (metres) of the size.x x size.y samples from buffer
	/// position start (wrapping), over both heights a vertex blends between.
	vector2t<float> height_range(const vector2t<int>& start, const vector2t<int>& size) const;
	/// Appends the strips of a block of size.x x size.y samples from buffer position start.
	unsigned generate_indices2(std::vector<uint32_t>& buffer, unsigned idx, const vector2t<int>& size,
				   const vector2t<int>& start) const;
	/// Appends the zero-width triangles that seal the border against the coarser level.
	unsigned generate_indices_T(std::vector<uint32_t>& buffer, unsigned idx) const;
	/// Appends the strip that joins the outermost level's border to its horizon ring.
	unsigned generate_indices_horizgap(std::vector<uint32_t>& buffer, unsigned idx) const;

	double get_spacing() const { return spacing; }
	unsigned get_index() const { return index; }
	bool is_outermost() const { return outermost; }
	const area& get_area() const { return area_; }
	const area& get_inner_area() const { return inner_area; }
	const area& get_held_area() const { return held_area; }
	const vector2t<int>& get_buffer_offset() const { return buffer_offset; }
	unsigned get_index_capacity() const { return index_capacity; }
	const texture& get_normal_texture() const { return *normal_texture; }
	const vertexbufferobject& get_vertex_buffer() const { return vertex_buffer; }

	/// The horizontal offsets of the horizon ring from the viewer, metres: SW, S, SE, E,
	/// NE, N, NW, W.
	static constexpr double horizon_distance = 21000.0;

private:
	geoclipmap& owner;
	double spacing;			///< metres between samples
	unsigned color_res_factor, log2_color_res_factor;
	unsigned index;			///< 0 = finest
	vertexbufferobject vertex_buffer;	///< N^2 records (+ 8 ring records when outermost)
	mutable vertexbufferobject index_buffer;
	area held_area;			///< the samples the buffers hold
	vector2t<int> buffer_offset;	///< buffer position of held_area.bl
	mutable unsigned index_capacity = 0;
	area inner_area;		///< the next finer level's area, in this level's samples
	area area_;			///< this level's area
	bool outermost;
	std::unique_ptr<texture> normal_texture;	///< 2N x 2N RGB
	/// Per buffer position the lower and the higher of its two heights (its own and the
	/// coarser level's), as the vertex buffer holds them: the culling reads them.
	std::vector<vector2t<float>> heights;

	/// Sample coordinate reduced into the buffer (non-negative remainder).
	int wrap(int v) const { return v & int(owner.buffer_mask); }
	/// Writes the eight horizon ring records for the viewer.
	void write_horizon_ring(const vector3t<double>& viewpos);
};
