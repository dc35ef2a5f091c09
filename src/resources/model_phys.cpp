// The physical data next to a model file (ship.ovxml -> ship.phys): the cross-section table,
// the base mesh's inertia tensor and volume, and the voxel grid of the hull's inside, from
// which the voxels with their mass shares and neighbours are built.
#include "resources/model.h"

#include "foundation/error.h"
#include "foundation/log.h"
#include "foundation/xml.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <sstream>
#include <stdexcept>

namespace {

/// Cells filled less than this are left out (1/255 in single precision; a cell of exactly
/// that fraction counts).
constexpr float min_part_of_volume = 1.0f / 255.0f;
constexpr double four_pi = 12.566370614359172;
/// Far beyond any hull's grid (ours have some ten thousand cells).
constexpr std::uint64_t max_cells = std::uint64_t(1) << 28;

/// Reads `count` numbers from the element's text into `out`; false when the text holds
/// fewer or something that is no number. An element without text holds nothing.
template <class T>
bool read_numbers(const xml_elem& e, std::size_t count, std::vector<T>& out)
{
	out.clear();
	if (count == 0)
		return true;
	const std::string text = e.child_text();
	// Each number needs a character and a separator: a count the text cannot hold fails
	// before taking memory for it.
	if (count > text.size() / 2 + 1)
		return false;
	out.reserve(count);
	std::istringstream in(text);
	for (std::size_t i = 0; i < count; ++i) {
		T v{};
		if (!(in >> v))
			return false;
		out.push_back(v);
	}
	return true;
}

} // namespace

void model::read_phys_file(const std::string& fn)
{
	const std::string physfn = fn.substr(0, fn.rfind('.')) + ".phys";
	xml_doc doc(physfn);
	try {
		doc.load();
	} catch (const xml_error&) {
		// No readable physical data: the model has none.
		return;
	}
	auto fail = [&](const std::string& what) { throw xml_error(what, physfn); };
	const xml_elem root = doc.child("ovix-physical-data");

	const xml_elem cs = root.child("cross-section");
	const unsigned nr_angles = cs.attru("angles");
	std::vector<float> sections;
	if (!read_numbers(cs, nr_angles, sections))
		fail("cross-section holds fewer than " + std::to_string(nr_angles) + " numbers");

	mesh& base = get_base_mesh();
	std::vector<double> tensor;
	if (!read_numbers(root.child("inertia-tensor"), 9, tensor))
		fail("inertia-tensor holds fewer than 9 numbers");
	matrix3 inertia;
	for (unsigned k = 0; k < 9; ++k)
		inertia[k] = tensor[k];
	const double volume = root.child("volume").attrf("value");
	// The vessels divide by both: a body without volume or with a singular tensor would
	// move by NaN.
	if (!(volume > 0) || !std::isfinite(volume))
		fail("volume must be positive, not " + std::to_string(volume));
	try {
		(void)inertia.inverse();
	} catch (const std::invalid_argument&) {
		fail("inertia-tensor is singular");
	}

	const xml_elem vx = root.child("voxels");
	const int resx = vx.attri("x"), resy = vx.attri("y"), resz = vx.attri("z");
	if (resx <= 0 || resy <= 0 || resz <= 0)
		fail("voxels: the grid size " + std::to_string(resx) + "x" + std::to_string(resy) + "x"
		     + std::to_string(resz) + " is not positive");
	// Each factor is below 2^31, so the first product cannot wrap 64 bits; the third factor
	// is checked before it could wrap the count back to a small one that a short list fits.
	const std::uint64_t nr_layer_cells = std::uint64_t(resx) * std::uint64_t(resy);
	if (nr_layer_cells > max_cells || std::uint64_t(resz) > max_cells / nr_layer_cells)
		fail("voxels: the grid " + std::to_string(resx) + "x" + std::to_string(resy) + "x" + std::to_string(resz)
		     + " has more than " + std::to_string(max_cells) + " cells");
	const std::size_t nr_cells = std::size_t(nr_layer_cells * std::uint64_t(resz));
	// The messages are fixed texts; what exactly is wrong goes into the log first.
	auto short_list = [&](const char* element) {
		log::instance().append(log::level_error, std::string(element) + " of " + physfn + " holds fewer than "
								 + std::to_string(nr_cells) + " numbers");
	};
	std::vector<float> inside;
	if (!read_numbers(vx, nr_cells, inside)) {
		short_list("voxels");
		throw error(filename + ", error reading inside volume data");
	}
	std::vector<float> mass;
	const bool has_mass = root.has_child("mass-distribution");
	if (has_mass && !read_numbers(root.child("mass-distribution"), nr_cells, mass)) {
		short_list("mass-distribution");
		throw error("error reading mass distribution data");
	}

	// Everything is read: only now does the model take the values.
	cross_sections = std::move(sections);
	// Their bounds are found anew from the new table.
	cross_section_bounds.store(~std::uint64_t(0), std::memory_order_relaxed);
	base.inertia_tensor = inertia;
	base.volume = volume;
	voxel_resolution = vector3i(resx, resy, resz);

	const vector3f bmin = base.min, bmax = base.max;
	const vector3f s((bmax.x - bmin.x) / float(resx), (bmax.y - bmin.y) / float(resy), (bmax.z - bmin.z) / float(resz));
	voxel_size = s;
	const double cell_volume = s.y * s.x * s.z;
	total_volume_by_voxels = vx.attrf("invol") * cell_volume;
	voxel_radius = float(std::pow(3.0 * cell_volume / four_pi, 1.0 / 3.0));
	const double inv_volume = 1.0 / volume;

	voxels.clear();
	voxels.reserve(std::min<std::size_t>(vx.attru("innr"), nr_cells));
	voxel_data.assign(nr_cells, -1);
	auto cell = [&](int x, int y, int z) {
		return std::size_t(x) + std::size_t(resx) * (std::size_t(y) + std::size_t(resy) * std::size_t(z));
	};
	double mass_sum = 0;
	for (int z = 0; z < resz; ++z) {
		// Without a mass distribution lower layers carry more.
		const float layer_factor = float(resz - z) / float(resz);
		for (int y = 0; y < resy; ++y) {
			for (int x = 0; x < resx; ++x) {
				const float f = inside[cell(x, y, z)];
				if (!(f >= min_part_of_volume))
					continue;
				voxel_data[cell(x, y, z)] = int(voxels.size());
				voxel v;
				v.relative_position = vector3f((x + 0.5f) + bmin.x / s.x, (y + 0.5f) + bmin.y / s.y,
							       (z + 0.5f) + bmin.z / s.z);
				v.part_of_volume = f;
				v.relative_radius = std::pow(f, 1.0f / 3.0f);
				v.relative_mass = has_mass ? mass[cell(x, y, z)] : f * layer_factor;
				v.relative_volume = float(f * cell_volume * inv_volume);
				mass_sum += v.relative_mass;
				voxels.push_back(v);
			}
		}
	}
	if (!has_mass && mass_sum > 0)
		for (voxel& v : voxels)
			v.relative_mass = float(v.relative_mass / mass_sum);

	// Neighbours in the order z+1, x-1, y+1, x+1, y-1, z-1.
	static const int offsets[6][3] = {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, -1, 0}, {0, 0, -1}};
	for (int z = 0; z < resz; ++z)
		for (int y = 0; y < resy; ++y)
			for (int x = 0; x < resx; ++x) {
				const int vi = voxel_data[cell(x, y, z)];
				if (vi < 0)
					continue;
				for (unsigned k = 0; k < 6; ++k) {
					const int nx = x + offsets[k][0], ny = y + offsets[k][1], nz = z + offsets[k][2];
					if (nx >= 0 && ny >= 0 && nz >= 0 && nx < resx && ny < resy && nz < resz)
						voxels[std::size_t(vi)].neighbour_idx[k] = voxel_data[cell(nx, ny, nz)];
				}
			}
}

void model::require_physical_data() const
{
	const std::string what = filename + ": no physical data for a simulated object: ";
	if (cross_sections.empty() || voxels.empty())
		throw error(what + "no \".phys\" file next to the model, or one without cross sections or voxels");
	const mesh& base = get_base_mesh();
	if (!(base.volume > 0) || !std::isfinite(base.volume))
		throw error(what + "the volume is not positive");
	try {
		(void)base.inertia_tensor.inverse();
	} catch (const std::invalid_argument&) {
		throw error(what + "the inertia tensor is singular");
	}
}
