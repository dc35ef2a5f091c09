// gen_stars_data: the star field of the night sky, from the Bright Star Catalogue (5th
// revised edition) as Debian's planetary renderer ships it: one line per star with
// declination (degrees), right ascension (hours), visual magnitude, name and catalogue
// numbers. Stars down to the magnitude limit are written brightest first, each with its
// direction in world axes (x east, y north, z up) and, where known, its spectral class.
//
// The game's sky does not turn: the stars stand where they stand over the North Atlantic
// (50 degrees north) at local sidereal time 6 h, a winter night with Orion in the south.
// Stars below the horizon are kept, so the whole celestial sphere is there.
//
// usage: gen_stars_data <catalogue file> <output.xml> [magnitude limit, default 5.8]
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "common/tool_main.h"

namespace {

constexpr double deg = M_PI / 180.0;
constexpr double latitude_deg = 50.0;
constexpr double sidereal_time_h = 6.0;

// Spectral classes of the brightest stars by Harvard Revised (HR) number; the catalogue
// file carries none. Only the first letter colours a star; fainter stars stay white.
const std::map<unsigned, const char*> spectral_classes = {
	{2491, "A1V"},	  // Sirius
	{2326, "F0II"},	  // Canopus
	{5340, "K1.5III"}, // Arcturus
	{5459, "G2V"},	  // Rigil Kentaurus
	{7001, "A0V"},	  // Vega
	{1708, "G5III"},  // Capella
	{1713, "B8Ia"},	  // Rigel
	{2943, "F5IV"},	  // Procyon
	{472, "B3V"},	  // Achernar
	{2061, "M2Iab"},  // Betelgeuse
	{5267, "B1III"},  // Hadar
	{7557, "A7V"},	  // Altair
	{1457, "K5III"},  // Aldebaran
	{6134, "M1.5Iab"}, // Antares
	{5056, "B1III"},  // Spica
	{2990, "K0III"},  // Pollux
	{8728, "A3V"},	  // Fomalhaut
	{7924, "A2Ia"},	  // Deneb
	{4853, "B0.5III"}, // Mimosa
	{5460, "K1V"},	  // Alpha Centauri B
	{4730, "B0.5IV"}, // Acrux
	{4731, "B1V"},	  // Acrux B
	{3982, "B7V"},	  // Regulus
	{2618, "B2II"},	  // Adhara
	{6527, "B2IV"},	  // Shaula
	{4763, "M3.5III"}, // Gacrux
	{1790, "B2III"},  // Bellatrix
	{1791, "B7III"},  // Elnath
	{3685, "A1III"},  // Miaplacidus
	{1903, "B0Ia"},	  // Alnilam
	{8425, "B7IV"},	  // Alnair
	{4905, "A0p"},	  // Alioth
	{3207, "WC8"},	  // Gamma Velorum
	{1017, "F5Ib"},	  // Mirfak
	{4301, "K0III"},  // Dubhe
	{2693, "F8Ia"},	  // Wezen
	{6879, "B9.5III"}, // Kaus Australis
	{5191, "B3V"},	  // Alkaid
	{3307, "K3III"},  // Avior
	{6553, "F1II"},	  // Sargas
	{2088, "A1IV"},	  // Menkalinan
	{6217, "K2IIb"},  // Atria
	{2421, "A0IV"},	  // Alhena
	{7790, "B2IV"},	  // Peacock
	{3485, "A1V"},	  // Delta Velorum
	{3748, "K3III"},  // Alphard
	{2891, "A1V"},	  // Castor
	{2294, "B1II"},	  // Mirzam
	{617, "K2III"},	  // Hamal
	{424, "F7Ib"},	  // Polaris
	{7121, "B2.5V"},  // Nunki
	{188, "K0III"},	  // Diphda
	{2004, "B0.5Ia"}, // Saiph
	{15, "B8IV"},	  // Alpheratz
	{337, "M0III"},	  // Mirach
	{5288, "K0III"},  // Menkent
	{6556, "A5III"},  // Rasalhague
	{5563, "K4III"},  // Kochab
	{8636, "M5III"},  // Beta Gruis
	{936, "B8V"},	  // Algol
	{4534, "A3V"},	  // Denebola
	{4819, "A1IV"},	  // Gamma Centauri
	{7796, "F8Ib"},	  // Sadr
	{3634, "K4Ib"},	  // Suhail
	{1852, "O9.5II"}, // Mintaka
	{5793, "A0V"},	  // Alphecca
	{6705, "K5III"},  // Eltanin
	{168, "K0III"},	  // Schedar
	{3165, "O5Ia"},	  // Naos
	{3699, "A8Ib"},	  // Aspidiske
	{603, "K3II"},	  // Almach
	{5054, "A2V"},	  // Mizar
	{21, "F2III"},	  // Caph
	{6241, "K2III"},  // Larawag
	{5469, "B1.5III"}, // Alpha Lupi
	{5132, "B1III"},  // Epsilon Centauri
	{5440, "B1.5V"},  // Eta Centauri
	{5953, "B0.3IV"}, // Dschubba
	{1948, "O9.5Ib"}, // Alnitak
};

// Entries of the catalogue that are no ordinary stars in the game's years: T Coronae
// Borealis is listed at the magnitude of its outbursts, far brighter than it usually is.
const unsigned excluded[] = {5958};

struct star
{
	double dec_deg, ra_h, mag;
	unsigned hr;
	size_t line;	// keeps the order of equal magnitudes
};

std::vector<star> read_catalogue(const std::string& file)
{
	std::ifstream in(file);
	if (!in)
		throw tool_error("cannot open star catalogue " + file);
	std::vector<star> stars;
	std::string line;
	size_t nr = 0;
	while (std::getline(in, line)) {
		++nr;
		if (line.empty() || line[0] == '#' || line.find_first_not_of(" \t\r") == std::string::npos)
			continue;
		// dec ra mag "name" hr hd sao; the name is quoted and may hold blanks
		const size_t q1 = line.find('"'), q2 = q1 == std::string::npos ? q1 : line.find('"', q1 + 1);
		std::istringstream head(line.substr(0, q1)), tail(q2 == std::string::npos ? "" : line.substr(q2 + 1));
		star s{};
		s.line = nr;
		if (!(head >> s.dec_deg >> s.ra_h >> s.mag) || !(tail >> s.hr))
			throw tool_error(file + ":" + std::to_string(nr) + ": not a catalogue line");
		if (std::fabs(s.dec_deg) > 90.0 || s.ra_h < 0.0 || s.ra_h >= 24.0)
			throw tool_error(file + ":" + std::to_string(nr) + ": position out of range");
		stars.push_back(s);
	}
	if (stars.empty())
		throw tool_error(file + ": no stars");
	return stars;
}

}

int main(int argc, char** argv)
{
	return tool_main("gen_stars_data", argc, argv, 2, "<catalogue file> <output.xml> [magnitude limit]",
			 [](const std::vector<std::string>& a) {
		const double limit = a.size() > 2 ? std::stod(a[2]) : 5.8;
		std::vector<star> stars = read_catalogue(a[0]);
		std::erase_if(stars, [&](const star& s) {
			return s.mag > limit || std::find(std::begin(excluded), std::end(excluded), s.hr) != std::end(excluded);
		});
		// the game stops reading at the first star beyond its limit: brightest first
		std::sort(stars.begin(), stars.end(), [](const star& l, const star& r) {
			return l.mag != r.mag ? l.mag < r.mag : l.line < r.line;
		});

		const double sl = std::sin(latitude_deg * deg), cl = std::cos(latitude_deg * deg);
		std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
				  "<!-- Bright Star Catalogue, 5th revised edition: stars down to magnitude ";
		char buf[200];
		std::snprintf(buf, sizeof buf, "%.1f, as seen at %.0f degrees north at sidereal time %.0f h -->\n",
			      limit, latitude_deg, sidereal_time_h);
		out += buf;
		out += "<stars_data>\n";
		for (const star& s : stars) {
			const double h = (sidereal_time_h - s.ra_h) * 15.0 * deg;	// hour angle
			const double sd = std::sin(s.dec_deg * deg), cd = std::cos(s.dec_deg * deg);
			const double east = -cd * std::sin(h);
			const double north = sd * cl - cd * std::cos(h) * sl;
			const double up = sd * sl + cd * std::cos(h) * cl;
			std::snprintf(buf, sizeof buf, "<star hr=\"%u\" mag=\"%.2f\" x=\"%.6f\" y=\"%.6f\" z=\"%.6f\"", s.hr,
				      s.mag, east, north, up);
			out += buf;
			const auto sp = spectral_classes.find(s.hr);
			if (sp != spectral_classes.end())
				out += std::string(" spectrum=\"") + sp->second + "\"";
			out += "/>\n";
		}
		out += "</stars_data>\n";

		make_parent_dirs(a[1]);
		std::ofstream f(a[1], std::ios::binary);
		if (!(f << out) || !f.flush())
			throw tool_error("cannot write " + a[1]);
	});
}
