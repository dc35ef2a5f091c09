// Mesh preparation: bounds, vertex normals, tangent frames, upload, the height-field mesh.
#include "resources/model.h"

#include <stdexcept>

namespace {
[[noreturn]] void not_built(const char* what) { throw std::logic_error(std::string(what) + ": not built yet"); }
}

model::mesh::mesh(unsigned, unsigned, const std::vector<float>&, const vector3f&, const vector3f&, const std::string& nm)
	: mesh(nm) { not_built("heightfield mesh"); }
void model::mesh::compute_vertex_bounds() { not_built("compute_vertex_bounds"); }
void model::mesh::compute_bounds(vector3f&, vector3f&, const matrix4t<float>&) const { not_built("compute_bounds"); }
void model::object::compute_bounds(vector3f&, vector3f&, const matrix4t<float>&) const { not_built("compute_bounds"); }
void model::compute_bounds() { not_built("compute_bounds"); }
void model::mesh::compute_normals() { not_built("compute_normals"); }
void model::compute_normals() { not_built("compute_normals"); }
bool model::mesh::compute_tangentx(unsigned, unsigned, unsigned) { not_built("compute_tangentx"); }
void model::mesh::compile() { not_built("compile"); }
void model::compile() { not_built("compile"); }
void model::mesh::transform(const matrix4t<float>&) { not_built("transform"); }
void model::transform(const matrix4t<float>&) { not_built("transform"); }
