// A height source read from a greyscale map picture: one sample per pixel at detail 7, each
// finer detail the smooth upsampling of the coarser one plus random noise. It can also
// colour the terrain by height from eight colour pictures. The game draws its terrain from
// tiles (terrain<short>); this source serves tools and experiments, and loads none of the
// ten terrain textures.
//
// The description below the data directory's "maps/" folder: root "ovix-map", child
// "topology" with "realwidth" (m), "realoffsetx", "realoffsety" (m, the picture's lower left
// corner) and "heights" (the picture, below "maps/"). A pixel's palette index i gives the
// height (i - 128) * 4 m.
#pragma once

#include "land/height_generator.h"
#include "math/bivector.h"
#include "math/random_generator.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class height_generator_map : public height_generator
{
public:
	/// Reads the description get_data_dir() + "maps/" + filename, its height picture and
	/// the colour pictures. Throws `error` for a height picture that is not 8-bit paletted
	/// with 256 entries or a colour picture without 3 bytes per pixel; the loaders' and the
	/// XML reader's errors otherwise.
	explicit height_generator_map(const std::string& filename);

	void compute_heights(int detail, const vector2t<int>& bl, const vector2t<int>& sz, float* dest,
			     unsigned stride = 0, unsigned line_stride = 0, bool noise = true) override;
	/// -1024 and 1024 m.
	void get_min_max_height(double& minh, double& maxh) const override;

	/// The heights of the rectangle at a detail from -3 to 7; throws `error` for others,
	/// std::invalid_argument for an area outside the picture.
	bivector<float> generate_patch(int detail, const vector2t<int>& bl, const vector2t<int>& sz);
	/// Three bytes (RGB) per sample of the rectangle, row by row from the bottom: the colour
	/// pictures blended by height.
	void compute_colors(int detail, const vector2t<int>& bl, const vector2t<int>& sz, uint8_t* dest);
	/// The flat colour of the height band holding h (bands of 128 m from -512 m; heights
	/// outside -512 .. 512 take the nearest band).
	static void gen_col(float h, uint8_t out[3]);

	static constexpr unsigned map_detail = 7;	///< the detail of one sample per pixel

	const vector2t<int>& get_pixel_offset() const { return pixel_offset; }
	const bivector<float>& get_heights() const { return heights; }

private:
	bivector<float> heights;	///< metres, row 0 the southern row
	vector2t<double> realoffset;	///< world position of the picture's lower left corner, m
	double realwidth = 0;		///< width of the picture's area, m
	vector2t<int> mapsize;		///< picture size in pixels
	double pixelw_real = 0;		///< metres per pixel
	vector2t<int> pixel_offset;	///< detail-7 sample of the picture's lower left pixel
	random_generator rndgen{0};
	std::array<std::vector<uint8_t>, 8> texdata;	///< RGB texels of the colour pictures
	vector2t<unsigned> texsize;
	std::array<bivector<float>, map_detail + 3> noisemaps;	///< map i: amplitude 2^i, detail i - 3
};
