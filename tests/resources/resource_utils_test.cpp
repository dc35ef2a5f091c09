/*
 * Checks the resource helpers: nautic position strings turned into metres, with their error
 * messages, the Jacobi elliptic functions against a slow reference, metres turned into longitude
 * and latitude, time-of-day strings, string splitting that keeps empty pieces, and PGM file
 * output. Expected metres are built from deg_m per degree and min_m per minute. The elliptic
 * checks compare against sn_reference, which shares no code with the functions under test. Files
 * are written into a scratch_folder, and failures are compared by the message text that
 * exception_text returns for the caught type.
 */
#include "resources/resource_utils.h"

#include "foundation/error.h"
#include "support/exception_text.h"
#include "support/scratch_folder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>
#include <numbers>
#include <utility>

namespace {

// The expected metres below are built from these two values, one per degree and one per minute:
// 47/30N is 47 * 111194.93 + 30 * 1853.25, about 5281759.0153.
constexpr double deg_m = 111194.9266388889;
constexpr double min_m = 1853.248777315;

TEST(resource_utils, program_version)
{
	EXPECT_EQ("0.1.0", get_program_version());
}

// latitude picks the posy (N/S) conversion, otherwise the posx (E/W) one.
struct nautic_case
{
	const char* text;
	bool latitude;
	double metres;
};

TEST(resource_utils, nautical_positions_convert_to_metres)
{
	// South and west give negative metres, and a blank degree or minute field counts as 0.
	// Longitude accepts 91 and even 180/59, while latitude refuses 91, as the next test shows.
	const nautic_case cases[] = {
		{"47/30N", true, 5281759.0153},
		{"47/30S", true, -5281759.0153},
		{"90/0N", true, 90 * deg_m},
		{"45/N", true, 45 * deg_m},
		{"/N", true, 0},
		{"5/12W", false, -(5 * deg_m + 12 * min_m)},
		{"91/0E", false, 91 * deg_m},
		{"180/59E", false, 180 * deg_m + 59 * min_m},
		{" 7/ 5E", false, 7 * deg_m + 5 * min_m},  // read as atoi reads
	};
	for (const nautic_case& c : cases) {
		const double got = c.latitude ? transform_nautic_posy_to_real(c.text) : transform_nautic_posx_to_real(c.text);
		EXPECT_NEAR(c.metres, got, 1e-4) << c.text;
	}
}

TEST(resource_utils, malformed_nautical_positions_name_the_fault_and_the_text)
{
	// Each message names the fault and ends with the whole input. A direction letter of the other
	// axis is refused like an unknown letter, and an eleven-digit degree count is still reported
	// as out of range.
	const std::pair<const char*, const char*> lat_cases[] = {
		{"91/0N", "degrees are not in range [0...180/360] in position string 91/0N"},
		{"-1/0N", "degrees are not in range [0...180/360] in position string -1/0N"},
		{"99999999999/0N", "degrees are not in range [0...180/360] in position string 99999999999/0N"},
		{"45/60N", "minutes are not in [0...59] in position string 45/60N"},
		{"45/-1N", "minutes are not in [0...59] in position string 45/-1N"},
		{"45-30N", "no separator in position string 45-30N"},
		{"45/30X", "nautic coordinate (direction sign) invalid 45/30X"},
		{"45/30E", "nautic coordinate (direction sign) invalid 45/30E"},
		{"N", "nautic coordinate invalid N"},
		{"", "nautic coordinate invalid "},
	};
	// Every message carries the common prefix of error before the text.
	for (const auto& [text, message] : lat_cases)
		EXPECT_EQ(std::string("Ovix error: ") + message,
			  exception_text<error>([&] { transform_nautic_posy_to_real(text); }));
	EXPECT_EQ("Ovix error: degrees are not in range [0...180/360] in position string 181/0E",
		  exception_text<error>([] { transform_nautic_posx_to_real("181/0E"); }));
	EXPECT_EQ("Ovix error: nautic coordinate (direction sign) invalid 10/0N",
		  exception_text<error>([] { transform_nautic_posx_to_real("10/0N"); }));
}

/// sn(u, k) = sin(phi) for the amplitude phi with F(phi, k) = u, the elliptic integral of
/// the first kind found by bisection over Simpson's rule: slow, but independent.
double sn_reference(double u, double k)
{
	// sn is odd in u, so a negative u is answered by mirroring the positive one.
	if (u < 0)
		return -sn_reference(-u, k);
	auto F = [k](double phi) {
		// Simpson's rule needs an even number of intervals. With 400, the weights run 1, 4, 2,
		// ..., 2, 4, 1.
		const unsigned n = 400;
		const double h = phi / n;
		auto f = [k](double t) { return 1.0 / std::sqrt(1.0 - k * k * std::sin(t) * std::sin(t)); };
		double sum = f(0) + f(phi);
		for (unsigned i = 1; i < n; ++i)
			sum += f(i * h) * (i % 2 ? 4 : 2);
		return sum * h / 3;
	};
	// F grows with phi, so each step keeps F(lo) < u <= F(hi). Sixty halvings of pi narrow the
	// bracket far below the 1e-4 tolerance used by the tests.
	double lo = 0, hi = std::numbers::pi;
	for (unsigned i = 0; i < 60; ++i) {
		const double mid = (lo + hi) / 2;
		(F(mid) < u ? lo : hi) = mid;
	}
	return std::sin(lo);
}

TEST(resource_utils, jacobi_functions_match_an_independent_computation)
{
	double sn, cn;
	jacobi_amp(0.5, 1.0, sn, cn);  // modulus 1: tanh and sech
	EXPECT_DOUBLE_EQ(std::tanh(0.5), sn);
	EXPECT_DOUBLE_EQ(1.0 / std::cosh(0.5), cn);
	// The cases cover k = 0, where sn and cn are the plain sine and cosine, a small and a large
	// modulus, and a negative u. The sn^2 + cn^2 = 1 check must hold for every pair.
	for (auto [u, k] : {std::pair{0.7, 0.0}, {1.1, 0.3}, {0.5, 0.08181919131086947}, {2.5, 0.9}, {-0.6, 0.5}}) {
		jacobi_amp(u, k, sn, cn);
		EXPECT_NEAR(sn_reference(u, k), sn, 1e-4) << "u " << u << ", k " << k;
		EXPECT_NEAR(1.0, sn * sn + cn * cn, 1e-9) << "u " << u << ", k " << k;
	}
	// A modulus above 1: sn(u, k) = sn(k u, 1/k) / k, and cn = dn(k u, 1/k) keeps
	// sn^2 + cn^2 = 1.
	jacobi_amp(0.4, 2.0, sn, cn);
	EXPECT_NEAR(sn_reference(0.8, 0.5) / 2.0, sn, 1e-4);
	EXPECT_NEAR(1.0, sn * sn + cn * cn, 1e-6);
}

TEST(resource_utils, metres_give_longitude_and_latitude)
{
	// On the equator the radius is the semi-major axis.
	const double ten_degrees = 6378137.0 * std::numbers::pi / 18.0;
	// x is metres east and y metres north. The result gives longitude in x and latitude in y, in
	// degrees, and pos is checked afterwards to be unchanged by the call.
	const vector2t<float> pos(float(ten_degrees), 0.0f);
	const vector2t<float> geo = transform_real_to_geo(pos);
	EXPECT_NEAR(10.0f, geo.x, 1e-4f);
	EXPECT_NEAR(0.0f, geo.y, 1e-6f);
	EXPECT_EQ(float(ten_degrees), pos.x);
	// A position west of the origin gives a negative longitude.
	EXPECT_LT(transform_real_to_geo(vector2t<float>(-1000.0f, 0.0f)).x, 0.0f);
	// Half the semi-major axis north: latitude asin(sn(0.5, e)).
	const double lat = std::asin(sn_reference(0.5, 0.08181919131086947)) * 180 / std::numbers::pi;
	const vector2t<float> north = transform_real_to_geo(vector2t<float>(0.0f, 6378137.0f / 2));
	EXPECT_NEAR(lat, north.y, 0.01);
	EXPECT_EQ(0.0f, north.x);
	EXPECT_NEAR(-lat, transform_real_to_geo(vector2t<float>(0.0f, -6378137.0f / 2)).y, 0.01);
}

TEST(resource_utils, time_strings_show_the_time_of_day)
{
	// Whole days are dropped and fractions of a second cut off: 3725.9 s shows as 01:02:05. -1
	// wraps to the last second of the day, and NaN shows as midnight.
	const std::pair<double, const char*> cases[] = {
		{0, "00:00:00"},
		{3600 + 120 + 5.9, "01:02:05"},
		{86400 + 3600 + 60 + 1, "01:01:01"},
		{86399.99, "23:59:59"},
		{1e6 * 86400 + 45, "00:00:45"},
		{-1, "23:59:59"},
		{std::numeric_limits<double>::quiet_NaN(), "00:00:00"},
	};
	for (const auto& [t, text] : cases)
		EXPECT_EQ(text, get_time_string(t)) << t;
}

TEST(resource_utils, string_split_keeps_empty_pieces)
{
	using pieces = std::vector<std::string>;
	// An empty input gives one empty piece, and a trailing separator gives a trailing empty piece.
	EXPECT_EQ(pieces{""}, string_split("", ','));
	EXPECT_EQ((pieces{"a", "", "b", ""}), string_split("a,,b,", ','));
	EXPECT_EQ((pieces{"DE", "IT"}), string_split("DE IT", ' '));
	EXPECT_EQ((pieces{"", ""}), string_split(";", ';'));
}

// Reads the file in binary mode, so the header and pixel bytes compare exactly as written.
std::string file_bytes(const std::string& path)
{
	std::ifstream f(path, std::ios::binary);
	return std::string(std::istreambuf_iterator<char>(f), {});
}

TEST(resource_utils, pgm_pictures_have_a_header_and_the_rows)
{
	scratch_folder dir;
	const std::string one = dir.dir() + "one.pgm";
	const uint8_t pixel = 0x7f;
	save_pgm(one.c_str(), 1, 1, &pixel);
	// The P5 header holds width, height and the maximum value 255, each ending in a newline,
	// followed by one byte per pixel.
	EXPECT_EQ(std::string("P5\n1 1\n255\n\x7f", 12), file_bytes(one));

	// Rows are taken at the stride; the padding byte of each row is left out.
	const std::string two = dir.dir() + "two.pgm";
	// Width 2 with a stride of 3 means that byte 99 at the end of each row is skipped.
	const uint8_t rows[] = {1, 2, 99, 3, 4, 99};
	save_pgm(two.c_str(), 2, 2, rows, 3);
	EXPECT_EQ(std::string("P5\n2 2\n255\n\x01\x02\x03\x04"), file_bytes(two));

	const std::string bad = dir.dir() + "missing/x.pgm";
	// The folder "missing" does not exist, so the open fails and the thrown error names the full
	// path.
	EXPECT_EQ("Ovix error: Can't open output file " + bad, exception_text<error>([&] { save_pgm(bad.c_str(), 1, 1, &pixel); }));
}

}
