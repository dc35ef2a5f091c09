// Binary tree of bounding spheres over the triangles of one mesh, and the exact
// triangle-against-triangle test used at its leaves. Two meshes, each placed in a common
// space by its own rigid transformation, are tested for contact by walking both trees at
// once. All geometry is single precision.
#pragma once

#include <cmath>
#include <cstdint>
#include <iosfwd>
#include <list>
#include <memory>
#include <vector>

#include "math/matrix4.h"
#include "math/sphere.h"
#include "math/vector3.h"

class bv_tree
{
public:
	/// One triangle: three indices into the mesh's vertex array.
	struct leaf_data
	{
		uint32_t tri_idx[3];
	};

	/// One operand of a test. The references must stay valid for the call. Only the first
	/// three rows of the transformation are used, and radii are used as stored, so it must
	/// keep lengths (rotation and translation only).
	struct param
	{
		const bv_tree& tree;
		const std::vector<vector3t<float>>& vertices;
		matrix4t<float> transformation;

		param(const bv_tree& t, const std::vector<vector3t<float>>& v, const matrix4t<float>& m)
			: tree(t), vertices(v), transformation(m) {}
	};

	static constexpr uint32_t no_index = 0xFFFFFFFF;

	sphere_t<float> volume;          ///< holds every vertex of every triangle below
	leaf_data leaf;                  ///< the triangle of a leaf; no_index in inner nodes
	std::unique_ptr<bv_tree> left;   ///< both set in an inner node, both empty in a leaf
	std::unique_ptr<bv_tree> right;

	/// An inner node over two subtrees, which it takes over (the pointers are left empty).
	bv_tree(const sphere_t<float>& sph, std::unique_ptr<bv_tree>& l, std::unique_ptr<bv_tree>& r);
	/// A leaf over one triangle.
	bv_tree(const sphere_t<float>& sph, const leaf_data& ld);

	bool is_leaf() const { return !left; }

	/// A tree over the listed triangles (empty pointer for an empty list). Consumes the list
	/// when it holds two or more triangles; a single triangle is left in it.
	static std::unique_ptr<bv_tree> create(const std::vector<vector3t<float>>& vertices,
					       std::list<leaf_data>& triangles);

	/// True when some triangle of a intersects some triangle of b; contact then holds one
	/// contact point in the common space (the first pair met by a nearest-first search).
	/// On false contact is not touched.
	static bool closest_collision(const param& a, const param& b, vector3t<float>& contact);
	/// True when any pair of triangles intersects; appends one contact per pair.
	static bool collides(const param& a, const param& b, std::list<vector3t<float>>& contacts);
	/// True when s (in the common space) overlaps the sphere of some leaf of a's tree.
	static bool collides(const param& a, const sphere_t<float>& s);

	/// True when p (mesh coordinates) lies in the sphere of some leaf reached through
	/// spheres that contain it.
	bool is_inside(const vector3t<float>& p) const;
	/// Maps every sphere centre of the subtree by m (radii unchanged).
	void transform(const matrix4t<float>& m);
	/// Widens the box (not reset first) to hold every node's sphere.
	void compute_min_max(vector3t<float>& minv, vector3t<float>& maxv) const;
	/// Appends the spheres of all nodes exactly depth levels below this one, left first.
	void collect_volumes_of_tree_depth(std::list<sphere_t<float>>& out, unsigned depth) const;
	/// One line per node in pre-order: tabs, "Level " level " Sphere " centre " | " radius.
	void debug_dump(unsigned level = 0) const;
	void debug_dump(std::ostream& out, unsigned level = 0) const;
};

/// Exact triangle intersection: triangle B is cut by the plane of triangle A and the cut
/// segment is tested against A in A's own edge coordinates. Triangles that touch only at a
/// corner of B lying in A's plane, and coplanar triangles, do not count. eps is an angle
/// tolerance (sine) for B's edges against A's plane and, in A's edge coordinates, for the
/// cut segment against A's edges; both are independent of the mesh's scale.
template <class T>
struct triangle_intersection_t
{
	static bool compute(const vector3t<T>& a0, const vector3t<T>& a1, const vector3t<T>& a2,
			    const vector3t<T>& b0, const vector3t<T>& b1, const vector3t<T>& b2, T eps)
	{
		auto small = [eps](T x) { return -eps < x && x < eps; };
		const vector3t<T> e1 = a1 - a0, e2 = a2 - a0, n = e1.cross(e2);
		const vector3t<T> f1 = b1 - b0, f2 = b2 - b0;
		const T s1 = f1.dot(n), s2 = f2.dot(n);
		// An edge of B counts as parallel to A's plane when the sine of its angle to the
		// plane is below eps. The products carry the cube of the mesh's length unit, so
		// eps is scaled by |n| |f|: small triangles (a few centimetres) must collide too.
		const T nlen = n.length();
		auto parallel = [&](T s, const vector3t<T>& f) { return std::fabs(s) < eps * nlen * f.length(); };
		const bool par1 = parallel(s1, f1), par2 = parallel(s2, f2);
		// B parallel to A's plane (coplanar triangles included): no intersection.
		if (par1 && par2)
			return false;
		const vector3t<T> g = b0 - a0;
		const T t0 = -n.dot(g);
		const bool cross1 = !par1 && t0 * s1 > 0 && t0 * s1 < s1 * s1;
		const bool cross2 = !par2 && t0 * s2 > 0 && t0 * s2 < s2 * s2;
		if (!cross1 && !cross2)
			return false;
		// A point a0 + w of A's plane in edge coordinates: w = alpha e1 + beta e2. Each
		// crossing point is w = W / div; Cramer's rule on (e1, e2, n) gives
		// alpha = (W x e2).n / (div |n|^2) and beta = (e1 x W).n / (div |n|^2).
		const T nn = n.dot(n);
		auto coords = [&](const vector3t<T>& W, T div, T& alpha, T& beta) {
			alpha = W.cross(e2).dot(n) / (div * nn);
			beta = e1.cross(W).dot(n) / (div * nn);
		};
		T al1, be1, al2, be2;
		if (cross1)
			coords(g * s1 + f1 * t0, s1, al1, be1);
		else
			coords(g * s2 + f2 * t0, s2, al1, be1);
		if (cross1 && cross2) {
			coords(g * s2 + f2 * t0, s2, al2, be2);
		} else {
			// The third edge b1 -> b2, at (t0 - s1) / (s2 - s1), without a range check.
			const T ds = s2 - s1;
			coords((g + f1) * ds + (f2 - f1) * (t0 - s1), ds, al2, be2);
		}
		const T da = al2 - al1, db = be2 - be1;
		const T c = db * al1 - da * be1;
		const bool edge_b0 = !small(db) && c * db > 0 && c * db < db * db;   // edge beta = 0
		const bool edge_a0 = !small(da) && -c * da > 0 && -c * da < da * da; // edge alpha = 0
		if (!edge_b0 && !edge_a0)
			return false;
		// Crossings of the line P1 -> P2 with A's border as t = T / D (t = 0 at P1, 1 at P2).
		T T1, D1, T2, D2;
		const T Th = (1 - al1 - be1) * (da + db), Dh = (da + db) * (da + db);
		if (edge_b0) {
			T1 = -be1 * db;
			D1 = db * db;
			if (edge_a0) {
				T2 = -al1 * da;
				D2 = da * da;
			} else {
				T2 = Th;
				D2 = Dh;
			}
		} else {
			T1 = -al1 * da;
			D1 = da * da;
			T2 = Th;
			D2 = Dh;
		}
		const bool on1 = 0 <= T1 && T1 <= D1;
		const bool on2 = 0 <= T2 && T2 <= D2;
		// Or the segment starts inside A: the crossings lie on opposite sides of P1.
		return on1 || on2 || T1 * T2 < 0;
	}
};
