#include "resources/resource_utils.h"

#include "foundation/error.h"
#include "math/tevMath.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <numbers>

namespace {

constexpr double metres_per_degree = 111194.9266388889;
constexpr double metres_per_minute = 1853.248777315;

// WGS84: semi-major axis, first eccentricity, its square and a^2 (1 - e^2).
constexpr double wgs84_a = 6378137.0;
constexpr double wgs84_e = 0.08181919131086947;
constexpr double wgs84_e2 = 0.006694380066764658;
constexpr double wgs84_a2_1_e2 = 40408299981544.36;

/// The leading decimal integer of s as atoi reads it (blanks and a sign accepted, 0 without
/// digits), clamped to the int range instead of overflowing.
int leading_int(const std::string& s)
{
	const long v = std::strtol(s.c_str(), nullptr, 10);
	return int(std::clamp<long>(v, INT_MIN, INT_MAX));
}

/// Degrees "/" minutes and a final hemisphere letter; neg makes the value negative.
double transform_nautic_coord_to_real(const std::string& s, char neg, char pos, int maxdeg)
{
	if (s.size() < 2)
		throw error("nautic coordinate invalid " + s);
	const char hemisphere = s.back();
	if (hemisphere != neg && hemisphere != pos)
		throw error("nautic coordinate (direction sign) invalid " + s);
	const std::size_t sep = s.find('/');
	if (sep == std::string::npos)
		throw error("no separator in position string " + s);
	const int degrees = leading_int(s.substr(0, sep));
	if (degrees < 0 || degrees > maxdeg)
		throw error("degrees are not in range [0...180/360] in position string " + s);
	const int minutes = leading_int(s.substr(sep + 1, s.size() - 1 - (sep + 1)));
	if (minutes < 0 || minutes > 59)
		throw error("minutes are not in [0...59] in position string " + s);
	const double sign = hemisphere == neg ? -1.0 : 1.0;
	return sign * (degrees * metres_per_degree + minutes * metres_per_minute);
}

}

std::string get_program_version()
{
	return "0.1.0";
}

double transform_nautic_posy_to_real(const std::string& s)
{
	return transform_nautic_coord_to_real(s, 'S', 'N', 90);
}

double transform_nautic_posx_to_real(const std::string& s)
{
	return transform_nautic_coord_to_real(s, 'W', 'E', 180);
}

namespace {

/// sn, cn and dn for a modulus of at most 1 (emc = 1 - k^2 > 0): the arithmetic-geometric
/// mean method of Bulirsch.
void jacobi_agm(double u, double emc, double& sn, double& cn, double& dn)
{
	constexpr double accuracy = 0.0003;
	constexpr unsigned max_steps = 13;
	double m[max_steps], n[max_steps];
	double a = 1.0, c = 1.0;
	dn = 1.0;
	unsigned last = 0;
	for (unsigned i = 0; i < max_steps; ++i) {
		last = i;
		m[i] = a;
		emc = std::sqrt(emc);
		n[i] = emc;
		c = 0.5 * (a + emc);
		if (std::fabs(a - emc) <= accuracy * a)
			break;
		emc *= a;
		a = c;
	}
	u *= c;
	const auto& tm = tevorim::tevMath::instance();
	const double deg = u * 180.0 / std::numbers::pi;
	sn = tm.trig_func_interpolate(deg, 0);
	cn = tm.trig_func_interpolate(deg, 1);
	if (sn == 0.0)
		return;
	a = cn / sn;
	c *= a;
	for (unsigned i = last + 1; i-- > 0;) {
		const double b = m[i];
		a *= c;
		c *= dn;
		dn = (n[i] + a) / (b + a);
		a = c / b;
	}
	a = 1.0 / std::sqrt(c * c + 1.0);
	sn = sn >= 0.0 ? a : -a;
	cn = c * sn;
}

}

void jacobi_amp(double u, double k, double& sn, double& cn)
{
	const double emc = 1.0 - k * k;
	if (emc == 0.0) {
		sn = std::tanh(u);
		cn = 1.0 / std::cosh(u);
		return;
	}
	double dn;
	if (emc > 0.0) {
		jacobi_agm(u, emc, sn, cn, dn);
		return;
	}
	// A modulus above 1 by the reciprocal one: sn(u, k) = sn(k u, 1/k) / k and
	// cn(u, k) = dn(k u, 1/k).
	const double ka = std::fabs(k);
	double sn1, cn1;
	jacobi_agm(u * ka, 1.0 - 1.0 / (k * k), sn1, cn1, dn);
	sn = sn1 / ka;
	cn = dn;
}

vector2t<float> transform_real_to_geo(const vector2t<float>& pos)
{
	double sn, cn;
	jacobi_amp(pos.y / wgs84_a, wgs84_e, sn, cn);
	const double r = std::sqrt(wgs84_a2_1_e2 / (1.0 - wgs84_e2 * cn * cn));
	const double lon = pos.x / r * 180.0 / std::numbers::pi;
	const double lat = tevorim::tevMath::instance().arc_trig_func_interpolate(sn, 0) * 180.0 / std::numbers::pi;
	return vector2t<float>(float(lon), float(lat));
}

std::string get_time_string(double t)
{
	constexpr double day_s = 86400.0;
	if (!std::isfinite(t))
		t = 0.0;
	const double days = std::floor(t / day_s);
	// Rounding of huge times may give a whole day; it still is the last second of one.
	const unsigned s = std::min(unsigned(std::max(0.0, t - days * day_s)), 86399u);
	char buf[16];
	std::snprintf(buf, sizeof buf, "%02u:%02u:%02u", s / 3600, (s % 3600) / 60, s % 60);
	return buf;
}

std::vector<std::string> string_split(const std::string& s, char separator)
{
	std::vector<std::string> pieces;
	std::size_t start = 0;
	for (;;) {
		const std::size_t p = s.find(separator, start);
		if (p == std::string::npos)
			break;
		pieces.push_back(s.substr(start, p - start));
		start = p + 1;
	}
	pieces.push_back(s.substr(start));
	return pieces;
}

void save_pgm(const char* filename, unsigned w, unsigned h, const uint8_t* data, unsigned stride)
{
	std::ofstream out(filename, std::ios::binary | std::ios::trunc);
	if (!out)
		throw error(std::string("Can't open output file ") + filename);
	if (stride == 0)
		stride = w;
	out << "P5\n" << w << " " << h << "\n255\n";
	for (unsigned y = 0; y < h; ++y)
		out.write(reinterpret_cast<const char*>(data + std::size_t(y) * stride), w);
	out.flush();
	// A full disk must not pass for a written picture.
	if (!out)
		throw error(std::string("Can't write output file ") + filename);
}
