// Reading DDS files: header checks, the mipmap chain size and refused short or inconsistent
// files. Reading touches no OpenGL, so no context is needed.
#include "render/texture.h"

#include "picture_fixture.h"

#include <gtest/gtest.h>

using namespace picture_fixture;

namespace {

// A texture without GL object, only to reach load_dds.
class dds_reader : public texture
{
public:
	dds_reader() = default;
};

std::string load_message(const std::string& path)
{
	dds_reader r;
	texture::dds_data dd;
	try {
		r.load_dds(path, dd);
	} catch (const texture::texerror& e) {
		return std::string("texerror instead of error: ") + e.what();
	} catch (const error& e) {
		return e.what();
	}
	return "no exception";
}

std::vector<uint8_t> dds_file(const char* fourcc, uint32_t w, uint32_t h, uint32_t linear, uint32_t mips,
			      size_t data_bytes)
{
	std::vector<uint8_t> f = dds_header(fourcc, w, h, linear, mips);
	for (size_t k = 0; k < data_bytes; ++k)
		f.push_back(uint8_t(k * 7 + 3));
	return f;
}

} // namespace

TEST(dds, reads_exactly_the_mipmap_chain)
{
	scratch_folder d;
	struct row
	{
		const char* fourcc;
		uint32_t w, h, linear, mips;
		size_t chain; // bytes of all levels
		int format;
		int components;
	};
	const row rows[] = {
		// 256 x 256 DXT1: 32768 + 8192 + 2048 + 512 + 128 + 32 + 8 + 8 + 8
		{"DXT1", 256, 256, 32768, 9, 43704, GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, 3},
		{"DXT1", 256, 256, 32768, 1, 32768, GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, 3},
		// A count of 0 means level 0 alone.
		{"DXT1", 256, 256, 32768, 0, 32768, GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, 3},
		// 256 x 128 DXT5: 32768 + 8192 + 2048 + 512 + 128 + 32 + 16 + 16 + 16
		{"DXT5", 256, 128, 32768, 9, 43728, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, 4},
		{"DXT3", 8, 8, 64, 4, 64 + 16 + 16 + 16, GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, 4},
		// Not a power of two: 100 x 60 is 25 x 15 blocks.
		{"DXT1", 100, 60, 3000, 1, 3000, GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, 3},
	};
	for (const row& r : rows) {
		SCOPED_TRACE(std::string(r.fourcc) + " " + std::to_string(r.w) + "x" + std::to_string(r.h) + " levels "
			     + std::to_string(r.mips));
		// Bytes after the chain belong to no level and are left alone.
		write_bytes(d.path("t.dds"), dds_file(r.fourcc, r.w, r.h, r.linear, r.mips, r.chain + 100));
		dds_reader reader;
		texture::dds_data dd;
		reader.load_dds(d.path("t.dds"), dd);
		EXPECT_EQ(dd.width, r.w);
		EXPECT_EQ(dd.height, r.h);
		EXPECT_EQ(dd.format, r.format);
		EXPECT_EQ(dd.components, r.components);
		EXPECT_EQ(dd.num_mipmaps, r.mips == 0 ? 1u : r.mips);
		ASSERT_EQ(dd.pixels.size(), r.chain);
		EXPECT_EQ(dd.pixels.front(), 3);
		EXPECT_EQ(dd.pixels.back(), uint8_t((r.chain - 1) * 7 + 3));
	}
}

TEST(dds, refuses_bad_files_naming_them)
{
	scratch_folder d;
	const std::string name = d.path("bad.dds");
	std::vector<uint8_t> wrong_magic = dds_file("DXT1", 4, 4, 8, 1, 8);
	wrong_magic[3] = 'X';
	std::vector<uint8_t> cut_header = dds_header("DXT1", 4, 4, 8, 1);
	cut_header.resize(100);
	struct row
	{
		const char* what;
		std::vector<uint8_t> bytes;
		std::string message;
	};
	const row rows[] = {
		{"magic DDS without the blank", wrong_magic, "not a valid .dds file: "},
		{"shorter than the header", cut_header, "not a valid .dds file: "},
		{"DXT2", dds_file("DXT2", 4, 4, 16, 1, 16), "no supported compression type on file: "},
		{"uncompressed", dds_file("\0\0\0\0", 4, 4, 64, 1, 64), "no supported compression type on file: "},
		{"linear size 0", dds_file("DXT5", 4, 4, 0, 1, 16), "linear size in dds file is 0: "},
		// The chain of a 256 x 256 DXT1 file is 43704 bytes; 43703 is one short.
		{"one byte short", dds_file("DXT1", 256, 256, 32768, 9, 43703),
		 "dds file is shorter than its mipmap levels: "},
		{"level 0 short", dds_file("DXT5", 64, 64, 4096, 1, 4000), "dds file is shorter than its mipmap levels: "},
		{"header only", dds_file("DXT1", 64, 64, 2048, 1, 0), "dds file is shorter than its mipmap levels: "},
		// A 4 x 4 picture has 3 levels at most.
		{"more levels than the size has", dds_file("DXT1", 4, 4, 8, 4, 64),
		 "mipmap count in dds file exceeds the levels of its size: "},
		{"linear size below level 0", dds_file("DXT1", 64, 64, 1024, 1, 2048),
		 "linear size in dds file is smaller than its first level: "},
		{"width 0", dds_file("DXT1", 0, 4, 8, 1, 8), "width or height in dds file is 0: "},
		// A forged size must be refused by the length check, not by a huge allocation.
		{"forged size", dds_file("DXT1", 0x10000, 0x8000, 0x40000000, 17, 64),
		 "dds file is shorter than its mipmap levels: "},
	};
	for (const row& r : rows) {
		SCOPED_TRACE(r.what);
		write_bytes(name, r.bytes);
		EXPECT_EQ(load_message(name), "Ovix error: " + r.message + name);
	}
	EXPECT_EQ(load_message(d.path("absent.dds")),
		  "Ovix error: couldn't find, or failed to load " + d.path("absent.dds"));
}
