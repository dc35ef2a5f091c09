// gen_metalbackground: the console's background, a tile of dark, worn, painted steel
// that the console repeats across the screen, so its edges meet without a seam.
//
// usage: gen_metalbackground <output.jpg>
#include "common/textures.h"
#include "common/tool_main.h"

int main(int argc, char** argv)
{
	return tool_main("gen_metalbackground", argc, argv, 1, "<output.jpg>",
			 [](const std::vector<std::string>& a) {
		metal_style s;
		s.base = rgb::bytes(50, 54, 56);	// dark grey, a little blue-green, like boat paint
		s.cloud = 0.22;
		s.brush = 0.07;
		s.speckle = 0.05;
		s.scratches = 18;
		s.tileable = true;
		raster r = metal_texture(256, 256, 1941, s);
		write_jpeg(a[0], r, 92);
	});
}
