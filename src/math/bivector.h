// Rectangular grid of values addressed by column and row, stored row by row. The terrain
// generator refines coarse height grids with it (cut, upsample, add detail and noise).
#pragma once

#include <cmath>
#include <numbers>
#include <sstream>
#include <stdexcept>
#include <utility>
#include <vector>

#include "math/random_generator.h"
#include "math/vector2.h"

template <class T>
class bivector
{
public:
	bivector() = default;
	/// A grid of sz.x columns and sz.y rows, all zero.
	explicit bivector(const vector2t<int>& sz) : size(sz), values(checked_count(sz), T(0)) {}
	bivector(const bivector&) = default;
	bivector& operator=(const bivector&) = default;
	/// A moved-from grid is empty (size 0 x 0), so its size never promises values it lost.
	bivector(bivector&& o) noexcept : size(o.size), values(std::move(o.values))
	{
		o.size = vector2t<int>();
		o.values.clear();
	}
	bivector& operator=(bivector&& o) noexcept
	{
		if (this != &o) {
			size = o.size;
			values = std::move(o.values);
			o.size = vector2t<int>();
			o.values.clear();
		}
		return *this;
	}

	const vector2t<int>& get_size() const { return size; }
	std::vector<T>& data() { return values; }
	const std::vector<T>& data() const { return values; }

	T& at(int x, int y) { return values[index(x, y)]; }
	const T& at(int x, int y) const { return values[index(x, y)]; }
	T& at(const vector2t<int>& p) { return values[index(p)]; }
	const T& at(const vector2t<int>& p) const { return values[index(p)]; }

	/// The sz.x x sz.y block whose corner (0, 0) lies at offset.
	bivector sub_area(const vector2t<int>& offset, const vector2t<int>& sz) const
	{
		if (offset.y < 0 || sz.y < 0 || offset.y + sz.y > size.y)
			throw std::invalid_argument("bivector::sub_area, offset.y invalid");
		if (offset.x < 0 || sz.x < 0 || offset.x + sz.x > size.x)
			throw std::invalid_argument("bivector::sub_area, offset.x invalid");
		bivector r(sz);
		for (int y = 0; y < sz.y; ++y)
			for (int x = 0; x < sz.x; ++x)
				r.values[size_t(y) * sz.x + x] = values[size_t(y + offset.y) * size.x + x + offset.x];
		return r;
	}

	/// About twice the resolution with a four-point smoothing kernel: 2W x 2H when the grid
	/// is periodic (wrap), otherwise 2W - 1 x 2H - 1. Old values stay at even positions.
	bivector smooth_upsampled(bool wrap) const
	{
		const int W = size.x, H = size.y;
		if (W < 3 || H < 3)
			throw std::invalid_argument("bivector::smooth_upsampled base size invalid");
		const int NW = wrap ? 2 * W : 2 * W - 1;
		const int NH = wrap ? 2 * H : 2 * H - 1;
		bivector r(vector2t<int>(NW, NH));
		// Rows first, on the even rows of the result.
		for (int y = 0; y < H; ++y) {
			const T* o = &values[size_t(y) * W];
			T* n = &r.values[size_t(2 * y) * NW];
			for (int x = 0; x < W; ++x)
				n[2 * x] = o[x];
			for (int x = 1; x + 2 < W; ++x)
				n[2 * x + 1] = kernel(o[x - 1], o[x], o[x + 1], o[x + 2]);
			if (wrap) {
				n[1] = kernel(o[W - 1], o[0], o[1], o[2]);
				n[2 * W - 3] = kernel(o[W - 3], o[W - 2], o[W - 1], o[0]);
				n[2 * W - 1] = kernel(o[W - 2], o[W - 1], o[0], o[1]);
			} else {
				// The missing outer neighbour repeats the border value.
				n[1] = kernel(o[0], o[0], o[1], o[2]);
				n[2 * W - 3] = kernel(o[W - 3], o[W - 2], o[W - 1], o[W - 1]);
			}
		}
		// Then every column of the result (odd ones included: a tensor product).
		for (int c = 0; c < NW; ++c) {
			auto v = [&](int row) -> T& { return r.values[size_t(row) * NW + c]; };
			for (int k = 0; k + 4 <= H; ++k)
				v(2 * k + 3) = kernel(v(2 * k), v(2 * k + 2), v(2 * k + 4), v(2 * k + 6));
			if (wrap) {
				v(1) = kernel(v(2 * H - 2), v(0), v(2), v(4));
				v(2 * H - 3) = kernel(v(2 * H - 6), v(2 * H - 4), v(2 * H - 2), v(0));
				v(2 * H - 1) = kernel(v(2 * H - 4), v(2 * H - 2), v(0), v(2));
			} else {
				v(1) = kernel(v(0), v(0), v(2), v(4));
				v(2 * H - 3) = kernel(v(2 * H - 6), v(2 * H - 4), v(2 * H - 2), v(2 * H - 2));
			}
		}
		return r;
	}

	/// Adds other's values shifted by offset; other's width and height must be powers of
	/// two, the offset wraps around it. other may be smaller or larger than this grid.
	bivector& add_shifted(const bivector& other, const vector2t<int>& offset)
	{
		const int mx = other.size.x - 1, my = other.size.y - 1;
		for (int y = 0; y < size.y; ++y)
			for (int x = 0; x < size.x; ++x)
				values[size_t(y) * size.x + x] += other.at((x + offset.x) & mx, (y + offset.y) & my);
		return *this;
	}

	/// Adds scale * u to every value, u normal with standard deviation 1/pi cut off at +-1
	/// (rejection sampling, two draws per attempt).
	bivector& add_gauss_noise(const float& scale, random_generator& gen)
	{
		for (T& v : values) {
			for (;;) {
				const double u = 2.0 * gen.rndf() - 1.0;
				const double r2 = gen.rndf();
				const double pu = std::numbers::pi * u;
				if (r2 > std::exp(-pu * pu / 2.0))
					continue;
				v += T(float(u * scale));
				break;
			}
		}
		return *this;
	}

private:
	vector2t<int> size;
	std::vector<T> values;

	static size_t checked_count(const vector2t<int>& sz)
	{
		if (sz.x < 0 || sz.y < 0)
			throw std::invalid_argument("bivector: negative size");
		return size_t(sz.x) * size_t(sz.y);
	}

	// -a/16 + 9b/16 + 9c/16 - d/16, b and c the neighbours the new value lies between.
	static T kernel(T a, T b, T c, T d)
	{
		return T(a * (-0.0625) + b * 0.5625 + c * 0.5625 + d * (-0.0625));
	}

	size_t index(int x, int y) const
	{
		if (x < 0 || y < 0 || x >= size.x || y >= size.y) {
			std::ostringstream msg;
			msg << "bivector::at x=" << x << " y=" << y;
			throw std::out_of_range(msg.str());
		}
		return size_t(y) * size.x + x;
	}

	size_t index(const vector2t<int>& p) const
	{
		if (p.x < 0 || p.y < 0 || p.x >= size.x || p.y >= size.y) {
			std::ostringstream msg;
			msg << "bivector::at " << p;
			throw std::out_of_range(msg.str());
		}
		return size_t(p.y) * size.x + p.x;
	}
};
