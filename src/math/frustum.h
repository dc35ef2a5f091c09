// The volume seen by the camera: one plane through the eye per edge of the view window,
// normals pointing into the volume (no near or far plane). Used to cull and clip terrain and
// water, and mirrored at the sea surface for reflection passes.
#pragma once

#include <vector>

#include "math/matrix4.h"
#include "math/plane.h"
#include "math/polygon.h"
#include "math/vector3.h"

class frustum
{
public:
	std::vector<plane_t<double>> planes; ///< plane i belongs to window edge i
	vector3t<double> viewpos;            ///< the eye, on every plane
	double znear = 0.0;                  ///< eye to view window distance, for the users

	frustum() = default;
	/// The window's corners in counter-clockwise order seen from the eye.
	frustum(polygon_t<double> viewwindow, const vector3t<double>& viewpos, double znear);

	/// Moves the frustum by delta.
	void translate(const vector3t<double>& delta);
	/// The frustum mirrored at the plane z = 0.
	frustum get_mirrored() const;
	/// The part of p inside every plane; points within 0.001 of a plane count as on it.
	polygon_t<double> clip(polygon_t<double> p) const;
	/// True when the axis-parallel box from lo to hi lies wholly outside one plane (more than
	/// 0.001 beyond it): nothing in it can be seen. A box that passes may still be unseen
	/// (it may lie outside two planes' corner together), which is fine for culling.
	bool box_outside(const vector3t<double>& lo, const vector3t<double>& hi) const;
	/// True when the box lies wholly more than 0.001 beyond the plane (on its negative side).
	static bool box_beyond(const plane_t<double>& pl, const vector3t<double>& lo, const vector3t<double>& hi);

	/// The frustum of the current OpenGL model-view and projection matrices, for a
	/// projection whose near plane lies at distance 1 (needs a current context).
	static frustum from_opengl();
	/// The same from given matrices.
	static frustum from_matrices(const matrix4t<double>& modelview, const matrix4t<double>& projection);
};
