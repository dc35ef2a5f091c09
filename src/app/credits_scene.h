// The landscape the credits fly through: a terraced canyon made from noise and drawn with
// its own rock shader, trees as camera-facing billboards, the camera on a closed spline
// path over the canyon, and the spiral mask that fades the picture in.
//
// Everything is drawn anew from the process's random generator (rand15) for each showing,
// so no two showings look alike. The generating steps are static functions without OpenGL,
// so that their invariants can be checked on a seeded draw; the classes add the GL objects.
#pragma once

#include "resources/model.h"

#include "math/bspline.h"
#include "math/color.h"
#include "math/frustum.h"
#include "math/matrix4.h"
#include "math/vector2.h"
#include "math/vector3.h"

#include <memory>
#include <vector>

class glsl_shader_setup;
class texture;
class vertexbufferobject;

/// Whether the box from min to max reaches into the view volume: false only when it lies
/// wholly outside one of its side planes.
bool box_in_view(const frustum& view, const vector3f& min, const vector3f& max);
/// Whether the sphere reaches into the view volume.
bool sphere_in_view(const frustum& view, const vector3f& centre, float radius);

class canyon
{
public:
	/// Samples per side of the credits' canyon.
	static constexpr unsigned credits_size = 256;
	/// Height of one terrace step in raw sample units: the float nearest 128/3.
	static constexpr float terrace_step = 42.666668f;

	/// Builds samples, mesh, textures and shader; needs the OpenGL context. The loaders'
	/// errors (pictures, shaders) pass on; h must not exceed w, and w must be a power of two.
	canyon(unsigned w, unsigned h);
	/// The same over given terraced samples (w x h, row by row), for a landscape chosen
	/// beforehand; at least 2 x 2.
	canyon(unsigned w, unsigned h, std::vector<float> terraced);
	~canyon();
	canyon(const canyon&) = delete;
	canyon& operator=(const canyon&) = delete;

	/// How far the plain around the canyon reaches from the centre, in units: the fog
	/// leaves nothing of it long before.
	static constexpr float skirt_extent = 20000.0f;

	/// Draws the terrain with the current transformation: the parts the view volume of the
	/// current matrices reaches, and the plain around it at its foot. Leaves the rock shader
	/// in use and texture unit 3 active.
	void display() const;

	const std::vector<float>& get_samples() const { return samples; }
	unsigned get_width() const { return width; }
	unsigned get_height() const { return height; }
	const model::mesh& get_mesh() const { return *mesh; }

	/// The sky's colours along the horizon, from east counter-clockwise, evenly spread over
	/// the full circle: the far terrain fades into the colour of the sky behind it, so that
	/// its edge leaves no line against the sky. Until set, it fades into the fog's grey.
	void set_horizon(const std::vector<color>& ring);

	// ---- the generating steps, without OpenGL

	/// The raw samples, terraced: w x h floats row by row from octave noise of size w.
	static std::vector<float> make_samples(unsigned w, unsigned h);
	/// One raw value moved onto the six terraces: flat middles at (k + 0.5) x step, steep
	/// steps between them; 0 stays 0 and every result lies below 256.
	static float terrace(float v);
	/// The mesh's texture coordinates: rock bands by height, 32 times across, with a wavy
	/// offset of eight periods from the first to the last row.
	static std::vector<vector2f> make_texcoords(const std::vector<float>& samples, unsigned w, unsigned h);

	/// Where the ground's grass and noise take their place from: the canyon itself, out to
	/// plain_edge from its centre, is unchanged; beyond, the plain is pressed together towards
	/// the horizon and never reaches past plain_edge + plain_reach.
	/// Unpressed, a pixel near the horizon covers thousands of units of plain, hundreds of
	/// repeats of each picture, and the software renderer's anisotropic filter, fed such a
	/// footprint, may sample it without end. Pressed, a pixel covers a few repeats at most,
	/// where the fog has long hidden them.
	/// The rock shader's ground_place draws with it per pixel, given these two numbers; this is
	/// its twin, which the tests measure the pixels' footprints by.
	static constexpr float plain_edge = 384.0f, plain_reach = 512.0f;
	static vector2f plain_place(const vector2f& p);

	/// The lines along one axis of the grid the plain around the canyon is drawn on, for a
	/// canyon from lo to hi: rising from -skirt_extent to skirt_extent through lo and hi, 64
	/// apart along the canyon, and beyond it 64, 128, 256 ... from its side. The fog is worked
	/// out at the corners and interpolated between them, so a cell must not be much larger
	/// than its distance from the eye.
	static std::vector<float> skirt_lines(float lo, float hi);

	/// Cells per side of a chunk, the piece of terrain that is drawn or left out as one.
	static constexpr unsigned chunk_cells = 16;
	/// A square of cells: a range of the mesh's triangle list and the box around it.
	struct chunk
	{
		unsigned first, count;     ///< into the indices
		unsigned lowest, highest;  ///< the vertices they use lie between these
		vector3f min, max;
	};
	/// The terrain as one triangle strip, chunk by chunk (row by row of chunks, cells row by
	/// row within), and its chunks; any run of neighbouring chunks is a strip of its own.
	/// Each cell is cut along the diagonal from its lowest to its highest corner in x and
	/// y, as in the height field's own strip. vertices are the mesh's w x h vertices, row
	/// by row.
	struct chunked_triangles
	{
		std::vector<unsigned> indices;
		std::vector<chunk> chunks;
	};
	static chunked_triangles make_chunks(const std::vector<vector3f>& vertices, unsigned w, unsigned h,
					     unsigned cells = chunk_cells);
	/// The index ranges to draw: the chunks in the view, neighbours in the list joined into
	/// one range (as a chunk, without its box). The renderer works on every vertex between
	/// a range's lowest and highest, so those are kept tight.
	static std::vector<chunk> visible_ranges(const std::vector<chunk>& chunks, const frustum& view);

	/// The terrain's material: binds the canyon's shader and its three textures.
	class canyon_material : public model::material
	{
	public:
		explicit canyon_material(const canyon& c) : owner(c) {}
		/// Rock, noise, grass and the horizon on units 0 to 3; the caustic map is not used.
		void set_gl_values(const texture* caustic_map) const override;
		/// The rock shader reads the texture coordinates, which have no colour map here.
		bool needs_texcoords() const override { return true; }

	private:
		const canyon& owner;
	};

private:
	void draw_skirt() const;

	unsigned width, height;
	std::vector<float> samples;
	std::unique_ptr<model::mesh> mesh;
	std::vector<chunk> chunks;
	std::unique_ptr<glsl_shader_setup> shader;
	unsigned loc_sandrock = 0, loc_noise = 0, loc_grass = 0, loc_horizon = 0, loc_viewpos = 0;
	std::unique_ptr<texture> tex_sandrock, tex_noise, tex_grass, tex_horizon;
	std::unique_ptr<canyon_material> material;
};

/// Read-only bilinear lookup over a copy of raw samples.
class heightmap
{
public:
	/// The credits' area: samples spaced 2 apart, centred on the origin. The extent is
	/// a little below 512 so that the last sample is reached before the far edge.
	static constexpr float credits_min = -256.0f, credits_max = 256.0f, credits_extent = 511.99899f;

	heightmap(std::vector<float> samples, unsigned w, unsigned h, const vector2f& min, const vector2f& max,
		  const vector2f& extent);
	/// The raw value at p, bilinearly interpolated; p is first limited to the area.
	float compute_height(const vector2f& p) const;

private:
	std::vector<float> samples;
	unsigned w, h;
	vector2f minc, maxc, ext;
};

struct plant
{
	vector3f pos;   ///< the foot
	float width;
	float height;
	unsigned type;  ///< picture 0 to 7 of the tree texture
};

struct plant_alpha_sortidx
{
	float sqrdist;
	unsigned idx;
};

class plant_set
{
public:
	/// Pictures side by side in "plants.png".
	static constexpr unsigned nr_types = 8;
	/// Slope cosine below which a cell is too steep for a tree.
	static constexpr double min_flatness = 0.95;
	/// How far the wind moves a crown sideways, in units (billboardtrees.vshader).
	static constexpr float max_sway = 0.15f;

	/// Places count trees on the w x h raw samples (spaced `spacing`), then loads the tree
	/// texture and the billboard shader and uploads the quads; needs the OpenGL context.
	plant_set(const std::vector<float>& heights, unsigned count, unsigned w, unsigned h, const vector2f& spacing);
	~plant_set();
	plant_set(const plant_set&) = delete;
	plant_set& operator=(const plant_set&) = delete;

	/// Draws all trees the view volume of the current matrices reaches, farthest first,
	/// facing the viewer. Depth writes are off while they draw and on afterwards; leaves the
	/// billboard shader in use and no buffer bound.
	void display(const vector3t<double>& viewer) const;

	const std::vector<plant>& get_plants() const { return plants; }
	/// The trees of the last drawing, in the order drawn.
	const std::vector<plant_alpha_sortidx>& get_order() const { return order; }

	// ---- the steps, without OpenGL

	/// Draws count tree places on flat cells away from the border (retrying until each has
	/// one: a field without flat cells never ends).
	static std::vector<plant> place(const std::vector<float>& heights, unsigned count, unsigned w, unsigned h,
					const vector2f& spacing);
	/// Fills the order with the trees whose billboard (however it turns and sways) can reach
	/// into the view volume, in plant order.
	static void select_visible(const std::vector<plant>& plants, const frustum& view,
				   std::vector<plant_alpha_sortidx>& order);
	/// Sorts the order by horizontal distance from the viewer, farthest first.
	static void sort_far_first(const std::vector<plant>& plants, std::vector<plant_alpha_sortidx>& order,
				   const vector3t<double>& viewer);
	/// The 4 vertices of a tree: position, texture coordinate, sideways offset (24 bytes).
	struct vertex
	{
		float x, y, z, u, v, treesize;
	};
	static void make_vertices(const plant& p, vertex out[4]);

private:
	std::vector<plant> plants;
	mutable std::vector<plant_alpha_sortidx> order;
	std::unique_ptr<vertexbufferobject> vertices, indices;
	std::unique_ptr<texture> tex_trees;
	std::unique_ptr<glsl_shader_setup> shader;
	unsigned idx_treesize = 0, loc_textrees = 0, loc_viewpos = 0, loc_windmovement = 0;
};

class camera
{
public:
	/// Height of the eye over the highest ground within 4 units: over the tallest tree (5)
	/// with room for the near plane.
	static constexpr double min_clearance = 8.0;
	/// Least share of the view direction's length squared that lies level: the view is
	/// never steeper than 60 degrees up or down, so the picture keeps its up side.
	static constexpr double min_level_share = 0.25;

	camera() = default;
	camera(const vector3t<double>& p, const vector3t<double>& l) : pos(p), lookat(l) {}

	/// Whether the path gave a view that can be used as it stands: eye and look-at point
	/// finite and apart, with a heading (not straight up or down), so that the picture has
	/// an up side. A frame that gets another keeps the last usable camera.
	bool usable() const;
	/// The look-at view matrix with +z up, always finite for a finite position.
	matrix4t<double> get_transformation() const;
	/// The unit direction the matrix looks along: towards the look-at point, its pitch
	/// limited (see min_level_share); level along +y when the look-at point gives no heading
	/// (on the eye, straight above or below, not a number).
	vector3t<double> view_direction() const;
	/// Multiplies the current GL matrix by the view matrix.
	void set_gl_trans() const;

	vector3t<double> pos, lookat;
};

/// The highest ground (half the raw height) within 4 units of (x, y) in x and y.
double ground_below_eye(const heightmap& hm, double x, double y);
/// The closed fly-through path: a quadratic spline over 13 points at least 20 units above
/// the terrain, spanning -192 to 192 in x and y, raised where needed so that along its
/// whole length it stays camera::min_clearance over ground_below_eye.
bsplinet<vector3t<double>> make_credits_path(const heightmap& hm);
/// The camera on the path after elapsed_ms: one loop every 120 s, looking a little ahead.
camera camera_on_path(const bsplinet<vector3t<double>>& path, long long elapsed_ms);

/// Writes the alpha bytes of a size x size luminance-alpha mask: 0 for the first n pixels
/// of the inward clockwise spiral from the top-left corner, 255 for the rest. size must be
/// even and at least 2 (std::invalid_argument otherwise); pixels must hold 2 size^2 bytes.
void generate_fadein_pixels(std::vector<unsigned char>& pixels, unsigned n, unsigned size);
