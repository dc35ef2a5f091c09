/*
 * Checks obitstream and ibitstream: values written with a bit count are packed most significant
 * bit first, last_write pads the final byte with zeros and flushes it, lengths beyond the value's
 * type are refused, and a reader gives back the same values and reports when the data run out.
 */
#include "foundation/bitstream.h"

#include <gtest/gtest.h>

#include <sstream>
#include <utility>
#include <vector>

namespace {

// Writes each (value, bit count) pair through a bit writer over a string stream and returns the
// bytes once last_write has flushed the partly filled last byte.
std::string bytes_of(const std::vector<std::pair<unsigned short, unsigned char>>& writes, long size = 16)
{
	std::ostringstream out;
	obitstream bits(&out, size);
	for (const auto& [value, n] : writes)
		EXPECT_TRUE(bits.write(value, n));
	bits.last_write();
	return out.str();
}

TEST(bitstream, packs_most_significant_bit_first)
{
	EXPECT_EQ(bytes_of({{0b101, 3}, {0b00001, 5}}), "\xA1");
	// 4 + 8 bits make 12, so the second byte carries four zero bits of padding: 1111 0000 0000
	// 0000.
	EXPECT_EQ(bytes_of({{0xF, 4}, {0x00, 8}}), std::string("\xF0\x00", 2));
	EXPECT_EQ(bytes_of({{0x1234, 16}}), "\x12\x34");
	// Bits above n are ignored.
	EXPECT_EQ(bytes_of({{0xFF, 1}, {0, 7}}), "\x80");
}

TEST(bitstream, lengths_out_of_range_write_nothing)
{
	std::ostringstream out;
	obitstream bits(&out, 16);
	EXPECT_FALSE(bits.write((unsigned char)0xFF, 0));
	EXPECT_FALSE(bits.write((unsigned char)0xFF, 9));
	EXPECT_FALSE(bits.write((unsigned short)0xFF, 17));
	EXPECT_TRUE(bits.write((unsigned char)0b1, 1));
	bits.last_write();
	EXPECT_EQ(out.str(), "\x80");
}

TEST(bitstream, round_trip_through_small_buffers)
{
	// Lengths 1..16 in turn with varied values, through 4-byte buffers that flush and refill
	// many times, values straddling byte borders throughout.
	std::vector<std::pair<unsigned short, unsigned char>> seq;
	unsigned seed = 7;
	for (int i = 0; i < 2000; ++i) {
		// A fixed seed keeps the sequence, and any failing index, the same on every run.
		seed = seed * 1103515245u + 12345u;
		auto n = static_cast<unsigned char>(i % 16 + 1);
		seq.emplace_back(static_cast<unsigned short>((seed >> 8) & ((1u << n) - 1)), n);
	}
	std::ostringstream out;
	obitstream w(&out, 4);
	for (const auto& [value, n] : seq)
		ASSERT_TRUE(w.write(value, n));
	w.last_write();

	std::istringstream in(out.str());
	ibitstream r(&in, 4);
	for (size_t i = 0; i < seq.size(); ++i)
		ASSERT_EQ(r.read(seq[i].second), seq[i].first) << "value " << i;
	// 2000 values cycle 125 times through lengths 1..16, 136 bits per cycle, 17000 bits or exactly
	// 2125 bytes, so no padding follows; lengths 0 and 17 read nothing and give 0.
	EXPECT_EQ(r.read_byte(0), 0);
	EXPECT_EQ(r.read(17), 0);
}

TEST(bitstream, reading_past_the_data_is_reported)
{
	std::istringstream in(std::string("\xA5\x0F", 2));
	ibitstream r(&in, 4);
	EXPECT_EQ(r.read(12), 0xA50);
	EXPECT_FALSE(r.at_end());
	EXPECT_EQ(r.read_byte(4), 0xF);
	EXPECT_TRUE(r.at_end());
	EXPECT_THROW(r.read_byte(1), std::ios_base::failure);

	std::istringstream empty;
	ibitstream e(&empty, 8);
	EXPECT_TRUE(e.at_end());
	EXPECT_THROW(e.read(3), std::ios_base::failure);
}

}
