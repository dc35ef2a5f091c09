/*
 * Turns a day picture into its red-light twin by keeping only its brightness, tinted almost wholly
 * red, and writes day and twin as PNGs or JPEGs; an empty red name skips the twin.
 */
#include "common/red_light.h"

raster red_light(const raster& day)
{
	raster r = day;
	// Zero lift, so a pixel of brightness 200 becomes (184, 20, 14).
	tint_by_luminance(r, {0.92, 0.10, 0.07});
	return r;
}

void write_day_and_red(const raster& day, const std::string& day_file, const std::string& red_file)
{
	write_png(day_file, day);
	if (!red_file.empty())
		write_png(red_file, red_light(day));
}

void write_jpeg_day_and_red(const raster& day, const std::string& day_base, const std::string& red_base,
			    bool with_alpha)
{
	const raster red = red_light(day);
	for (const auto& [base, pic] : {std::pair{&day_base, &day}, std::pair{&red_base, &red}}) {
		if (base->empty())
			continue;
		if (with_alpha)
			write_jpeg_with_alpha(*base, *pic);
		else
			write_jpeg(*base + ".jpg", convert_channels(*pic, 3), 92);
	}
}
