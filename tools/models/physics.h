// The physical data of a generated model, computed from the model as the game reads it back:
// the base mesh's volume and inertia tensor (with the model's own geometry code), a voxel
// grid over the base mesh's box with the inside fraction of every cell, and the table of
// cross-section areas of the whole model seen from all around.
#pragma once

#include "math/matrix3.h"
#include "resources/model.h"

#include <functional>
#include <string>
#include <vector>

/// Every triangle of every mesh of the object tree under `o`, placed in model coordinates
/// (`parent` places the tree itself).
inline void placed_triangles(const model::object& o, const matrix4t<float>& parent,
			     const std::function<void(const vector3f&, const vector3f&, const vector3f&)>& f)
{
	const matrix4t<float> m = parent * o.get_transformation();
	if (o.mymesh) {
		const model::mesh& mesh = *o.mymesh;
		for (unsigned t = 0; t < mesh.get_nr_of_triangles(); ++t) {
			unsigned idx[3];
			mesh.triangle(t, idx);
			f(m * mesh.vertices[idx[0]], m * mesh.vertices[idx[1]], m * mesh.vertices[idx[2]]);
		}
	}
	for (const model::object& c : o.children)
		placed_triangles(c, m, f);
}

struct phys_data
{
	std::vector<float> cross_sections;  ///< m^2, for the directions k * 360 / n degrees
	matrix3 inertia_tensor;             ///< per unit mass, about the model origin
	double volume = 0;                  ///< m^3 of the base mesh
	int nx = 0, ny = 0, nz = 0;         ///< voxel grid resolution
	std::vector<float> inside;          ///< inside fraction per cell, x fastest, then y, z
};

/// Cross sections at `angles` directions; a grid of nx x ny x nz cells over the base mesh.
phys_data compute_phys(const model& m, unsigned angles, int nx, int ny, int nz);

/// Silhouette area of every mesh of the model (placed by the object tree) seen from the
/// direction `deg` degrees clockwise from ahead, on a raster of `cell` metres.
float silhouette_area(const model& m, float deg, float cell = 0.2f);

/// Writes the ".phys" document.
void write_phys(const std::string& filename, const phys_data& p);
