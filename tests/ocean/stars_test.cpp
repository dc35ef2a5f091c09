// Reading the star file: the magnitude limit, the bright stars, colours by spectral class
// and magnitude, directions, errors; and the star field the game ships.
#include "ocean/stars.h"

#include "foundation/error.h"

#include "support/exception_text.h"
#include "support/scratch_folder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

// Builds one star element. mag is always written, and spectrum only when one is given. The xyz
// text goes in as it stands, so passing "" leaves the direction out. The default points along +z
// with length 2, so the reader must normalise even the plain case.
std::string star(const char* mag, const char* spectrum = nullptr, const char* xyz = "x=\"0\" y=\"0\" z=\"2\"")
{
	std::string s = std::string("<star mag=\"") + mag + "\" " + xyz;
	if (spectrum)
		s += std::string(" spectrum=\"") + spectrum + "\"";
	return s + "/>";
}

// Wraps the stars in the XML declaration and the stars_data root. read_catalogue needs that root,
// as the wrong-root case further down shows.
std::string file_of(const std::string& body)
{
	return "<?xml version=\"1.0\"?>\n<stars_data>" + body + "</stars_data>\n";
}

// Checks colour only; alpha is checked on its own where it matters.
void expect_rgb(const colorf& got, float r, float g, float b, const std::string& what)
{
	EXPECT_NEAR(got.r, r, 1e-6f) << what;
	EXPECT_NEAR(got.g, g, 1e-6f) << what;
	EXPECT_NEAR(got.b, b, 1e-6f) << what;
}

TEST(stars, reading_stops_at_the_first_star_beyond_the_limit)
{
	// Each case holds a file body, the stars expected to be kept and the number of bright ones.
	// With the limit 5.8, the first case keeps 1.0, 5.2 and 5.8 and stops at 5.9. Only 1.0 is
	// bright, while the last case shows 5.19 still counts as bright. A faint first star leaves
	// nothing, and an empty file gives an empty catalogue rather than an error.
	const struct
	{
		std::string body;
		unsigned count, bright;
	} cases[] = {
		// 5.8 is kept, 5.2 twinkles, the 2.0 after the faint one is never read
		{star("1.0") + star("5.2") + star("5.8") + star("5.9") + star("2.0"), 3, 1},
		{star("5.81") + star("1.0"), 0, 0},
		{"", 0, 0},
		{star("-1.46") + star("5.19"), 2, 2},
	};
	scratch_folder dir;
	// Every case rewrites the same file in the scratch folder.
	for (const auto& c : cases) {
		const std::string file = dir.write("stars.xml", file_of(c.body));
		const stars::catalogue cat = stars::read_catalogue(file, 5.8f);
		// Positions and colours must stay parallel, one entry each per kept star.
		EXPECT_EQ(cat.positions.size(), c.count) << c.body;
		EXPECT_EQ(cat.colors.size(), c.count) << c.body;
		EXPECT_EQ(cat.nr_bright, c.bright) << c.body;
	}
}

TEST(stars, colour_follows_the_first_letter_of_the_spectral_class)
{
	const struct
	{
		const char* spectrum;
		float r, g, b;
	} cases[] = {
		{"O9.5Ib", 16 / 26.0f, 20 / 26.0f, 1},
		{"B8Ia", 0.75f, 10 / 12.0f, 1},
		{"A0V", 19 / 23.0f, 20 / 23.0f, 1},
		{"F5IV", 1, 20 / 21.0f, 1},
		{"G2V", 1, 20 / 26.0f, 18 / 26.0f},
		{"K5", 1, 19 / 23.0f, 16 / 23.0f},
		{"M2Iab", 1, 17 / 23.0f, 16 / 23.0f},
		{"R", 1, 17 / 26.0f, 12 / 26.0f},
		{"N", 1, 136 / 255.0f, 34 / 255.0f},
		{"S", 1, 136 / 255.0f, 34 / 255.0f},
		{"WC8", 1, 136 / 255.0f, 34 / 255.0f},
		{"X", 1, 1, 1},
		{"k5", 1, 1, 1},
		{"", 1, 1, 1},
	};
	// Only the first letter counts, and it is case-sensitive: "k5", unknown letters and an empty
	// class all give white. No magnitude dimming is applied here.
	for (const auto& c : cases)
		expect_rgb(stars::spectrum_color(c.spectrum), c.r, c.g, c.b, c.spectrum);
}

TEST(stars, fainter_stars_are_drawn_darker_at_full_opacity)
{
	scratch_folder dir;
	const std::string file =
		dir.write("stars.xml", file_of(star("-2.5", "B") + star("0.0", "K5") + star("5.8")));
	const stars::catalogue cat = stars::read_catalogue(file, 5.8f);
	ASSERT_EQ(cat.colors.size(), 3u);
	expect_rgb(cat.colors[0], 0.75f, 10 / 12.0f, 1, "brightest: full colour");
	// The expected factors fit 1/(mag + 3) + 0.3. For magnitude 0 that is 1/3 + 0.3 ≈ 0.633; for
	// 5.8 it is 1/8.8 + 0.3 ≈ 0.414. At -2.5 the same form gives 2.3, and the first star shows it
	// is held at full colour.
	const float b0 = 1 / 3.0f + 0.3f, b58 = 1 / 8.8f + 0.3f;
	expect_rgb(cat.colors[1], b0, 19 / 23.0f * b0, 16 / 23.0f * b0, "magnitude 0");
	// A star without a class is white scaled by its factor.
	expect_rgb(cat.colors[2], b58, b58, b58, "magnitude 5.8, no class");
	for (const colorf& c : cat.colors)
		EXPECT_EQ(c.a, 1.0f);
}

TEST(stars, directions_are_normalised_and_stars_without_one_are_left_out)
{
	scratch_folder dir;
	// (3, 0, 4) has length 5 and becomes (0.6, 0, 0.8). A star with no coordinates, or with all
	// zeros, is dropped. y = -7 alone is kept as (0, -1, 0), so absent components read as zero.
	// The two kept stars, magnitudes 1 and 4, both count as bright.
	const std::string file = dir.write(
		"stars.xml", file_of(star("1", nullptr, "x=\"3\" y=\"0\" z=\"4\"") + star("2", nullptr, "") +
					     star("3", nullptr, "x=\"0\" y=\"0\" z=\"0\"") + star("4", nullptr, "y=\"-7\"")));
	const stars::catalogue cat = stars::read_catalogue(file, 5.8f);
	ASSERT_EQ(cat.positions.size(), 2u);
	EXPECT_FLOAT_EQ(cat.positions[0].x, 0.6f);
	EXPECT_FLOAT_EQ(cat.positions[0].z, 0.8f);
	EXPECT_FLOAT_EQ(cat.positions[1].y, -1.0f);
	EXPECT_EQ(cat.nr_bright, 2u);
}

TEST(stars, damaged_entries_give_drawable_stars_or_none)
{
	scratch_folder dir;
	const std::string file = dir.write(
		"stars.xml", file_of(star("1", nullptr, "x=\"3e30\" y=\"0\" z=\"4e30\"")	// squares beyond float
				     + star("1", nullptr, "x=\"1e309\"")			// beyond double
				     + star("nan")						// no brightness
				     + star("-3.2", "B")					// beyond the brightest
				     + star("inf") + star("1")));				// the end of the list
	// The 3e30 star still normalises to (0.6, 0.8) although its squares overflow float. The 1e309
	// and nan stars are dropped. The -3.2 star is kept, and inf ends the reading like any star
	// beyond the limit. That leaves two stars, the second being the class B one.
	const stars::catalogue cat = stars::read_catalogue(file, 5.8f);
	ASSERT_EQ(cat.positions.size(), 2u);
	EXPECT_FLOAT_EQ(cat.positions[0].x, 0.6f);
	EXPECT_FLOAT_EQ(cat.positions[0].z, 0.8f);
	expect_rgb(cat.colors[1], 0.75f, 10 / 12.0f, 1, "a magnitude below -3 shines fully");
}

TEST(stars, a_missing_or_malformed_file_names_the_file_and_fault)
{
	scratch_folder dir;
	const std::string missing = dir.path("none.xml");
	// exception_text runs the call and returns the message of the named exception type. Missing
	// and unparsable files both report "can't load", and the missing one names its path.
	std::string msg = exception_text<xml_error>([&] { stars::read_catalogue(missing, 5.8f); });
	EXPECT_NE(msg.find("can't load"), std::string::npos) << msg;
	EXPECT_NE(msg.find(missing), std::string::npos) << msg;

	const std::string broken = dir.write("broken.xml", "<stars_data><star mag=\"1\"");
	msg = exception_text<xml_error>([&] { stars::read_catalogue(broken, 5.8f); });
	EXPECT_NE(msg.find("can't load"), std::string::npos) << msg;

	const std::string wrong_root = dir.write("wrong.xml", "<?xml version=\"1.0\"?>\n<planets/>\n");
	// A readable file with the wrong root throws the element error instead, naming both the
	// element and the file.
	msg = exception_text<xml_elem_error>([&] { stars::read_catalogue(wrong_root, 5.8f); });
	EXPECT_NE(msg.find("failed to get element stars_data"), std::string::npos) << msg;
	EXPECT_NE(msg.find(wrong_root), std::string::npos) << msg;
}

TEST(stars, the_shipped_field_holds_the_bright_stars_in_their_places)
{
	const std::string file = std::string(KELVANE_TEST_DATA_DIR) + "environment/stars_data.xml";
	// With limits 100 and 5.8 the counts match, so no star in the shipped file is cut off at 5.8.
	const stars::catalogue all = stars::read_catalogue(file, 100.0f);
	const stars::catalogue field = stars::read_catalogue(file, 5.8f);
	// the whole file lies within the limit, brightest first, so nothing is cut off
	EXPECT_EQ(field.positions.size(), all.positions.size());
	EXPECT_GT(field.positions.size(), 4000u);
	EXPECT_GT(field.nr_bright, 2000u);
	EXPECT_LT(field.nr_bright, field.positions.size());

	// Sirius first: white-blue, low in the south-south-east on a winter night
	const vector3f sirius = field.positions[0];
	EXPECT_GT(sirius.x, 0.0f);
	EXPECT_LT(sirius.y, -0.8f);
	EXPECT_NEAR(std::asin(sirius.z) * 180 / M_PI, 22.5, 1.0);
	EXPECT_GT(field.colors[0].b, field.colors[0].r);

	// every direction a unit vector, half the sphere above the horizon or so
	unsigned above = 0;
	// Each direction must have unit length within 1e-5. Stars with z above zero are counted, and
	// about half of them must lie there.
	for (const vector3f& p : field.positions) {
		ASSERT_NEAR(p.length(), 1.0f, 1e-5f);
		above += p.z > 0;
	}
	EXPECT_NEAR(double(above) / field.positions.size(), 0.5, 0.1);
}

}
