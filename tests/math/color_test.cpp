/*
 * Checks the conversions between byte colors and float colors, the packed 32-bit form, and fixed32
 * arithmetic with 16 fraction bits, where raw 65536 is 1.0. Float to byte scales by 255 and
 * truncates, and clamps out-of-range and NaN input. Byte to float divides by 255, so every byte
 * survives the round trip.
 */
#include "math/color.h"
#include "math/fixed.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

TEST(color, float_to_byte_truncates)
{
	EXPECT_EQ(color(colorf(1, 0.5f, 0, 1)), color(255, 127, 0, 255));
	// 0.999 * 255 = 254.7 gives 254, 0.004 * 255 = 1.02 gives 1, and alpha 0.5 gives 127.5, cut to
	// 127.
	EXPECT_EQ(color(colorf(0.999f, 0.004f, 0.2f, 0.5f)), color(254, 1, 51, 127));
	// Float components directly, float or double, alpha opaque when left out; byte
	// arguments keep meaning bytes.
	EXPECT_EQ(color(1.0f, 0.5f, 0.0f, 1.0f), color(255, 127, 0, 255));
	EXPECT_EQ(color(1.0, 0.5f, 0.0), color(255, 127, 0, 255));
	EXPECT_EQ(color(0.999f, 0.004f, 0.2f, 0.5f), color(colorf(0.999f, 0.004f, 0.2f, 0.5f)));
	EXPECT_EQ(color(1, 2, 3).a, 255);
	EXPECT_EQ(color(1, 2, 3, 4).r, 1);
}

TEST(color, byte_to_float_divides_by_255)
{
	const colorf f(color(255, 128, 0, 255));
	EXPECT_EQ(f.r, 1.0f);
	EXPECT_EQ(f.g, 128 / 255.0f);
	EXPECT_EQ(f.b, 0.0f);
	EXPECT_EQ(f.a, 1.0f);
	// Every byte survives the round trip.
	for (int v = 0; v <= 255; ++v) {
		const std::uint8_t b = std::uint8_t(v);
		EXPECT_EQ(color(colorf(color(b, b, b, b))).r, b) << v;
	}
}

TEST(color, out_of_range_floats_clamp)
{
	// NaN maps to 0, as a negative value does.
	EXPECT_EQ(color(colorf(1.7f, -0.3f, std::numeric_limits<float>::quiet_NaN(), 1e30f)), color(255, 0, 0, 255));
}

TEST(color, packs_red_into_lowest_byte)
{
	EXPECT_EQ(color(0x11, 0x22, 0x33, 0x44).to_uint32(), 0x44332211u);
	EXPECT_EQ(color::from_uint32(0x44332211u), color(0x11, 0x22, 0x33, 0x44));
	const color c(1, 2, 3, 4);
	// In memory the bytes run r, g, b, a, so offset 2 holds blue.
	EXPECT_EQ(reinterpret_cast<const std::uint8_t*>(&c)[2], 3);
}

TEST(fixed32, product_integer_part_and_fraction)
{
	const fixed32 a = fixed32::from_raw(3 * 32768), b = fixed32::from_raw(-2 * 65536);
	EXPECT_EQ((a * b).value(), -3 * 65536);
	const fixed32 h = fixed32::from_raw(-32768);
	// intpart rounds down, so -0.5 splits into -1 plus 32768/65536.
	EXPECT_EQ(h.intpart(), -1);
	EXPECT_EQ(h.frac(), 32768);
	EXPECT_EQ((a + b).value(), -32768);
	EXPECT_EQ((a - b).value(), 3 * 32768 + 2 * 65536);
	EXPECT_EQ(fixed32(1.5).value(), 3 * 32768);
	EXPECT_EQ(fixed32(-3).value(), -3 * 65536);
	EXPECT_EQ(fixed32::from_raw(5 * 65536 + 123).intpart(), 5);
	EXPECT_EQ(fixed32::from_raw(5 * 65536 + 123).frac(), 123);
	// The 64-bit intermediate keeps large products exact.
	EXPECT_EQ((fixed32(200) * fixed32(100)).value(), 20000 * 65536);
}

}
