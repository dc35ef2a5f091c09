// Geometry and physics queries of meshes and models.
#include "resources/model.h"

#include "math/bv_tree.h"

#include <stdexcept>

namespace {
[[noreturn]] void not_built(const char* what) { throw std::logic_error(std::string(what) + ": not built yet"); }
}

float model::get_cross_section(float) const { not_built("get_cross_section"); }
std::vector<unsigned> model::get_voxels_within_sphere(const vector3f&, double) const { not_built("get_voxels_within_sphere"); }
unsigned model::get_voxel_closest_to(const vector3f&) const { not_built("get_voxel_closest_to"); }
void model::mesh::compute_bv_tree() { not_built("compute_bv_tree"); }
const bv_tree& model::mesh::get_bv_tree() const { not_built("get_bv_tree"); }
double model::mesh::compute_volume() const { not_built("compute_volume"); }
vector3t<double> model::mesh::compute_center_of_gravity() const { not_built("compute_center_of_gravity"); }
matrix3 model::mesh::compute_inertia_tensor(const matrix4t<float>&) const { not_built("compute_inertia_tensor"); }
bool model::mesh::is_inside(const vector3f&) const { not_built("is_inside"); }
bool model::mesh::intersects(const mesh&, const matrix4t<float>&) const { not_built("intersects"); }
bool model::mesh::is_degenerated(const vector3f&, const vector3f&, const vector3f&, float) { not_built("is_degenerated"); }
std::pair<std::unique_ptr<model::mesh>, std::unique_ptr<model::mesh>> model::mesh::split(const vector3f&, float) const { not_built("split"); }
void model::mesh::compute_adjacency() { not_built("compute_adjacency"); }
bool model::mesh::has_adjacency_info() const { not_built("has_adjacency_info"); }
bool model::mesh::check_adjacency() const { return false; }
