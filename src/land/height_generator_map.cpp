/*
 * Loads a map description, turns its greyscale picture into a grid of detail-7 heights, reads
 * eight colour pictures and builds ten noise grids. generate_patch serves any detail from -3 to 7.
 * It recurses up to detail 7, where it cuts out part of the picture grid, and on the way back down
 * it upsamples each coarser result and adds that level's noise grid. compute_heights and
 * compute_colors both get their heights from generate_patch, and the colours blend two
 * neighbouring pictures by each sample's height.
 */
#include "land/height_generator_map.h"

#include "foundation/datadirs.h"
#include "foundation/error.h"
#include "foundation/xml.h"
#include "render/sdl_image.h"

#include <algorithm>
#include <cmath>

namespace {

const char* const colour_pictures[8] = {"tex_stone.jpg", "tex_sand.jpg",  "tex_mud.jpg",   "tex_grass.jpg",
					"tex_grass2.jpg", "tex_grass3.jpg", "tex_grass4.jpg", "tex_grass5.jpg"};

}

height_generator_map::height_generator_map(const std::string& filename)
{
	xml_doc doc(get_data_dir() + "maps/" + filename);
	doc.load();
	xml_elem topology = doc.child("ovix-map").child("topology");
	realwidth = topology.attrf("realwidth");
	realoffset = vector2t<double>(topology.attrf("realoffsetx"), topology.attrf("realoffsety"));
	sdl_image picture(get_data_dir() + "maps/" + topology.attr("heights"));

	SDL_Surface* s = picture.get_SDL_Surface();
	mapsize = vector2t<int>(s->w, s->h);
	pixelw_real = realwidth / mapsize.x;
	// A width that is not a positive number places no picture, and the samples of the finest
	// detail (2^10 per pixel) of the picture's corner must stay within int.
	const double offset_limit = double(1 << 20);
	const double offset_x = realoffset.x / pixelw_real, offset_y = realoffset.y / pixelw_real;
	if (!(realwidth > 0.0) || !std::isfinite(realwidth) || !(std::fabs(offset_x) < offset_limit)
	    || !(std::fabs(offset_y) < offset_limit))
		throw error("height map " + filename + ": realwidth must be a positive number of metres and the offset "
			    "lie within " + std::to_string(1 << 20) + " pixels of the origin");
	// Truncated toward zero, so a fractional pixel offset is dropped.
	pixel_offset = vector2t<int>(int(offset_x), int(offset_y));
	// Detail 7 then places its samples one pixel apart, and detail 0 has 128 samples per pixel.
	sample_spacing = pixelw_real / double(1u << map_detail);
	log2_color_res_factor = 0;

	heights = bivector<float>(mapsize);
	{
		surface_lock lock(s);
		if (s->format->BytesPerPixel != 1 || !s->format->palette || s->format->palette->ncolors != 256)
			throw error("coastmap: image is no greyscale 8bpp paletted image, in " + filename);
		const auto* pixels = static_cast<const uint8_t*>(s->pixels);
		// Picture row 0 is the top; height row 0 the south.
		for (int r = 0; r < mapsize.y; ++r)
			for (int c = 0; c < mapsize.x; ++c)
				heights.at(c, mapsize.y - 1 - r) = (float(pixels[size_t(r) * s->pitch + c]) - 128.0f) * 4.0f;
	}

	for (unsigned i = 0; i < texdata.size(); ++i) {
		sdl_image colours(get_texture_dir() + colour_pictures[i]);
		unsigned w = 0, h = 0, bpp = 0;
		texdata[i] = colours.get_plain_data(w, h, bpp);
		if (bpp != 3)
			throw error("color bpp != 3");
		// All are read with one size: a smaller picture would be read beyond its end.
		if (i > 0 && (w != texsize.x || h != texsize.y))
			throw error(std::string("height map colour picture ") + colour_pictures[i] + " differs in size from "
				    + colour_pictures[0]);
		texsize = vector2t<unsigned>(w, h);
	}

	for (unsigned i = 0; i < noisemaps.size(); ++i) {
		// Map i has amplitude 2^i and serves detail i - 3: detail -3 gets amplitude 1 and detail 6
		// gets 512. The ten maps cover details -3 to 6, and detail 7 adds no noise.
		noisemaps[i] = bivector<float>(vector2t<int>(256, 256));
		noisemaps[i].add_gauss_noise(float(1u << i), rndgen);
	}
}

void height_generator_map::compute_heights(int detail, const vector2t<int>& bl, const vector2t<int>& sz, float* dest,
					   unsigned stride, unsigned line_stride, bool /*noise*/)
{
	store_patch(generate_patch(detail, bl, sz), dest, stride, line_stride);
}

void height_generator_map::get_min_max_height(double& minh, double& maxh) const
{
	minh = -1024.0;
	maxh = 1024.0;
}

bivector<float> height_generator_map::generate_patch(int detail, const vector2t<int>& bl, const vector2t<int>& sz)
{
	// Ten details are accepted, from -3 (the finest) to map_detail.
	if (detail > int(map_detail) || detail < -3)
		throw error("invalid detail level requested");
	if (detail == int(map_detail))
		return heights.sub_area(bl - pixel_offset, sz);
	// The coarser area with a margin, upsampled without wrap-around.
	const vector2t<int> cbl((bl.x >> 1) - 1, (bl.y >> 1) - 1);
	const vector2t<int> csz(((bl.x + sz.x) >> 1) + 2 - cbl.x, ((bl.y + sz.y) >> 1) + 2 - cbl.y);
	bivector<float> r = generate_patch(detail + 1, cbl, csz)
				    .smooth_upsampled(false)
				    .sub_area(vector2t<int>((bl.x & 1) + 2, (bl.y & 1) + 2), sz);
	// Noise index detail + 3 runs from 0 for detail -3 to 9 for detail 6.
	r.add_shifted(noisemaps[size_t(detail + 3)], bl);
	return r;
}

void height_generator_map::compute_colors(int detail, const vector2t<int>& bl, const vector2t<int>& sz,
					  uint8_t* dest)
{
	const bivector<float> patch = generate_patch(detail, bl, sz);
	for (int y = 0; y < sz.y; ++y)
		for (int x = 0; x < sz.x; ++x) {
			int tx = bl.x + x, ty = bl.y + y;
			if (detail >= -2) {
				// Only the low bits are kept (the pictures wrap): shifted unsigned.
				tx = int(unsigned(tx) << (detail + 2));
				ty = int(unsigned(ty) << (detail + 2));
			} else {
				// At detail -3, two samples share one texel.
				tx >>= -detail - 2;
				ty >>= -detail - 2;
			}
			const size_t t = (size_t(unsigned(ty) & (texsize.y - 1)) * texsize.x + size_t(unsigned(tx) & (texsize.x - 1)))
					 * 3;
			const float h = patch.at(x, y);
			// f runs from 0 at -512 m to 7 at 512 m. For h = 0, f = 3.5, so band is 3 and w is
			// 0.5: an even blend of pictures 3 and 4.
			float f = (h + 512.0f) * 7.0f / 1024.0f;
			int band;
			if (f < 0.0f) {
				band = 0;
				f = 0.0f;
			} else if (f >= 7.0f) {
				band = 6;
				f = 6.999f;
			} else {
				band = int(f);
			}
			const float w = f - std::floor(f);
			for (int c = 0; c < 3; ++c)
				*dest++ = uint8_t(int(w * texdata[size_t(band + 1)][t + c] + (1.0f - w) * texdata[size_t(band)][t + c]));
		}
}

void height_generator_map::gen_col(float h, uint8_t out[3])
{
	static const uint8_t bands[8][3] = {{32, 32, 32},   {48, 48, 48},  {48, 48, 64},	 {64, 64, 96},
					    {220, 180, 128}, {64, 220, 64}, {180, 220, 64}, {180, 180, 180}};
	// Truncation and the clamp put 100 m in band 4 (612 / 128 = 4.78) and -600 m in band 0.
	const int band = std::clamp(int((h + 512.0f) / 128.0f), 0, 7);
	std::copy_n(bands[band], 3, out);
}
