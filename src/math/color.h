// Colours: `color` with 8-bit components (widgets, fonts, map symbols, materials) and
// `colorf` with float components (lights, sky and water, shader uniforms). Both hold r, g,
// b, a in this order; full intensity and opacity is 255 or 1.0.
#pragma once

#include <concepts>
#include <cstdint>

class colorf;

class color
{
public:
	std::uint8_t r, g, b, a;

	/// Opaque black.
	constexpr color() : r(0), g(0), b(0), a(255) {}
	constexpr color(std::uint8_t r_, std::uint8_t g_, std::uint8_t b_, std::uint8_t a_ = 255)
		: r(r_), g(g_), b(b_), a(a_) {}
	/// Each float component times 255, truncated toward zero; components outside [0, 1]
	/// (bright HDR light colours) are clamped rather than wrapped.
	constexpr explicit color(const colorf& c);
	/// From float components (1.0 = full), converted as from a colorf. Only floating-point
	/// arguments choose this form: without it, color(1.0f, 0.5f, 0.0f) would silently
	/// become the bytes (1, 0, 0).
	template <std::floating_point R, std::floating_point G, std::floating_point B,
		  std::floating_point A = float>
	constexpr color(R r_, G g_, B b_, A a_ = A(1))
		: r(to_byte(float(r_))), g(to_byte(float(g_))), b(to_byte(float(b_))), a(to_byte(float(a_)))
	{
	}

	static constexpr color white() { return color(255, 255, 255); }
	static constexpr color black() { return color(0, 0, 0); }
	/// The mix (1 - t)*c1 + t*c2 of two colours, t in [0, 1].
	static constexpr color lerp(const color& c1, const color& c2, float t)
	{
		return color(mix(c1.r, c2.r, t), mix(c1.g, c2.g, t), mix(c1.b, c2.b, t), mix(c1.a, c2.a, t));
	}

	/// The colour as one 32-bit word, r in the lowest byte.
	constexpr std::uint32_t to_uint32() const
	{
		return std::uint32_t(r) | (std::uint32_t(g) << 8) | (std::uint32_t(b) << 16) | (std::uint32_t(a) << 24);
	}
	static constexpr color from_uint32(std::uint32_t v)
	{
		return color(std::uint8_t(v), std::uint8_t(v >> 8), std::uint8_t(v >> 16), std::uint8_t(v >> 24));
	}
	constexpr bool operator==(const color& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
	constexpr bool operator!=(const color& o) const { return !(*this == o); }

	/// glColor4ub(r, g, b, a): sets the current OpenGL colour.
	void set_gl_color() const;

private:
	static constexpr std::uint8_t to_byte(float f)
	{
		// The negated test also sends NaN to 0.
		return !(f > 0.0f) ? 0 : (f >= 1.0f ? 255 : std::uint8_t(f * 255.0f));
	}
	static constexpr std::uint8_t mix(std::uint8_t x, std::uint8_t y, float t)
	{
		return std::uint8_t(float(x) * (1.0f - t) + float(y) * t);
	}
};

class colorf
{
public:
	float r, g, b, a;

	/// Opaque black.
	constexpr colorf() : r(0), g(0), b(0), a(1) {}
	constexpr colorf(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
	/// Each component divided by 255.
	constexpr colorf(const color& c) : r(c.r / 255.0f), g(c.g / 255.0f), b(c.b / 255.0f), a(c.a / 255.0f) {}

	constexpr colorf operator+(const colorf& o) const { return colorf(r + o.r, g + o.g, b + o.b, a + o.a); }
	constexpr colorf operator-(const colorf& o) const { return colorf(r - o.r, g - o.g, b - o.b, a - o.a); }
	constexpr colorf operator*(float s) const { return colorf(r * s, g * s, b * s, a * s); }
	/// Component-wise product (modulation).
	constexpr colorf operator*(const colorf& o) const { return colorf(r * o.r, g * o.g, b * o.b, a * o.a); }
	constexpr bool operator==(const colorf& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
	constexpr bool operator!=(const colorf& o) const { return !(*this == o); }
	/// The mix (1 - t)*c1 + t*c2.
	static constexpr colorf lerp(const colorf& c1, const colorf& c2, float t) { return c1 * (1.0f - t) + c2 * t; }

	/// The components in order, for glColor4fv and shader uniforms.
	const float* data() const { return &r; }
	/// glColor4f(r, g, b, a): sets the current OpenGL colour.
	void set_gl_color() const;
};

constexpr color::color(const colorf& c)
	: r(to_byte(c.r)), g(to_byte(c.g)), b(to_byte(c.b)), a(to_byte(c.a))
{
}

static_assert(sizeof(color) == 4, "color packs into 4 bytes");
static_assert(sizeof(colorf) == 4 * sizeof(float), "colorf is four consecutive floats");
