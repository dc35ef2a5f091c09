#include "hull.h"

#include "foundation/error.h"

#include <algorithm>
#include <cmath>

namespace {

/// Base exponents of the entrance and the run (f = 1 - s^p, s from the end of the full
/// middle body to the ship's end); the fit scales both.
constexpr float entrance_exponent = 1.6f, run_exponent = 1.9f;
constexpr unsigned stations = 34, below_points = 7, above_points = 3;

float smoothstep(float x)
{
	x = std::clamp(x, 0.0f, 1.0f);
	return x * x * (3 - 2 * x);
}

/// Area of the quarter superellipse |x|^n + |y|^n <= 1 in the unit square.
float quarter_area(float n)
{
	const unsigned steps = 400;
	float a = 0;
	for (unsigned i = 0; i < steps; ++i) {
		const float s = (i + 0.5f) / steps;
		a += std::pow(1 - std::pow(s, n), 1 / n) / steps;
	}
	return a;
}

}

hull::hull(const hull_form& form, const std::string& shipname) : f(form), length_wl(form.loa - form.rake - form.overhang)
{
	if (length_wl <= 0 || f.beam <= 0 || f.draught <= 0 || f.depth <= f.draught || f.displacement <= 0)
		throw error(shipname + ": hull dimensions are not those of a ship");
	const float target = f.displacement;
	float lo = 0.2f, hi = 12;
	if (volume_below(lo) > target || volume_below(hi) < target)
		throw error(shipname + ": a hull of these dimensions cannot displace " + std::to_string(int(target)) + " t");
	for (int i = 0; i < 60; ++i) {
		const float mid = (lo + hi) / 2;
		(volume_below(mid) < target ? lo : hi) = mid;
	}
	k = (lo + hi) / 2;
}

float hull::f_long_k(float t, float up, float kk) const
{
	// up: 0 at and below the waterline, 1 at the deck; the deck plan is fuller (flare,
	// round cruiser stern).
	const float fuller = 1 + f.fuller_above * up;
	const float ends = 1 - f.midbody;
	const float fe = ends * 0.5f, fr = ends * 0.5f;
	if (t > 1 - fe) {
		const float s = std::clamp((t - (1 - fe)) / fe, 0.0f, 1.0f);
		return 1 - std::pow(s, entrance_exponent * kk * fuller);
	}
	if (t < fr) {
		const float s = std::clamp((fr - t) / fr, 0.0f, 1.0f);
		return 1 - std::pow(s, run_exponent * kk * fuller);
	}
	return 1;
}

float hull::f_long(float t, float up) const
{
	return f_long_k(t, up, k);
}

float hull::keel_depth(float t) const
{
	float d = f.draught;
	const float ff = f.forefoot;
	if (t > 1 - ff)
		d *= 1 - std::pow(std::clamp((t - (1 - ff)) / ff, 0.0f, 1.0f), 1.5f);
	const float ta = 0.1f;
	if (t < ta)
		d *= 1 - f.cutup * std::pow((ta - t) / ta, 2.0f);
	return std::max(d, 0.0f);
}

float hull::volume_below(float kk) const
{
	const unsigned steps = 600;
	const float cm = quarter_area(f.section);
	float v = 0;
	for (unsigned i = 0; i < steps; ++i) {
		const float t = (i + 0.5f) / steps;
		v += f.beam * cm * f_long_k(t, 0, kk) * keel_depth(t) * length_wl / steps;
	}
	return v;
}

float hull::deck_z(float y) const
{
	const float half = length_wl / 2;
	const float r = y / half;
	float z = f.depth - f.draught + (y > 0 ? f.sheer_fwd : f.sheer_aft) * r * r;
	for (const hull_form::raised_deck& d : f.raised)
		if (y >= d.y0 && y <= d.y1)
			z += d.h;
	return z;
}

float hull::deck_half_breadth(float y) const
{
	return f.beam / 2 * f_long(std::clamp(t_of(y), 0.0f, 1.0f), 1) * (1 + f.flare);
}

shape hull::build() const
{
	// Stations close together at the ends, where the lines curve most, and pairs around
	// every step of a raised deck so that its bulkhead stands upright.
	std::vector<float> ts;
	for (unsigned i = 0; i <= stations; ++i)
		ts.push_back(0.5f - 0.5f * std::cos(float(M_PI) * i / stations));
	const float eps = 0.04f / length_wl;
	for (const hull_form::raised_deck& d : f.raised)
		for (float y : {d.y0, d.y1})
			if (y > -length_wl / 2 && y < length_wl / 2) {
				ts.push_back(t_of(y) - eps);
				ts.push_back(t_of(y) + eps);
			}
	std::sort(ts.begin(), ts.end());
	ts.erase(std::unique(ts.begin(), ts.end(), [](float a, float b) { return b - a < 1e-5f; }), ts.end());

	const float bow_deck = deck_z(length_wl / 2), stern_deck = deck_z(-length_wl / 2);
	std::vector<std::vector<vector3f>> sections;
	for (float t : ts) {
		const float y_wl = -length_wl / 2 + t * length_wl;
		// The stem rakes forward and the stern overhangs above the waterline.
		const float wb = smoothstep((t - 0.85f) / 0.15f), ws = smoothstep((0.15f - t) / 0.15f);
		const float top = deck_z(y_wl);
		auto y_at = [&](float z) {
			const float above = std::max(z, 0.0f);
			return y_wl + wb * f.rake * above / bow_deck - ws * f.overhang * above / stern_deck;
		};
		const float depth = keel_depth(t);
		std::vector<vector3f> col;
		for (unsigned j = 0; j <= below_points; ++j) {
			const float th = float(M_PI) / 2 * (1 - float(j) / below_points);
			const float xf = std::pow(std::cos(th), 2 / f.section);
			const float df = j == below_points ? 0 : std::pow(std::sin(th), 2 / f.section);
			const float z = -df * depth;
			col.emplace_back(f.beam / 2 * f_long(t, 0) * (j == 0 ? 0 : xf), y_at(z), z);
		}
		for (unsigned j = 1; j <= above_points; ++j) {
			const float up = float(j) / above_points;
			const float z = top * up;
			col.emplace_back(f.beam / 2 * f_long(t, up) * (1 + f.flare * up), y_at(z), z);
		}
		sections.push_back(col);
	}
	return closed_hull(sections, 1 / 25.0f);
}

shape closed_hull(const std::vector<std::vector<vector3f>>& sections, float camber, float step_m)
{
	std::vector<std::vector<vector3f>> port = sections;
	for (auto& col : port)
		for (vector3f& p : col)
			p.x = -p.x;
	shape s;
	const unsigned sides = s.group(uv_mapping::side);
	s.grid(sections, sides);
	s.grid(port, sides, true);
	const unsigned deck = s.group(uv_mapping::top);
	for (std::size_t i = 0; i + 1 < sections.size(); ++i) {
		const vector3f &s0 = sections[i].back(), &s1 = sections[i + 1].back();
		const vector3f &p0 = port[i].back(), &p1 = port[i + 1].back();
		// The centre line rises with the deck's width, so the ends (no width) stay closed.
		const vector3f c0(0, s0.y, s0.z + camber * s0.x), c1(0, s1.y, s1.z + camber * s1.x);
		const bool step = std::fabs(s1.z - s0.z) > step_m;
		const unsigned g = step ? s.group(uv_mapping::side) : deck;
		s.quad(p0, c0, c1, p1, g);
		s.quad(c0, s0, s1, c1, g);
	}
	return s;
}
