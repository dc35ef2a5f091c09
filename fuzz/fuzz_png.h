// Small PNG pictures made in memory for the targets whose readers take a picture beside the
// fuzzed file.
#pragma once

#include <cstdint>
#include <string>
#include <zlib.h>

namespace fuzz {

namespace png_detail {

inline void put_be32(std::string& s, uint32_t v)
{
	for (int shift = 24; shift >= 0; shift -= 8)
		s += char((v >> shift) & 0xFF);
}

inline void put_chunk(std::string& png, const char* type, const std::string& body)
{
	put_be32(png, uint32_t(body.size()));
	const std::string typed = type + body;
	png += typed;
	put_be32(png, uint32_t(crc32(0, reinterpret_cast<const Bytef*>(typed.data()), uInt(typed.size()))));
}

} // namespace png_detail

/// A PNG of w x h pixels: paletted (colour type 3) with `colours` greys, the values of
/// pixel(x, y, channel) taken modulo `colours`, or RGB (type 2) when colours is 0.
template <class F>
std::string make_png(unsigned w, unsigned h, unsigned colours, F pixel)
{
	using namespace png_detail;
	const bool paletted = colours > 0;
	std::string raw;
	for (unsigned y = 0; y < h; ++y) {
		raw += '\0';
		for (unsigned x = 0; x < w; ++x)
			for (unsigned c = 0; c < (paletted ? 1u : 3u); ++c) {
				const unsigned v = unsigned(pixel(x, y, c)) & 0xFF;
				raw += char(paletted ? v % colours : v);
			}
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
		for (unsigned i = 0; i < colours; ++i)
			palette += std::string(3, char(i * 255 / (colours > 1 ? colours - 1 : 1)));
		put_chunk(png, "PLTE", palette);
	}
	put_chunk(png, "IDAT", packed);
	put_chunk(png, "IEND", "");
	return png;
}

/// The same with a pattern of every value.
inline std::string make_png(unsigned w, unsigned h, unsigned colours)
{
	return make_png(w, h, colours, [](unsigned x, unsigned y, unsigned c) { return x * 37 + y * 11 + c * 101; });
}

} // namespace fuzz
