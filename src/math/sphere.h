// Sphere: centre and radius; the bounding volumes of the collision trees.
#pragma once

#include "math/vector3.h"

template <class T> class sphere_t
{
public:
	vector3t<T> center;
	T radius;

	constexpr sphere_t() : center(), radius(0) {}
	constexpr sphere_t(const vector3t<T>& c, T r) : center(c), radius(r) {}

	/// True when the spheres overlap; spheres that only touch do not.
	constexpr bool intersects(const sphere_t& o) const
	{
		const T r = radius + o.radius;
		return r * r > center.square_distance(o.center);
	}
	/// True when p lies inside or on the sphere.
	constexpr bool is_inside(const vector3t<T>& p) const { return center.square_distance(p) <= radius * radius; }
};

using sphere = sphere_t<double>;
using spheref = sphere_t<float>;
