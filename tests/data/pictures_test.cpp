// The generated pictures: where the game looks for them, and in the form its loaders
// accept (colour JPEGs of 3 bytes per pixel, PNGs with alpha where they are drawn over
// other things, theme tile rows of the right proportions).
#include <gtest/gtest.h>

#include <SDL_image.h>
#include <sys/stat.h>

#include "data_fixture.h"

namespace {

enum class form { rgb, rgba };

struct picture_case
{
	const char* name;
	form expected;
	int width, height;	// 0: checked by its own rule below
};

const picture_case pictures[] = {
	{"images/entryscreen.png", form::rgb, 1024, 768},
	{"images/titlebackgr.jpg", form::rgb, 1024, 768},
	{"images/metalbackground.jpg", form::rgb, 256, 256},
	{"textures/notepadsheet.png", form::rgba, 256, 256},
	{"textures/widgetelements_menu.png", form::rgba, 0, 0},
	{"textures/widgeticons_menu.png", form::rgba, 0, 0},
	{"textures/widgetelements_game.png", form::rgba, 0, 0},
	{"textures/widgeticons_game.png", form::rgba, 0, 0},
};

void PrintTo(const picture_case& c, std::ostream* os)
{
	*os << c.name;
}

class generated_picture : public testing::TestWithParam<picture_case> {};

}

TEST_P(generated_picture, loads_in_the_expected_form)
{
	const picture_case& c = GetParam();
	surface_ptr s = load_picture(c.name);
	ASSERT_TRUE(s) << c.name << ": " << IMG_GetError();
	if (c.expected == form::rgb) {
		EXPECT_EQ(s->format->BytesPerPixel, 3) << c.name;
		EXPECT_EQ(s->format->Amask, 0u) << c.name;
	} else {
		EXPECT_EQ(s->format->BytesPerPixel, 4) << c.name;
		EXPECT_NE(s->format->Amask, 0u) << c.name;
	}
	if (c.width) {
		EXPECT_EQ(s->w, c.width) << c.name;
		EXPECT_EQ(s->h, c.height) << c.name;
	}
}

TEST_P(generated_picture, is_not_flat)
{
	// a picture of one colour is a placeholder, not a picture
	const picture_case& c = GetParam();
	surface_ptr s = load_picture(c.name);
	ASSERT_TRUE(s);
	SDL_LockSurface(s.get());
	const auto* p = static_cast<const uint8_t*>(s->pixels);
	unsigned bpp = s->format->BytesPerPixel, differing = 0;
	for (int y = 0; y < s->h; ++y)
		for (int x = 0; x < s->w; ++x)
			for (unsigned b = 0; b < bpp; ++b)
				differing += p[y * s->pitch + x * bpp + b] != p[b];
	SDL_UnlockSurface(s.get());
	EXPECT_GT(differing, unsigned(s->w * s->h) / 8) << c.name;
}

INSTANTIATE_TEST_SUITE_P(data, generated_picture, testing::ValuesIn(pictures),
			 [](const testing::TestParamInfo<picture_case>& i) {
	std::string n = i.param.name;
	for (char& ch : n)
		if (!isalnum(static_cast<unsigned char>(ch)))
			ch = '_';
	return n;
});

TEST(theme_pictures, rows_of_square_tiles)
{
	// the elements picture holds 20 square tiles side by side, the icons picture 4
	for (const char* look : {"menu", "game"}) {
		surface_ptr e = load_picture(std::string("textures/widgetelements_") + look + ".png");
		surface_ptr i = load_picture(std::string("textures/widgeticons_") + look + ".png");
		ASSERT_TRUE(e && i) << look;
		EXPECT_EQ(e->w, 20 * e->h) << look;
		EXPECT_EQ(i->w, 4 * i->h) << look;
		EXPECT_GE(e->h, 2) << look;
		EXPECT_GE(i->h, 8) << look;
	}
}

TEST(theme_pictures, fills_are_opaque_and_edges_vary_only_across)
{
	// the game stretches fills over whole areas and edge tiles along their length, with
	// nearest filtering: a fill must be one opaque colour, an edge constant along itself
	surface_ptr e = load_picture("textures/widgetelements_menu.png");
	ASSERT_TRUE(e);
	SDL_LockSurface(e.get());
	const int fs = e->h;
	auto at = [&](int tile, int x, int y) {
		return *reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(e->pixels) + y * e->pitch + (tile * fs + x) * 4);
	};
	for (int tile : {0, 1, 18, 19})
		for (int y = 0; y < fs; ++y)
			for (int x = 0; x < fs; ++x) {
				EXPECT_EQ(at(tile, x, y), at(tile, 0, 0)) << "fill tile " << tile;
				EXPECT_EQ(at(tile, x, y) & e->format->Amask, e->format->Amask) << "fill tile " << tile;
			}
	// top and bottom edges (pieces 1 and 5 of each frame) vary only with y, side edges
	// (pieces 3 and 7) only with x
	for (int first : {2, 10}) {
		for (int piece : {1, 5})
			for (int y = 0; y < fs; ++y)
				for (int x = 0; x < fs; ++x)
					EXPECT_EQ(at(first + piece, x, y), at(first + piece, 0, y)) << "edge " << first + piece;
		for (int piece : {3, 7})
			for (int y = 0; y < fs; ++y)
				for (int x = 0; x < fs; ++x)
					EXPECT_EQ(at(first + piece, x, y), at(first + piece, x, 0)) << "edge " << first + piece;
	}
	SDL_UnlockSurface(e.get());
}

TEST(data_directory, has_every_folder_the_game_reads)
{
	for (const char* f : {"fonts", "images", "missions", "objects", "objects/ships", "objects/submarines",
			      "objects/torpedoes", "objects/airplanes", "objects/props", "shaders", "sounds", "texts",
			      "textures", "models", "maps", "environment", "flotillas"}) {
		struct stat st {};
		EXPECT_EQ(stat(data_path(f).c_str(), &st), 0) << f;
		EXPECT_TRUE(S_ISDIR(st.st_mode)) << f;
	}
}
