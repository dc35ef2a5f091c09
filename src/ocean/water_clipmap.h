// The water surface's geometry clipmap without any GL: nested square grids ("levels") of
// (D+1) x (D+1) vertices around the viewer, each twice as coarse as the one inside it.
// Level l takes its vertices from mipmap level l of the current wave phase, repeated over
// the plane. The vertices change with every move of the viewer, their connectivity never:
// the index lists ("patches") are built once.
//
// Vertex numbering: vertex (column c, row j) of level l is l * (D+1)^2 + j * (D+1) + c
// (rows along +y, columns along +x); after all levels come the eight horizon vertices
// H0..H7 at (-1, -1), (0, -1), (1, -1), (-1, 0), (1, 0), (-1, 1), (0, 1), (1, 1) times the
// maximum view distance.
//
// Patch list: entry 0 is the whole innermost level; each coarser level is a ring of eight
// patches around the hole the finer level fills, in nine variants for the finer level's
// shift of -1, 0 or +1 coarse sample in x and y, stitched to the finer level's boundary so
// that no cracks appear; last come four fans from the outermost level to the horizon.
#pragma once

#include "ocean/water_phases.h"

#include "math/frustum.h"
#include "math/vector2.h"
#include "math/vector3.h"

#include <array>
#include <climits>
#include <cstdint>
#include <vector>

/// Floats per clipmap vertex: position relative to the viewer, normal, foam amount.
constexpr unsigned clipmap_vertex_floats = 7;

/// The border codes of the ring patches, named by the patch's place around the hole: an
/// edge patch stitches its side facing the hole to the finer level, a corner patch takes
/// the finer level's corner vertex for its own corner at the hole.
enum clipmap_border : unsigned
{
	border_none = 0,
	ring_bottom = 1,
	ring_left = 2,
	ring_top = 4,
	ring_right = 8,
	ring_top_left = 0x10,
	ring_top_right = 0x20,
	ring_bottom_right = 0x40,
	ring_bottom_left = 0x80,
};

/// One index list and its range, drawn as a triangle strip or, for the horizon, a fan.
struct clipmap_indices
{
	std::vector<uint32_t> indices;
	unsigned min_index = UINT_MAX;
	unsigned max_index = 0;
	bool fan = false;

	void add(unsigned i);
};

inline unsigned clipmap_vertex(unsigned D, unsigned level, unsigned c, unsigned j)
{
	return level * (D + 1) * (D + 1) + j * (D + 1) + c;
}

/// A strip over the columns x rows cells of a level from vertex (xo, yo), every triangle
/// counter-clockwise from above; a border stitches it to the finer level. A border on level
/// 0 throws error "can't use border on innermost level"; an empty patch
/// std::invalid_argument.
clipmap_indices clipmap_strip(unsigned D, unsigned level, unsigned border, unsigned xo, unsigned yo, unsigned columns,
			      unsigned rows);
/// The fan joining one side of the outermost level to the horizon: border 1 the top, 2 the
/// right, 4 the bottom, 8 the left side.
clipmap_indices clipmap_fan(unsigned D, unsigned level, unsigned border);
/// The eight ring patches of a level for the finer level's shift (dx, dy), in ring order.
std::vector<clipmap_indices> clipmap_ring(unsigned D, unsigned level, int dx, int dy);
/// Ring patches 1, 3, 4 and 6 run along the hole's bottom, left, right and top side and are
/// stitched to it; the others are its corners.
inline bool clipmap_edge_patch(unsigned k) { return k == 1 || k == 3 || k == 4 || k == 6; }
/// Edge patch k (1, 3, 4 or 6: along the hole's bottom, left, right or top side) of a ring
/// cut across its length into `parts` equal pieces, from its low x or y end, so that the
/// pieces out of view need not be drawn; together they hold exactly the patch's triangles.
/// Throws std::invalid_argument for a corner patch or parts that do not divide D / 2.
std::vector<clipmap_indices> clipmap_edge_pieces(unsigned D, unsigned level, int dx, int dy, unsigned k,
						 unsigned parts);
/// Index of ring patch k of level l (>= 1) and variant (vx, vy) = (dx + 1, dy + 1).
inline unsigned clipmap_ring_entry(unsigned level, unsigned vx, unsigned vy, unsigned k)
{
	return 1 + (level - 1) * 72 + (vy * 3 + vx) * 8 + k;
}
/// Number of patches of a clipmap with that many levels: 72 * levels - 67.
inline unsigned clipmap_patch_count(unsigned levels) { return 72 * levels - 67; }
/// The innermost level cut into per_side x per_side square blocks of D / per_side cells,
/// row by row from the level's origin, so that the blocks out of view need not be drawn;
/// together they hold exactly the level's triangles. Throws std::invalid_argument unless
/// per_side divides D.
std::vector<clipmap_indices> clipmap_blocks(unsigned D, unsigned per_side);

/// The viewer's position within the tile, (v - L * trunc(v / L)) per axis: negative for
/// negative coordinates.
vector2t<float> clipmap_viewer_in_tile(const vector3t<double>& viewer, float tile_length);

/// Where one level lies around the viewer, in samples of that level: bx[0] its origin,
/// bx[1] the finer level's origin, bx[2] the finer level's far edge, bx[3] its own far
/// edge (likewise by); the widths between them; and the ring variant that fits.
struct clipmap_place
{
	double spacing = 0;
	int bx[4] = {}, by[4] = {};
	int w[3] = {}, h[3] = {};
	unsigned variant_x = 1, variant_y = 1;
};
clipmap_place clipmap_level_place(const vector2t<float>& in_tile, double spacing, unsigned D);

/// How far the drawn surface strays from its grid at sea level in any phase: the largest
/// horizontal displacement (metres, either axis) and the lowest and highest surface (metres,
/// low <= 0 <= high, as the outermost rim lies at sea level). The coarser levels are means
/// of level 0, so level 0's samples bound them all.
struct clipmap_wave_extent
{
	float reach = 0;
	float low = 0, high = 0;
};
clipmap_wave_extent clipmap_wave_bounds(const std::vector<water_phases::wavetile_phase>& phases);

/// False only when nothing of the axis-parallel box from lo to hi lies in the frustum (a
/// frustum without planes sees everything). A patch whose surface stays in the box is
/// culled by it without a hole at the picture's edges, whatever its waves do.
bool clipmap_box_seen(const frustum& f, const vector3t<double>& lo, const vector3t<double>& hi);
/// Whether a patch over the rectangle (x0, y0)-(x1, y1) at sea level may be seen: the box of
/// its waves, the rectangle widened by their reach and raised and lowered by their heights
/// (sea level at height sea_z, all relative to the viewer like the vertices).
bool clipmap_rect_seen(const frustum& f, const clipmap_wave_extent& waves, double sea_z, double x0, double y0,
		       double x1, double y1);
/// Which parts of one coarser level's ring may be seen: entry k for ring patch k, bit i set
/// when piece i of clipmap_edge_pieces(..., k, parts) may be seen, for a corner patch bit 0
/// when the patch may. The level lies at `place` (clipmap_level_place) around the viewer at
/// in_tile.
std::array<unsigned, 8> clipmap_ring_seen(const frustum& f, const clipmap_wave_extent& waves,
					  const clipmap_place& place, const vector2t<float>& in_tile, double sea_z,
					  unsigned parts);
/// Which of clipmap_blocks(D, per_side) may be seen from a viewer at in_tile (see
/// clipmap_viewer_in_tile) with the sea at sea_z; level 0's sample spacing s.
std::vector<bool> clipmap_blocks_seen(const frustum& f, const clipmap_wave_extent& waves,
				      const vector2t<float>& in_tile, double sea_z, double s, unsigned D, unsigned per_side);

/// The vertex data of a clipmap of `levels` levels around the viewer from a wave phase on a
/// tile of side L: (D+1)^2 vertices per level, then the horizon, seven floats each. The
/// rim of the outermost level is laid flat at sea level so that it meets the horizon.
void clipmap_vertices(const water_phases::wavetile_phase& phase, float tile_length, unsigned D, unsigned levels,
		      const vector3t<double>& viewer, double max_view_dist, std::vector<float>& out);
