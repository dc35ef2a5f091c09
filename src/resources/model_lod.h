// Cheap drawing of models that are out of sight or far away. A model whose bounding sphere
// lies wholly outside the view volume is not drawn at all; one that covers only a few pixels
// is drawn from a coarse copy of its meshes, made once per model by clustering the vertices
// on a grid scaled to the model's bounds (two copies, for below 40 and below 20 pixels).
//
// The coarse copy keeps one mesh per material and the model's own materials, so skin layouts
// and the caustic map work as for the full model, and the meshes of every rigid part of the
// object tree are merged into it in model coordinates: a coarse ship costs one draw call per
// material instead of one per sub-object. Small movable parts (screws, rudders, dive planes)
// are left out; large ones are drawn in full over it with their current angles.
//
// The surprise: both decisions are taken from the current GL matrices, model-view times
// projection, so they hold for any view, for the mirrored reflection pass (whose model-view
// turns the faces inside out) and for the smaller viewport of a reflection texture alike.
#pragma once

#include "resources/model.h"

#include <memory>
#include <vector>

/// Where a sphere around the origin of the model-view's object space lies in a view.
struct view_extent
{
	bool outside = false;  ///< wholly beyond one of the six planes of the view volume
	/// Radius on the screen in pixels; infinite when the eye lies within the sphere.
	double pixels = 0;
};

/// The sphere of the given radius (object units) around the object's origin, seen through the
/// model-view and projection matrices on a viewport of the given height in pixels.
view_extent sphere_in_view(const matrix4t<double>& modelview, const matrix4t<double>& projection,
			   double viewport_height, double radius);
/// The same with the current GL matrices and viewport.
view_extent sphere_in_view_gl(double radius);

/// One mesh to simplify, placed into model coordinates by its transformation.
struct lod_part
{
	const model::mesh* mesh;
	matrix4t<float> transformation;
};

/// Vertex clustering: the box from lo to hi is cut into cells, `cells` of them along its
/// longest side (and at least five across each shorter one); the vertices of a cell move to
/// one point near the planes of its faces, and a triangle survives when its corners lie in
/// three different cells (once per material and winding). Long thin faces that would vanish
/// (masts, stays) are kept as they are. Vertices are kept apart by material and by the main
/// direction of the face they come from, so paint bands and sharp edges stay. The result
/// holds one mesh per material (in the order first met, material pointers shared), with
/// texture coordinates fitted to the faces' and normals computed; not uploaded. Empty when
/// nothing survives.
std::vector<std::unique_ptr<model::mesh>> cluster_meshes(const std::vector<lod_part>& parts, const vector3f& lo,
							 const vector3f& hi, unsigned cells);

/// The coarse versions of one model.
class model_lod
{
public:
	/// One coarse version, used while the model's projected radius is below `below_pixels`.
	struct level
	{
		double below_pixels = 0;
		unsigned cells = 0;  ///< grid cells along the model's longest side
		std::vector<std::unique_ptr<model::mesh>> meshes;
		unsigned triangles = 0;
	};

	/// Switches for the whole program (on by default): skip models outside the view, and
	/// draw the coarse versions of far ones. Benchmarks and comparisons turn them off.
	static bool culling;
	static bool coarse_levels;
	/// The coarse versions are used below this projected radius, pixels.
	static constexpr double coarse_below_pixels = 40;

	/// Builds the coarse meshes from the model's meshes and object tree as they are now
	/// (geometry only, nothing is uploaded).
	explicit model_lod(const model& m);
	model_lod(const model_lod&) = delete;
	model_lod& operator=(const model_lod&) = delete;

	/// Uploads the coarse meshes (needs OpenGL); once is enough.
	void compile();
	/// The coarsest level whose threshold lies above the projected radius, or null when the
	/// model is to be drawn in full.
	const level* choose(double pixels) const;
	/// Draws a level with the current model-view (and the large movable parts in full).
	void display(const level& l, const texture* caustic_map) const;
	void display_mirror_clip(const level& l) const;

	const std::vector<level>& get_levels() const { return levels; }
	/// Triangles of the model drawn in full (object tree, or every mesh without one).
	unsigned get_full_triangles() const { return full_triangles; }

private:
	/// A movable sub-object too large to leave out, with the placement of its parent.
	struct kept_part
	{
		const model::object* obj;
		matrix4t<float> parent;
	};

	std::vector<level> levels;
	std::vector<kept_part> kept_parts;
	unsigned full_triangles = 0;
	bool compiled = false;
};
