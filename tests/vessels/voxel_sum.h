// The buoyancy the hull's voxels give when summed one by one, in double, with each voxel at
// the water height below its own centre: the reference the block-wise buoyancy loop, and on
// waves its plane of water, are checked against; and a ship that floats by that sum.
#pragma once

#include "vessels/ship_fixture.h"

#include "math/quaternion.h"

#include <algorithm>
#include <cmath>

namespace ship_fixture {

/// A convoy ship whose orientation the test sets.
class posed_ship : public convoy_ship
{
public:
	using convoy_ship::convoy_ship;
	using convoy_ship::compute_voxel_force_and_torque;
	using convoy_ship::orientation;

	/// At pos, heeled and trimmed (degrees) on a heading (degrees, clockwise from north),
	/// every third voxel flooded by flooded_share of a tonne.
	void pose(const vector3t<double>& pos, double heel_deg, double trim_deg, double flooded_share,
		  double heading_deg = 0)
	{
		manipulate_position(pos);
		constexpr double rad = M_PI / 180.0;
		orientation = quaterniont<double>::rotation(-heading_deg * rad, vector3t<double>(0, 0, 1)) *
			      quaterniont<double>::rotation(heel_deg * rad, vector3t<double>(0, 1, 0)) *
			      quaterniont<double>::rotation(trim_deg * rad, vector3t<double>(1, 0, 0));
		std::vector<float>& water = flooding();
		for (std::size_t i = 0; i < water.size(); ++i)
			water[i] = (i % 3 == 0) ? float(flooded_share * 1000.0) : 0.0f;
	}
};

/// Vertical force and the torque's x and y, relative to the ship's position, as (tx, ty, fz);
/// water_height(x, y) gives the sea's height at a point (0 for a flat sea).
template <class water_height>
vector3t<double> voxel_by_voxel(const posed_ship& s, water_height height_at)
{
	const model& m = s.get_model();
	const vector3f& vs = m.voxel_size;
	const double g = sea_object::gravity_ms2;
	const float v_unit = float(m.get_base_mesh().volume / m.total_volume_by_voxels) * vs.x * vs.y * vs.z;
	const double b0 = v_unit * g * ship::water_density_kg_m3;
	matrix4t<float> scale;
	scale.elem(0, 0) = vs.x;
	scale.elem(1, 1) = vs.y;
	scale.elem(2, 2) = vs.z;
	const quaterniont<double> o = s.get_orientation();
	const matrix4t<float> mt = quaterniont<float>(float(o.s), vector3f(o.v)).rotation_matrix() *
				   m.get_base_mesh_transformation() * scale;
	const vector3t<double> pos = s.get_pos();
	double fz_sum = 0, tx = 0, ty = 0;
	for (std::size_t i = 0; i < m.voxels.size(); ++i) {
		const model::voxel& v = m.voxels[i];
		const vector3f r = mt * v.relative_position;
		const double h = height_at(pos.x + r.x, pos.y + r.y);
		const double d = std::clamp((pos.z + r.z - h) / m.voxel_radius, -1.0, 1.0);
		const double fz = -g * s.get_voxel_flooding()[i] - g * s.get_mass() * v.relative_mass +
				  b0 * v.part_of_volume * (1.0 - (d + 1.0) * 0.5);
		fz_sum += fz;
		tx += r.y * fz;
		ty -= r.x * fz;
	}
	return vector3t<double>(tx, ty, fz_sum);
}

/// A ship that floats by the voxel-by-voxel sum with each voxel at the height of the waves
/// below it: the forces of the ship's own step with its voxels' part replaced.
class voxel_by_voxel_ship : public posed_ship
{
public:
	using posed_ship::posed_ship;

	void compute_force_and_torque(vector3t<double>& force, vector3t<double>& torque) const override
	{
		posed_ship::compute_force_and_torque(force, torque);
		double fz;
		vector3t<double> t;
		compute_voxel_force_and_torque(fz, t);
		const vector3t<double> exact = voxel_by_voxel(
			*this, [this](double x, double y) { return gm.compute_water_height(vector2t<double>(x, y)); });
		force.z += exact.z - fz;
		torque.x += exact.x - t.x;
		torque.y += exact.y - t.y;
	}
};

} // namespace ship_fixture
