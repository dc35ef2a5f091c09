// Any bytes as the description of a height map picture ("ovix-map" with "topology"), read with
// a small greyscale picture and eight colour pictures; heights and colours of a patch at
// the picture's corner are then made at every detail.
#include "fuzz_support.h"

#include "foundation/datadirs.h"
#include "land/height_generator_map.h"

#include <stdexcept>
#include <zlib.h>

namespace {

void put_be32(std::string& s, uint32_t v)
{
	for (int shift = 24; shift >= 0; shift -= 8)
		s += char((v >> shift) & 0xFF);
}

void put_chunk(std::string& png, const char* type, const std::string& body)
{
	put_be32(png, uint32_t(body.size()));
	const std::string typed = type + body;
	png += typed;
	put_be32(png, uint32_t(crc32(0, reinterpret_cast<const Bytef*>(typed.data()), uInt(typed.size()))));
}

// A PNG of w x h pixels: paletted with 256 greys (colour type 3) or RGB (type 2).
std::string make_png(unsigned w, unsigned h, bool paletted)
{
	std::string raw;
	for (unsigned y = 0; y < h; ++y) {
		raw += '\0';
		for (unsigned x = 0; x < w * (paletted ? 1 : 3); ++x)
			raw += char((x * 37 + y * 11) & 0xFF);
	}
	std::string packed(compressBound(uLong(raw.size())), '\0');
	uLongf packed_size = uLongf(packed.size());
	compress(reinterpret_cast<Bytef*>(packed.data()), &packed_size, reinterpret_cast<const Bytef*>(raw.data()),
		 uLong(raw.size()));
	packed.resize(packed_size);
	std::string header;
	put_be32(header, w);
	put_be32(header, h);
	header += std::string{8, char(paletted ? 3 : 2), 0, 0, 0};
	std::string png = "\x89PNG\r\n\x1a\n";
	put_chunk(png, "IHDR", header);
	if (paletted) {
		std::string palette;
		for (int i = 0; i < 256; ++i)
			palette += std::string(3, char(i));
		put_chunk(png, "PLTE", palette);
	}
	put_chunk(png, "IDAT", packed);
	put_chunk(png, "IEND", "");
	return png;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	static const bool ready = [] {
		set_data_dir(fuzz::scratch_dir());
		fuzz::write_file("maps/heights.png", make_png(16, 8, true));
		fuzz::write_file("maps/colour.png", make_png(4, 4, false));
		// The colour pictures are found by content, whatever their extension says.
		for (const char* name : {"tex_stone.jpg", "tex_sand.jpg", "tex_mud.jpg", "tex_grass.jpg", "tex_grass2.jpg",
					 "tex_grass3.jpg", "tex_grass4.jpg", "tex_grass5.jpg"})
			fuzz::write_file(std::string("textures/") + name, make_png(4, 4, false));
		return true;
	}();
	(void)ready;
	fuzz::write_file("maps/desc.xml", data, size);
	try {
		height_generator_map m("desc.xml");
		const vector2t<int> corner = m.get_pixel_offset();
		for (int detail = int(height_generator_map::map_detail); detail >= -3; --detail) {
			const int shift = int(height_generator_map::map_detail) - detail;
			const int64_t x = int64_t(corner.x) * (1 << shift) + 8, y = int64_t(corner.y) * (1 << shift) + 8;
			if (x < -(1 << 30) || x > (1 << 30) || y < -(1 << 30) || y > (1 << 30))
				continue;
			const vector2t<int> bl{int(x), int(y)};
			float heights[4];
			uint8_t colours[12];
			try {
				m.compute_heights(detail, bl, vector2t<int>(2, 2), heights);
				m.compute_colors(detail, bl, vector2t<int>(2, 2), colours);
			} catch (const std::invalid_argument&) {
				// an area that reaches outside the picture
			}
		}
	} catch (const error& e) {
		// The description, or the height picture it names when that one is missing or damaged.
		if (std::string(e.what()).find(fuzz::scratch_dir() + "maps/") == std::string::npos)
			fuzz::require_named(e, "desc.xml");
	}
	fuzz::drop_log();
	return 0;
}
