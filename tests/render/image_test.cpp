// Cutting a large picture into tiles.
#include "render/image.h"

#include <gtest/gtest.h>

TEST(image, split_cuts_tiles_and_a_rest)
{
	struct row
	{
		unsigned length, tile;
		std::vector<unsigned> pieces;
	};
	const row rows[] = {
		{1024, 256, {256, 256, 256, 256}}, // exact multiple: no empty last piece
		{768, 256, {256, 256, 256}},
		{1000, 256, {256, 256, 256, 232}},
		{300, 256, {256, 44}},
		{256, 256, {256}},
		{257, 256, {256, 1}},
		{1, 256, {1}},
		{0, 256, {}},
		{300, 128, {128, 128, 44}},
	};
	for (const row& r : rows)
		EXPECT_EQ(image::split(r.length, r.tile), r.pieces) << r.length << " in tiles of " << r.tile;
}
