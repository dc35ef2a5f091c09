// A mesh under construction: triangles in smoothing groups, turned into a `model::mesh`
// with per-vertex normals and texture coordinates. The builders add closed, outward-facing
// solids (boxes, cylinders and cones, closed grids) so that every part of a model encloses
// a volume; faces are counter-clockwise seen from outside.
#pragma once

#include "math/matrix4.h"
#include "math/vector2.h"
#include "math/vector3.h"
#include "resources/model.h"

#include <memory>
#include <string>
#include <vector>

/// How a group's vertices get texture coordinates in the paint atlas (see atlas.h).
enum class uv_mapping
{
	side,  ///< u along the ship, v by height in the side band
	top,   ///< u along the ship, v across it in the deck band
	none   ///< (0, 0): plain colour materials
};

/// The ship's extent that texture coordinates are spread over.
struct uv_frame
{
	float y_min = -50, y_max = 50;  ///< stern and bow, m
	float half_beam = 5;            ///< m
};

class shape
{
public:
	/// Starts a smoothing group: vertices are shared (and their normals averaged) only
	/// between triangles of one group.
	unsigned group(uv_mapping mapping);
	void triangle(const vector3f& a, const vector3f& b, const vector3f& c, unsigned grp);
	/// a, b, c, d counter-clockwise seen from outside.
	void quad(const vector3f& a, const vector3f& b, const vector3f& c, const vector3f& d, unsigned grp);

	/// A box between two opposite corners (in any order), every face flat; the top maps as `top`, the sides as `side`.
	void box(const vector3f& lo, const vector3f& hi, uv_mapping sides = uv_mapping::side,
		 uv_mapping top = uv_mapping::top);
	/// A box placed by m (rotation and translation), from lo to hi in its own frame.
	void box(const matrix4t<float>& m, const vector3f& lo, const vector3f& hi,
		 uv_mapping sides = uv_mapping::side, uv_mapping top = uv_mapping::top);
	/// A closed (elliptic) cylinder or truncated cone from a to b with n sides; radii rx0, ry0
	/// at a and rx1, ry1 at b, measured along the frame's side axes (x, then the other
	/// perpendicular). Smooth sides, flat caps; a zero radius makes a point (a cone).
	void cylinder(const vector3f& a, const vector3f& b, float rx0, float ry0, float rx1, float ry1, unsigned n,
		      uv_mapping sides = uv_mapping::side, uv_mapping caps = uv_mapping::top);
	void cylinder(const vector3f& a, const vector3f& b, float r0, float r1, unsigned n,
		      uv_mapping sides = uv_mapping::side, uv_mapping caps = uv_mapping::top)
	{
		cylinder(a, b, r0, r0, r1, r1, n, sides, caps);
	}
	/// Quads between neighbouring points of a grid of rows (equal lengths) in one group; with
	/// `flip` the winding is reversed.
	void grid(const std::vector<std::vector<vector3f>>& rows, unsigned grp, bool flip = false);
	/// Appends another shape placed by m; its groups stay separate.
	void append(const shape& other, const matrix4t<float>& m = matrix4t<float>::identity());

	bool empty() const { return faces.empty(); }
	std::size_t nr_of_triangles() const { return faces.size(); }

	/// The indexed mesh: degenerate triangles dropped, vertices shared within a group,
	/// area-weighted normals, texture coordinates by the group's mapping.
	std::unique_ptr<model::mesh> to_mesh(const std::string& name, const uv_frame& frame) const;

private:
	struct face
	{
		vector3f p[3];
		unsigned grp;
	};
	std::vector<face> faces;
	std::vector<uv_mapping> mappings;  ///< per group
};

/// A rotation about z by deg degrees (counter-clockwise seen from above) followed by the
/// translation t.
matrix4t<float> placed(const vector3f& t, float deg_about_z = 0);
/// A rotation by deg degrees about a unit axis through the origin.
matrix4t<float> rotation(const vector3f& axis_unit, float deg);
/// A propeller turning about y: hub and blades, in its own frame.
shape propeller(float radius, unsigned blades);
/// A rudder blade hung from its stock at the origin, trailing aft.
shape rudder(float height, float chord);

/// A closed solid of revolution about the frame's y axis: profile points (y, radius) from
/// the back end to the front end; an end with a radius closes with a flat cap, one without
/// closes in a point. Placed by m. All in one smooth group besides the caps.
void revolve(shape& s, const std::vector<vector2f>& profile, unsigned n, const matrix4t<float>& m,
	     uv_mapping sides = uv_mapping::none);
/// A closed upright prism of superellipse section (|x/rx|^e + |y/ry|^e = 1) about (cx, cy) from
/// z0 to z1, its section at the top shrunk by `top` (1 none). `aft_taper` pulls the after half
/// into a point-like stern (0 none, 1 to a point), as a conning tower's.
void rounded_prism(shape& s, float cx, float cy, float rx, float ry, float e, float z0, float z1, float top = 1,
		   float aft_taper = 0, uv_mapping sides = uv_mapping::side);
/// A closed wall of thickness t following the same superellipse (outer face on it) from z0 to z1.
void rounded_wall(shape& s, float cx, float cy, float rx, float ry, float e, float t, float z0, float z1,
		  float aft_taper = 0);
