// Square grid stored in Morton (Z) order: consecutive values follow the Z curve with x as
// the lowest bit. Terrain height tiles arrive from their files in this order.
#pragma once

#include <cstdint>
#include <sstream>
#include <stdexcept>
#include <utility>
#include <vector>

#include "math/vector2.h"

template <class T>
class morton_bivector
{
public:
	/// A side x side grid of zeros; side must be a power of two of at most 256 (the index
	/// tables spread 8 bits of each coordinate).
	explicit morton_bivector(int side = 0) : n(side)
	{
		if (side < 0 || side > max_side || (side & (side - 1)) != 0)
			throw std::invalid_argument("morton_bivector: side must be a power of two up to 256");
		build_tables();
		values.assign(size_t(n) * size_t(n), T(0));
	}

	morton_bivector(const morton_bivector& o) : n(o.n)
	{
		build_tables();
		values.resize(size_t(n) * size_t(n));
		for (int y = 0; y < n; ++y)
			for (int x = 0; x < n; ++x)
				at(x, y) = o.at(x, y);
	}

	morton_bivector& operator=(const morton_bivector& o)
	{
		if (this != &o) {
			n = o.n;
			xtable = o.xtable;
			ytable = o.ytable;
			values = o.values;
		}
		return *this;
	}

	/// A moved-from grid has side 0, so its side never promises tables or values it lost.
	morton_bivector(morton_bivector&& o) noexcept
		: xtable(std::move(o.xtable)), ytable(std::move(o.ytable)), n(o.n), values(std::move(o.values))
	{
		o.clear();
	}
	morton_bivector& operator=(morton_bivector&& o) noexcept
	{
		if (this != &o) {
			xtable = std::move(o.xtable);
			ytable = std::move(o.ytable);
			n = o.n;
			values = std::move(o.values);
			o.clear();
		}
		return *this;
	}

	int get_size() const { return n; }
	/// The values in storage (Z) order; the tile reader fills them directly.
	std::vector<T>& data() { return values; }
	const std::vector<T>& data() const { return values; }

	/// Storage index of value (x, y); no range check.
	uint32_t index(int x, int y) const { return xtable[x] + ytable[y]; }

	T& at(int x, int y) { return values[checked(x, y)]; }
	const T& at(int x, int y) const { return values[checked(x, y)]; }
	T& at(const vector2t<int>& p) { return values[checked(p)]; }
	const T& at(const vector2t<int>& p) const { return values[checked(p)]; }

private:
	static constexpr int max_side = 256;

	std::vector<uint32_t> xtable; ///< bits of x spread to the even bit positions
	std::vector<uint32_t> ytable; ///< bits of y spread to the odd bit positions
	int n = 0;
	std::vector<T> values;

	void clear() noexcept
	{
		n = 0;
		xtable.clear();
		ytable.clear();
		values.clear();
	}

	void build_tables()
	{
		xtable.assign(size_t(n), 0);
		ytable.assign(size_t(n), 0);
		// An increment under a bit mask: the carry skips the bits of the other coordinate.
		for (int u = 1; u < n; ++u) {
			xtable[u] = ((xtable[u - 1] | 0xAAAAu) + 1) & 0x5555u;
			ytable[u] = ((ytable[u - 1] | 0x5555u) + 1) & 0xAAAAu;
		}
	}

	uint32_t checked(int x, int y) const
	{
		if (x < 0 || y < 0 || x >= n || y >= n) {
			std::ostringstream msg;
			msg << "morton_bivector::at x=" << x << " y=" << y;
			throw std::out_of_range(msg.str());
		}
		return index(x, y);
	}

	uint32_t checked(const vector2t<int>& p) const
	{
		if (p.x < 0 || p.y < 0 || p.x >= n || p.y >= n) {
			std::ostringstream msg;
			msg << "morton_bivector::at " << p;
			throw std::out_of_range(msg.str());
		}
		return index(p.x, p.y);
	}
};
