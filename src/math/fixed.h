// Signed 16.16 fixed-point number (1.0 = 65536), the interpolation arithmetic of the
// Perlin noise generator.
#pragma once

#include <cstdint>

class fixed32
{
public:
	constexpr fixed32() : raw(0) {}
	constexpr explicit fixed32(int i) : raw(std::int32_t(std::uint32_t(i) << 16)) {}
	constexpr explicit fixed32(double d) : raw(std::int32_t(d * 65536.0)) {}
	static constexpr fixed32 from_raw(std::int32_t r)
	{
		fixed32 f;
		f.raw = r;
		return f;
	}
	static constexpr fixed32 one() { return from_raw(65536); }

	constexpr fixed32 operator+(const fixed32& o) const { return from_raw(std::int32_t(std::uint32_t(raw) + std::uint32_t(o.raw))); }
	constexpr fixed32 operator-(const fixed32& o) const { return from_raw(std::int32_t(std::uint32_t(raw) - std::uint32_t(o.raw))); }
	/// (a*b) >> 16 through a 64-bit product.
	constexpr fixed32 operator*(const fixed32& o) const { return from_raw(std::int32_t((std::int64_t(raw) * o.raw) >> 16)); }
	fixed32& operator+=(const fixed32& o) { return *this = *this + o; }
	fixed32& operator-=(const fixed32& o) { return *this = *this - o; }
	fixed32& operator*=(const fixed32& o) { return *this = *this * o; }
	constexpr bool operator==(const fixed32& o) const { return raw == o.raw; }
	constexpr bool operator!=(const fixed32& o) const { return raw != o.raw; }
	constexpr bool operator<(const fixed32& o) const { return raw < o.raw; }

	/// Integer part, raw >> 16: rounds toward minus infinity (-0.5 gives -1).
	constexpr std::int32_t intpart() const { return raw >> 16; }
	/// Fraction raw & 0xFFFF, a 16-bit interpolation weight w (the other side is 65536 - w).
	constexpr std::int32_t frac() const { return raw & 0xFFFF; }
	constexpr std::int32_t value() const { return raw; }
	constexpr double to_double() const { return raw / 65536.0; }
	constexpr float to_float() const { return float(raw) / 65536.0f; }

private:
	std::int32_t raw;
};
