// Ear-clipping triangulation of a simple polygon in the plane (the filled coast areas).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "math/vector2.h"

class triangulate
{
public:
	/// Three indices into the polygon per triangle, each triangle counter-clockwise.
	/// The corners may come in either orientation. Fewer than 3 corners give no
	/// triangles; 3 give (0, 1, 2). When the polygon cannot be finished (it is not simple,
	/// or has no area) the failure is logged and the triangles found so far are returned.
	static std::vector<uint32_t> compute(const std::vector<vector2t<double>>& polygon);

	/// As above; complete tells whether the whole polygon was covered.
	static std::vector<uint32_t> compute(const std::vector<vector2t<double>>& polygon,
					     bool& complete);

	/// True when p lies in the triangle a, b, c, border and corners included; any p counts
	/// as inside a triangle without area.
	static bool is_inside_triangle(const vector2t<double>& a, const vector2t<double>& b,
				       const vector2t<double>& c, const vector2t<double>& p);

	/// Developer aid: triangulates the polygon and writes the result with its outline as an
	/// OFF model to filename. Prints "testing in \"<filename>\"" to standard output.
	static void debug_test(const std::vector<vector2t<double>>& polygon, const std::string& filename);
};
