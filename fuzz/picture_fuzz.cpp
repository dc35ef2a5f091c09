// Any bytes as a picture: the first byte picks a PNG, a JPEG or a colour JPEG with a
// greyscale PNG as its alpha (the next two bytes give the JPEG's length); the pixels are
// then taken out row by row.
#include "fuzz_support.h"

#include "render/sdl_image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	if (size < 3)
		return 0;
	const unsigned kind = data[0] % 3;
	std::string name;
	if (kind == 0) {
		name = fuzz::write_file("pic.png", data + 1, size - 1);
	} else if (kind == 1) {
		name = fuzz::write_file("pic.jpg", data + 1, size - 1);
	} else {
		const std::size_t jpg = std::min<std::size_t>(data[1] | (data[2] << 8), size - 3);
		fuzz::write_file("pair.jpg", data + 3, jpg);
		fuzz::write_file("pair.png", data + 3 + jpg, size - 3 - jpg);
		name = fuzz::scratch_dir() + "pair.jpg|png";
	}
	try {
		sdl_image img(name);
		unsigned w = 0, h = 0, bpp = 0;
		img.get_plain_data(w, h, bpp);
	} catch (const error& e) {
		// A pair's fault may name its JPEG or PNG alone.
		fuzz::require_named(e, kind == 2 ? fuzz::scratch_dir() + "pair." : name);
	}
	return 0;
}
