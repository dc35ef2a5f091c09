/*
 * Checks the bzip2 stream buffer against data made by the bzip2 library itself and by the buffer's
 * own compressing side. Whole tiles must decode byte for byte in normal and small-memory mode,
 * putback must keep bytes across a refill, and empty, truncated, corrupt, foreign or unreadable
 * input must end in an exception instead of short or wrong data. bzip_failure carries the
 * library's code and gives its name from what(), also when caught as its std::ios_base::failure
 * base.
 */
#include "foundation/bzip.h"

#include <gtest/gtest.h>

#include <bzlib.h>

#include <cmath>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A terrain tile's worth of bytes: 256 x 256 heights of 16 bits, smooth with some noise.
std::string make_tile()
{
	const unsigned n = 256;
	// 2 bytes per height, stored low byte first.
	std::string tile(2 * n * n, '\0');
	std::uint32_t seed = 12345;
	for (unsigned i = 0; i < n * n; ++i) {
		seed = seed * 1664525u + 1013904223u;
		// A sine and cosine surface plus 0..15 from the generator's top 4 bits, so the data
		// compress well without being plain repeats.
		double h = 400.0 * std::sin(i % n * 0.05) * std::cos(i / n * 0.03) + double(seed >> 28);
		auto v = static_cast<std::int16_t>(h);
		tile[2 * i] = char(v & 0xFF);
		tile[2 * i + 1] = char((v >> 8) & 0xFF);
	}
	return tile;
}

// bzip2 data made by the library's one-shot call, independent of the stream buffer.
std::string compress_with_library(const std::string& data)
{
	// Room beyond the input size so that even data that grow when compressed fit in one call.
	std::vector<char> out(data.size() + data.size() / 100 + 700);
	unsigned len = unsigned(out.size());
	// Block size 9, the largest, verbosity 0 and work factor 0, which selects the library's
	// default.
	int r = BZ2_bzBuffToBuffCompress(out.data(), &len, const_cast<char*>(data.data()),
					 unsigned(data.size()), 9, 0, 0);
	EXPECT_EQ(r, BZ_OK);
	return std::string(out.data(), len);
}

// bzip2 data made by the compressing stream buffer.
std::string compress_with_streambuf(const std::string& data)
{
	std::ostringstream target;
	bzip_streambuf buf(&target, 9, 0, 1000);
	std::ostream os(&buf);
	os.write(data.data(), std::streamsize(data.size()));
	// Called before reading target, so the returned bytes include what finishing the stream
	// writes.
	buf.finish();
	return target.str();
}

TEST(bzip, failure_names_its_code)
{
	const struct {
		int code;
		const char* name;
	} cases[] = {
		{-9, "BZ_CONFIG_ERROR"}, {-8, "BZ_OUTBUFF_FULL"}, {-7, "BZ_UNEXPECTED_EOF"},
		{-6, "BZ_IO_ERROR"}, {-5, "BZ_DATA_ERROR_MAGIC"}, {-4, "BZ_DATA_ERROR"},
		{-3, "BZ_MEM_ERROR"}, {-2, "BZ_PARAM_ERROR"}, {-1, "BZ_SEQUENCE_ERROR"},
		{4, "BZ_UNKNOWN_ERROR"}, {-10, "BZ_UNKNOWN_ERROR"},
	};
	// Codes 4 and -10 lie outside the library's error codes and both must name BZ_UNKNOWN_ERROR.
	for (const auto& c : cases) {
		bzip_failure f(c.code);
		EXPECT_STREQ(f.what(), c.name);
		EXPECT_EQ(f.bzerror, c.code);
		const std::ios_base::failure& base = f;
		EXPECT_STREQ(base.what(), c.name);
	}
}

TEST(bzip, short_stream_reads_back_then_refill_past_end_is_sequence_error)
{
	std::istringstream src(compress_with_library("abc"));
	// 256-byte fills with 8 bytes kept for putback, as the putback test shows; the last argument
	// is 0 here and 1 in the small-memory test.
	bzip_streambuf buf(&src, 256, 8, 0);
	std::istream is(&buf);
	char got[3] = {};
	is.read(got, 3);
	ASSERT_EQ(is.gcount(), 3);
	EXPECT_EQ(std::string(got, 3), "abc");
	// The first refill after the data meets the stream's end, the next is out of sequence.
	EXPECT_EQ(is.get(), std::char_traits<char>::eof());
	is.clear();
	// An istream turns an exception from its buffer into badbit and rethrows it only when badbit
	// is in its exception mask; without this line the bzip_failure would not reach the catch.
	is.exceptions(std::ios::badbit);
	try {
		is.get();
		ADD_FAILURE() << "no failure on a read past the end";
	} catch (const bzip_failure& f) {
		EXPECT_STREQ(f.what(), "BZ_SEQUENCE_ERROR");
	}
	buf.finish();
}

TEST(bzip, tile_round_trip_fills_the_whole_buffer)
{
	const std::string tile = make_tile();
	for (const std::string& packed : {compress_with_library(tile), compress_with_streambuf(tile)}) {
		std::istringstream src(packed);
		bzip_istream is(&src, 256, 8, 0);
		std::string back(tile.size(), '\0');
		is.read(back.data(), std::streamsize(back.size()));
		EXPECT_EQ(is.gcount(), std::streamsize(tile.size()));
		EXPECT_TRUE(back == tile);
		is.finish();
		is.finish();	// the second call does nothing
	}
}

TEST(bzip, small_memory_mode_decodes_the_same)
{
	const std::string tile = make_tile();
	std::istringstream src(compress_with_library(tile));
	bzip_istream is(&src, 256, 8, 1);
	std::string back(tile.size(), '\0');
	is.read(back.data(), std::streamsize(back.size()));
	EXPECT_TRUE(back == tile);
}

TEST(bzip, putback_reaches_bytes_of_the_previous_fill)
{
	const std::string tile = make_tile();
	std::istringstream src(compress_with_library(tile));
	bzip_streambuf buf(&src, 256, 8, 0);
	std::istream is(&buf);
	// The first fill holds 256 + 8 bytes; reading them all and one more forces a refill.
	std::string head(265, '\0');
	// 265 is the 264 bytes of the first fill plus one that needs a refill. The refill keeps bytes
	// 256..263 as putback space, so 9 ungets reach back to byte 256.
	is.read(head.data(), 265);
	ASSERT_EQ(head, tile.substr(0, 265));
	for (int i = 0; i < 9; ++i)
		ASSERT_TRUE(is.unget()) << "putback " << i;
	EXPECT_EQ(is.get(), (unsigned char)tile[256]);
	is.unget();
	// After the get and unget the position is byte 256 again; one more step would need byte 255,
	// which the refill did not keep.
	EXPECT_FALSE(is.unget()) << "more than 8 bytes before the refill were kept";
	buf.finish();
}

TEST(bzip, not_bzip2_data_is_magic_error)
{
	std::istringstream src(std::string(1000, 'x'));
	bzip_istream is(&src);
	char c[10];
	try {
		is.read(c, 10);
		ADD_FAILURE();
	} catch (const bzip_failure& f) {
		EXPECT_STREQ(f.what(), "BZ_DATA_ERROR_MAGIC");
	}
}

TEST(bzip, truncated_stream_fails_instead_of_hanging)
{
	const std::string tile = make_tile();
	const std::string packed = compress_with_library(tile);
	// From no bytes at all and a cut inside the header to one byte short; each must end in
	// BZ_UNEXPECTED_EOF instead of waiting for input or returning a short read.
	for (size_t keep : {size_t(0), size_t(2), size_t(20), packed.size() / 2, packed.size() - 1}) {
		std::istringstream src(packed.substr(0, keep));
		bzip_istream is(&src, 256, 8, 0);
		std::string back(tile.size(), '\0');
		try {
			is.read(back.data(), std::streamsize(back.size()));
			ADD_FAILURE() << "kept " << keep << " bytes, read " << is.gcount();
		} catch (const bzip_failure& f) {
			EXPECT_STREQ(f.what(), "BZ_UNEXPECTED_EOF") << "kept " << keep;
		}
	}
}

TEST(bzip, corrupt_stream_fails)
{
	const std::string tile = make_tile();
	const std::string packed = compress_with_library(tile);
	for (size_t at : {size_t(1), size_t(5), size_t(40), packed.size() / 3, packed.size() / 2,
			  packed.size() * 9 / 10}) {
		std::string bad = packed;
		bad[at] = char(bad[at] ^ 0x5A);
		std::istringstream src(bad);
		bzip_istream is(&src, 256, 8, 0);
		// One byte more than the tile is asked for, so the read goes on to the stream's end even
		// when the damage lies past the last decoded byte.
		std::string back(tile.size() + 1, '\0');
		EXPECT_THROW(is.read(back.data(), std::streamsize(back.size())), bzip_failure) << "at " << at;
	}
}

TEST(bzip, unreadable_source_is_read_error)
{
	struct broken : std::streambuf {
		// The source fails with a plain exception from underflow, not with end of data.
		int_type underflow() override { throw std::runtime_error("disk gone"); }
	} broken_buf;
	std::istream src(&broken_buf);
	bzip_istream is(&src);
	char c[4];
	try {
		is.read(c, 4);
		ADD_FAILURE();
	} catch (const bzip_failure&) {
		ADD_FAILURE() << "a read error is not a bzip2 fault";
	} catch (const std::ios_base::failure& f) {
		EXPECT_NE(std::string(f.what()).find("read error"), std::string::npos) << f.what();
	}
}

}
