/*
 * Reads a line-oriented description file (a kind word followed by key=value words) and builds a
 * surface ship's model from it. build_vessel derives the hull form from the "hull" and "raised"
 * lines and runs every line through builder::add, which gathers geometry into one shape per
 * material; the numeric, text and colour lookups throw with the file name and line number on bad
 * input. The shapes become meshes that are children of a "hull" object, alongside named propeller
 * and rudder objects that can turn. add_materials creates every material up front, and
 * drop_unused_materials runs last to discard those no mesh references.
 */
#include "vessel.h"

#include "hull.h"
#include "shape.h"

#include "foundation/error.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

// ------------------------------------------------------------------ the description file

vessel_description vessel_description::read(const std::string& filename)
{
	// Line numbers count every physical line from 1, including blank and comment lines, so error
	// messages point at the right place in the file.
	std::ifstream in(filename);
	if (!in)
		throw error("can't read vessel description " + filename);
	vessel_description d;
	d.filename = filename;
	std::string text;
	unsigned nr = 0;
	while (std::getline(in, text)) {
		++nr;
		// Everything from the first '#' on is dropped; with no '#', find returns npos and substr
		// keeps the whole line.
		text = text.substr(0, text.find('#'));
		std::istringstream words(text);
		description_line l;
		l.line = nr;
		// A line that is empty after stripping yields no description_line at all.
		if (!(words >> l.kind))
			continue;
		std::string token;
		while (words >> token) {
			const auto eq = token.find('=');
			// Rejects "=5", "loa=" and a bare "loa"; "a=b=c" passes with key "a" and value "b=c",
			// since only the first '=' splits.
			if (eq == std::string::npos || eq == 0 || eq + 1 == token.size())
				throw error(filename + ":" + std::to_string(nr) + ": expected key=value, got \"" + token + "\"");
			// A repeated key on one line overwrites the earlier value, so the last one wins.
			l.values[token.substr(0, eq)] = token.substr(eq + 1);
		}
		d.lines.push_back(l);
	}
	return d;
}

// Returns the earliest line of that kind in file order, as a reference into lines that stays valid
// while the description is unchanged.
const description_line& vessel_description::first(const std::string& kind) const
{
	for (const description_line& l : lines)
		if (l.kind == kind)
			return l;
	throw error(filename + ": no \"" + kind + "\" line");
}

// The whole value must parse as a number: "12m" fails because end stops at 'm', and "inf" or "nan"
// fail the isfinite check; a missing key is also an error.
float vessel_description::number(const description_line& l, const std::string& key) const
{
	auto it = l.values.find(key);
	if (it == l.values.end())
		throw error(filename + ":" + std::to_string(l.line) + ": " + l.kind + " needs " + key + "=");
	char* end = nullptr;
	const float v = std::strtof(it->second.c_str(), &end);
	if (end == it->second.c_str() || *end != '\0' || !std::isfinite(v))
		throw error(filename + ":" + std::to_string(l.line) + ": " + key + " is no number: " + it->second);
	return v;
}

// The default applies only when the key is absent; a present but malformed value still throws.
float vessel_description::number(const description_line& l, const std::string& key, float dflt) const
{
	return l.values.count(key) ? number(l, key) : dflt;
}

// Never throws; a missing key simply gives dflt.
std::string vessel_description::text(const description_line& l, const std::string& key, const std::string& dflt) const
{
	auto it = l.values.find(key);
	return it == l.values.end() ? dflt : it->second;
}

// ------------------------------------------------------------------ building

namespace {

// Side counts for cylinders: round_sides for funnels, tubs and gun mounts, thin_sides for masts,
// posts, barrels and tubes.
constexpr unsigned round_sides = 12, thin_sides = 6;


// Expects three fractions separated by single characters, scaled to 0..255 and truncated, so
// "0.5,0.2,1" gives 127,51,255.
color parse_color(const vessel_description& d, const description_line& l, const std::string& key, color dflt)
{
	auto it = l.values.find(key);
	if (it == l.values.end())
		return dflt;
	float c[3];
	std::istringstream in(it->second);
	char comma;
	if (!(in >> c[0] >> comma >> c[1] >> comma >> c[2]))
		throw error(d.filename + ":" + std::to_string(l.line) + ": " + key + " is no colour r,g,b: " + it->second);
	return color(uint8_t(c[0] * 255), uint8_t(c[1] * 255), uint8_t(c[2] * 255));
}

/// The parts of one model, one shape per material.
class builder
{
public:
	// Holds references only, so the description and hull must outlive the builder.
	builder(const vessel_description& desc, const hull& h) : d(desc), hl(h) {}

	// operator[] creates an empty shape the first time a material is named; build_vessel later
	// turns each non-empty shape into one mesh.
	shape& part(const std::string& material) { return parts[material]; }
	/// Deck height under a footprint: the highest deck point, so nothing floats in the air
	/// at a step and nothing sinks below the sheer.
	float base(const description_line& l, float y, float len)
	{
		if (l.values.count("z"))
			return d.number(l, "z");
		// With deck heights of 8, 8.5 and 9 at the aft end, middle and fore end of the footprint,
		// the base is 9 plus dz; an explicit z skips both the sampling and dz.
		float z = std::max(hl.deck_z(y - len / 2), std::max(hl.deck_z(y), hl.deck_z(y + len / 2)));
		return z + d.number(l, "dz", 0);
	}

	void add(const description_line& l);
	std::map<std::string, shape> parts;

private:
	void gun(const description_line& l);
	void aircraft(const vector3f& at);

	const vessel_description& d;
	const hull& hl;
};

void builder::add(const description_line& l)
{
	const std::string& k = l.kind;
	// x runs athwartships and y along the length, with "fwd" pointing to +y; both default to 0.
	const float y = d.number(l, "y", 0), x = d.number(l, "x", 0);
	if (k == "house" || k == "hatch") {
		// A hatch defaults to 1.2 m high in "canvas", a house to 2.5 m in "super"; mat= overrides
		// the material.
		const float len = d.number(l, "l"), w = d.number(l, "w"), h = d.number(l, "h", k == "hatch" ? 1.2f : 2.5f);
		const float z = base(l, y, len);
		const std::string mat = d.text(l, "mat", k == "hatch" ? "canvas" : "super");
		// A little below the deck, so that the camber leaves no gap.
		part(mat).box(vector3f(x - w / 2, y - len / 2, z - 0.4f), vector3f(x + w / 2, y + len / 2, z + h));
		// Bridge wings are a thin slab, ww wide, 0.3 m thick, 0.8 to 1.1 m below the house top,
		// from 1.2 m aft to 0.2 m forward of y.
		if (k == "house" && d.number(l, "wings", 0) > 0) {
			const float ww = d.number(l, "wings");
			part(mat).box(vector3f(x - ww / 2, y - 1.2f, z + h - 1.1f), vector3f(x + ww / 2, y + 0.2f, z + h - 0.8f));
		}
	} else if (k == "funnel") {
		const float dia = d.number(l, "d"), h = d.number(l, "h"), rake = d.number(l, "rake", 0);
		const float ratio = d.number(l, "ratio", 0.7f);
		const float z = base(l, y, dia);
		// Rake is in degrees and moves the top aft: h=10 and rake=10 give about 1.76 m.
		const float back = h * std::tan(float(rake * M_PI / 180));
		const vector3f a(x, y, z - 0.4f), b(x, y - back, z + h);
		// ratio narrows the funnel athwartships only: rx runs across the ship, ry along it.
		const float rx = dia / 2 * ratio, ry = dia / 2;
		part("funnel").cylinder(a, b, rx, ry, rx, ry, round_sides);
		const float top = d.number(l, "top", 0.12f);
		// The dark cap covers the top fraction (12% by default), reaches 1% past the top and is 3%
		// wider, so it shows over the funnel's own surface.
		const vector3f c = a + (b - a) * (1 - top), e = b + (b - a) * 0.01f;
		part("dark").cylinder(c, e, rx * 1.03f, ry * 1.03f, rx * 1.03f, ry * 1.03f, round_sides);
		if (l.values.count("band")) {
			// The band is drawn whenever the key "band" exists, whatever its value, between 60%
			// and 72% of the height.
			const vector3f b0 = a + (b - a) * 0.6f, b1 = a + (b - a) * 0.72f;
			part("band").cylinder(b0, b1, rx * 1.02f, ry * 1.02f, rx * 1.02f, ry * 1.02f, round_sides);
		}
	} else if (k == "mast") {
		const float h = d.number(l, "h"), dia = d.number(l, "d", 0.5f);
		const float z = base(l, y, dia);
		// The mast rakes 2 degrees by default and tapers from dia/2 to dia/5.
		const float rake = d.number(l, "rake", 2);
		const float back = h * std::tan(float(rake * M_PI / 180));
		part("fittings").cylinder(vector3f(x, y, z - 0.3f), vector3f(x, y - back, z + h), dia / 2, dia / 5,
					  thin_sides, uv_mapping::none, uv_mapping::none);
		if (const float yard = d.number(l, "yard", 0); yard > 0) {
			// The yard sits at 78% of the height, shifted aft by the same share of the rake as the
			// mast.
			const float zy = z + h * 0.78f, yy = y - back * 0.78f;
			part("fittings").box(vector3f(x - yard / 2, yy - 0.15f, zy - 0.15f), vector3f(x + yard / 2, yy + 0.15f, zy + 0.15f),
					     uv_mapping::none, uv_mapping::none);
		}
		if (d.number(l, "nest", 0) > 0) {
			const float zn = z + h * 0.62f, yn = y - back * 0.62f;
			part("super").cylinder(vector3f(x, yn, zn), vector3f(x, yn, zn + 1.2f), 0.8f, 0.8f, thin_sides);
		}
	} else if (k == "derricks") {
		// Booms resting from the foot of a mast or kingpost towards the hatch they serve.
		const float len = d.number(l, "len"), n = d.number(l, "n", 2), ang = d.number(l, "angle", 28);
		const float dir = d.text(l, "dir", "fwd") == "aft" ? -1.0f : 1.0f;
		// The footprint is sampled over 1 m, and the boom feet sit 1.5 m above the deck.
		const float z = base(l, y, 1) + 1.5f;
		const float a = float(ang * M_PI / 180);
		for (int i = 0; i < int(n); ++i) {
			// The booms are spaced 1.4 m apart and centred on x, so n=2 puts them at x-0.7 and
			// x+0.7; n is truncated to an integer.
			const float xo = x + (i - (n - 1) / 2) * 1.4f;
			// The head's x is half the foot's; with len=10 and angle=28 the head lies about 8.83 m
			// along y and 4.69 m above the foot.
			const vector3f foot(xo, y, z), head(xo * 0.5f, y + dir * len * std::cos(a), z + len * std::sin(a));
			part("fittings").cylinder(foot, head, 0.18f, 0.12f, thin_sides / 2 + 1, uv_mapping::none, uv_mapping::none);
		}
	} else if (k == "kingposts") {
		const float h = d.number(l, "h"), sep = d.number(l, "sep", 6);
		const float z = base(l, y, 1);
		for (float s : {-1.0f, 1.0f})
			part("fittings").cylinder(vector3f(x + s * sep / 2, y, z - 0.3f), vector3f(x + s * sep / 2, y, z + h), 0.35f,
						  0.25f, thin_sides, uv_mapping::none, uv_mapping::none);
		part("fittings").box(vector3f(x - sep / 2, y - 0.2f, z + h - 0.6f), vector3f(x + sep / 2, y + 0.2f, z + h - 0.2f),
				     uv_mapping::none, uv_mapping::none);
	} else if (k == "gun" || k == "tub") {
		gun(l);
	} else if (k == "tubes") {
		// The tubes have a fixed 7 m length and are centred on y, spaced 0.62 m apart on a 1.3 m
		// radius mount.
		const float n = d.number(l, "n", 4), len = 7;
		const float z = base(l, y, 3);
		auto& p = part("guns");
		p.cylinder(vector3f(x, y, z - 0.3f), vector3f(x, y, z + 0.6f), 1.3f, 1.3f, round_sides);
		for (int i = 0; i < int(n); ++i) {
			const float xo = x + (i - (n - 1) / 2) * 0.62f;
			p.cylinder(vector3f(xo, y - len / 2, z + 1.0f), vector3f(xo, y + len / 2, z + 1.0f), 0.3f, 0.3f, thin_sides);
		}
	} else if (k == "boats") {
		// A lifeboat on each side (or one at x), keel up to the davits.
		const float len = d.number(l, "l", 7.5f), w = len * 0.3f;
		const float z = base(l, y, len) + 0.4f;
		std::vector<float> xs;
		if (l.values.count("x"))
			xs.push_back(x);
		else {
			// By default the boats sit clear of the deck edge by half a boat width plus 0.6 m, one
			// at -off and one at +off.
			const float off = d.number(l, "off", hl.deck_half_breadth(y) - w / 2 - 0.6f);
			xs = {-off, off};
		}
		for (float xb : xs) {
			const vector3f stern(xb, y - len / 2, z + 0.6f), mid(xb, y, z + 0.6f), bow(xb, y + len / 2, z + 0.6f);
			// Two tapered halves, widest at the middle, form a hull that narrows towards the stern
			// and the bow.
			part("boats").cylinder(stern, mid, w * 0.3f, 0.35f, w / 2, 0.6f, 8);
			part("boats").cylinder(mid, bow, w / 2, 0.6f, w * 0.2f, 0.3f, 8);
		}
	} else if (k == "dcrack") {
		// Two rails over the stern, ending where the rounded stern still holds them.
		const float ys = hl.y_stern_deck() + 2.5f, len = d.number(l, "l", 6);
		// The deck height is sampled at the rack's middle, since the rails run from ys to ys+len.
		const float z = hl.deck_z(ys + len / 2);
		for (float s : {-1.0f, 1.0f}) {
			part("fittings").box(vector3f(s * 1.1f - 0.3f, ys, z - 0.3f), vector3f(s * 1.1f + 0.3f, ys + len, z + 0.9f),
					     uv_mapping::none, uv_mapping::none);
			for (int i = 0; i < 5; ++i) {
				// The five charges are spread evenly from 0.6 m inside each rail end; with len=6
				// they lie 1.2 m apart.
				const float yd = ys + 0.6f + i * (len - 1.2f) / 4;
				part("dark").cylinder(vector3f(s * 1.1f - 0.4f, yd, z + 1.3f), vector3f(s * 1.1f + 0.4f, yd, z + 1.3f),
						      0.38f, 0.38f, thin_sides);
			}
		}
		// The throwers at the sides, a few metres further forward.
		const float yt = ys + len + 3, off = hl.deck_half_breadth(yt) - 0.8f, zt = hl.deck_z(yt);
		for (float s : {-1.0f, 1.0f})
			part("guns").cylinder(vector3f(s * off, yt, zt - 0.2f), vector3f(s * (off - 0.6f), yt, zt + 1.2f), 0.25f, 0.25f,
					      thin_sides);
	} else if (k == "catapult") {
		// The rail of a fighter catapult on the forecastle, the fighter on it facing ahead.
		const float len = d.number(l, "l", 25);
		// The rail runs from y to y+len, so the deck is sampled at its middle; z1 is the top of
		// the raised block at the forward end.
		const float z0 = base(l, y + len / 2, len) + 1.2f, z1 = z0 + 1.6f;
		auto& f = part("fittings");
		f.box(vector3f(-0.6f, y, z0 - 0.5f), vector3f(0.6f, y + len, z0));
		f.box(vector3f(-0.6f, y + len - 2, z0), vector3f(0.6f, y + len, z1), uv_mapping::none, uv_mapping::none);
		f.box(vector3f(-0.6f, y, z0 - 2.0f), vector3f(0.6f, y + 1, z0), uv_mapping::none, uv_mapping::none);
		// The fighter's reference point lies 6 m aft of the rail's forward end, 1.2 m above the
		// block.
		aircraft(vector3f(0, y + len - 6, z1 + 1.2f));
	} else if (k != "ship" && k != "hull" && k != "raised") {
		throw error(d.filename + ":" + std::to_string(l.line) + ": unknown part \"" + k + "\"");
	}
}

void builder::gun(const description_line& l)
{
	// A "tub" line is always treated as kind "aa"; unlike the other parts, a gun needs an explicit
	// y.
	const std::string kind = l.kind == "tub" ? "aa" : d.text(l, "kind", "single");
	const float y = d.number(l, "y"), x = d.number(l, "x", 0);
	const float dir = d.text(l, "dir", "fwd") == "aft" ? -1.0f : 1.0f;
	float z = base(l, y, 3);
	auto& g = part("guns");
	auto barrel = [&](float xo, float zo, float len, float r) {
		// Barrels rise 0.06 m per metre of length, so a 6.5 m barrel ends 0.39 m above its breech;
		// dir=aft points them towards -y.
		const float el = 0.06f;
		g.cylinder(vector3f(xo, y, zo), vector3f(xo, y + dir * len, zo + len * el), r, r * 0.8f, thin_sides);
	};
	// The aa case returns early, so the mount ring, platform and shields below never apply to
	// tubs.
	if (kind == "aa" || l.kind == "tub") {
		// A splinter tub with a light gun in it.
		const float dia = d.number(l, "d", 2.8f), h = d.number(l, "h", 1.2f);
		part("super").cylinder(vector3f(x, y, z - 0.3f), vector3f(x, y, z + h), dia / 2, dia / 2, round_sides);
		g.cylinder(vector3f(x, y, z + h), vector3f(x, y, z + h + 0.5f), 0.25f, 0.2f, thin_sides);
		barrel(x, z + h + 0.5f, 2.2f, 0.06f);
		return;
	}
	if (kind == "platform") {
		// A merchant's gun stands on a raised platform over the stern or forecastle.
		const float h = d.number(l, "h", 1.8f);
		part("super").box(vector3f(x - 2.2f, y - 2.2f, z - 0.3f), vector3f(x + 2.2f, y + 2.2f, z + h));
		// The mount and gun then stand on top of the platform rather than on the deck.
		z += h;
	}
	// Every gun kind except aa gets this mount ring.
	g.cylinder(vector3f(x, y, z - 0.2f), vector3f(x, y, z + 0.7f), 1.1f, 1.0f, round_sides);
	if (kind == "twin") {
		// The gunhouse stands behind the trunnions.
		g.box(vector3f(x - 1.8f, y - dir * 2.4f, z + 0.5f), vector3f(x + 1.8f, y + dir * 0.4f, z + 2.8f));
		// The twin barrels stand 1.1 m apart, 1.6 m above the base.
		barrel(x - 0.55f, z + 1.6f, 6.5f, 0.13f);
		barrel(x + 0.55f, z + 1.6f, 6.5f, 0.13f);
	} else if (kind == "pom") {
		// The pom-pom's box reaches 1.4 m behind and 1.0 m ahead of the trunnions in the gun's
		// direction and carries four short barrels 0.4 m apart.
		g.box(vector3f(x - 1.4f, y - dir * 1.4f, z + 0.5f), vector3f(x + 1.4f, y + dir * 1.0f, z + 1.6f));
		for (float xo : {-0.6f, -0.2f, 0.2f, 0.6f})
			barrel(x + xo, z + 1.3f, 2.6f, 0.07f);
	} else {
		// A single gun behind a shield open at the back.
		g.box(vector3f(x - 1.2f, y - 0.2f, z + 0.5f), vector3f(x + 1.2f, y + 0.2f, z + 2.4f));
		// Any kind not matched above, including "platform" and unknown names, is built as a single
		// gun with a 4.8 m barrel by default.
		barrel(x, z + 1.3f, d.number(l, "len", 4.8f), 0.1f);
	}
}

void builder::aircraft(const vector3f& at)
{
	auto& a = part("aircraft");
	// All sizes are fixed: the fuselage runs 0.6 of len aft and 0.4 forward of `at`, and the tail
	// surfaces sit at its aft end.
	const float len = 9.8f, span = 12.2f;
	a.cylinder(at + vector3f(0, -len * 0.6f, 0.2f), at + vector3f(0, 0, 0), 0.25f, 0.35f, 0.6f, 0.75f, 8);
	a.cylinder(at, at + vector3f(0, len * 0.4f, 0), 0.6f, 0.75f, 0.5f, 0.6f, 8);
	a.box(at + vector3f(-span / 2, 0.2f, -0.6f), at + vector3f(span / 2, 2.4f, -0.35f));
	a.box(at + vector3f(-2.2f, -len * 0.6f + 0.2f, 0.1f), at + vector3f(2.2f, -len * 0.6f + 1.4f, 0.25f));
	a.box(at + vector3f(-0.08f, -len * 0.6f + 0.2f, 0.2f), at + vector3f(0.08f, -len * 0.6f + 1.6f, 1.9f));
	a.cylinder(at + vector3f(0, 0.1f, 0.7f), at + vector3f(0, -2.0f, 0.9f), 0.35f, 0.3f, 6);
}

// The name and flat colour of one untextured material.
struct material_spec
{
	const char* name;
	color col;
};

}

std::map<std::string, model::material*> add_materials(model& m, const vessel_description& d, const description_line& ship)
{
	// The superstructure paint defaults to the hull paint, so a ship line with only hull=...
	// paints both alike.
	const std::string hull_paint = d.text(ship, "hull", "grey_merchant");
	const std::string super_paint = d.text(ship, "super", hull_paint);
	const bool camouflage = d.number(ship, "camouflage", 0) > 0;
	auto painted = [&](const std::string& nm, const std::string& file) {
		auto mat = std::make_unique<model::material>(nm);
		mat->diffuse = color(255, 255, 255);
		mat->specular = color(40, 40, 40);
		mat->shininess = 20;
		mat->colormap = std::make_unique<model::material::map>();
		mat->colormap->filename = "ship_" + file + ".png";
		if (camouflage)
			mat->colormap->skins["western_approaches"].filename = "ship_" + nm + "_western_approaches.png";
		return mat;
	};
	std::map<std::string, model::material*> materials;
	// The model owns the materials; the map keeps raw pointers, which stay valid because moving a
	// unique_ptr does not move the material it points to.
	m.materials.push_back(painted("hull", "hull_" + hull_paint));
	materials["hull"] = m.materials.back().get();
	m.materials.push_back(painted("super", "super_" + super_paint));
	materials["super"] = m.materials.back().get();
	// The funnel, band, fittings and guns colours can be set on the ship line; the others are
	// fixed.
	const material_spec plain[] = {
		{"funnel", parse_color(d, ship, "funnel", color(90, 94, 96))},
		{"band", parse_color(d, ship, "band", color(200, 40, 30))},
		{"dark", color(28, 28, 30)},
		{"fittings", parse_color(d, ship, "fittings", color(120, 112, 98))},
		{"canvas", color(70, 74, 62)},
		{"guns", parse_color(d, ship, "guns", color(110, 114, 118))},
		{"boats", color(200, 200, 194)},
		{"aircraft", color(78, 84, 66)},
		{"bronze", color(150, 110, 60)},
		{"rudder", color(110, 40, 32)},
		{"wood", color(84, 76, 64)},
		{"steel", color(62, 66, 68)},
		{"brass", color(176, 146, 78)},
		{"white", color(226, 222, 210)},
		{"red", color(168, 44, 34)},
		{"brick", color(138, 72, 52)},
		{"roof", color(76, 66, 62)},
		{"glass", color(170, 196, 190)},
	};
	for (const material_spec& p : plain) {
		auto mat = std::make_unique<model::material>(p.name);
		mat->diffuse = p.col;
		mat->specular = color(30, 30, 30);
		mat->shininess = 20;
		// The pointer is taken before the move, while mat still owns the material.
		materials[p.name] = mat.get();
		m.materials.push_back(std::move(mat));
	}

	return materials;
}

void drop_unused_materials(model& m)
{
	// Unused plain materials stay out of the file.
	std::vector<std::unique_ptr<model::material>> used;
	// Materials are kept in their original order; those no mesh points to are destroyed when used
	// replaces the list.
	for (auto& mat : m.materials) {
		bool in_use = false;
		for (const auto& mesh : m.meshes)
			in_use = in_use || mesh->mymaterial == mat.get();
		if (in_use)
			used.push_back(std::move(mat));
	}
	// Must run after the last mesh is added, or a material assigned later would already be gone.
	m.materials = std::move(used);
}

std::unique_ptr<model> build_vessel(const vessel_description& d, vessel_figures& figures)
{
	// Both lines must exist. loa, beam, draught, depth and displacement are required; the other
	// form values fall back to hull_form's own defaults.
	const description_line& ship = d.first("ship");
	const description_line& hl_line = d.first("hull");
	hull_form form;
	form.loa = d.number(hl_line, "loa");
	form.beam = d.number(hl_line, "beam");
	form.draught = d.number(hl_line, "draught");
	form.depth = d.number(hl_line, "depth");
	form.displacement = d.number(hl_line, "displacement");
	form.midbody = d.number(hl_line, "midbody", form.midbody);
	form.section = d.number(hl_line, "section", form.section);
	form.sheer_fwd = d.number(hl_line, "sheer_fwd", form.sheer_fwd);
	form.sheer_aft = d.number(hl_line, "sheer_aft", form.sheer_aft);
	form.rake = d.number(hl_line, "rake", form.rake);
	form.overhang = d.number(hl_line, "overhang", form.overhang);
	form.forefoot = d.number(hl_line, "forefoot", form.forefoot);
	form.cutup = d.number(hl_line, "cutup", form.cutup);
	form.flare = d.number(hl_line, "flare", form.flare);
	form.fuller_above = d.number(hl_line, "fuller_above", form.fuller_above);
	// Every "raised" line needs from, to and h, and adds to the form in file order.
	for (const description_line& l : d.lines)
		if (l.kind == "raised")
			form.raised.push_back({d.number(l, "from"), d.number(l, "to"), d.number(l, "h")});

	const std::string name = d.text(ship, "name", "");
	if (name.empty())
		throw error(d.filename + ": the ship line needs name=");
	// figures is filled before the hull is built, so the caller has the name and draught even when
	// a later step throws.
	figures = {name, form.draught};
	const hull h(form, d.filename);

	// Every line goes through add, including "ship", "hull" and "raised", which add passes over
	// without building anything.
	builder b(d, h);
	for (const description_line& l : d.lines)
		b.add(l);

	// Screws and rudders: named objects the ship turns every step.
	const unsigned screws = unsigned(d.number(ship, "screws", 1)), rudders = unsigned(d.number(ship, "rudders", 1));
	// The counts are truncated before this check, so screws=2.7 counts as 2.
	if (screws < 1 || screws > 2 || rudders < 1 || rudders > 2)
		throw error(d.filename + ": a ship has one or two screws and rudders");
	const float lwl = h.lwl(), T = form.draught;
	// The default propeller radius is 0.32·T for one screw and 0.36·T for two: T=8 gives 2.56 m or
	// 2.88 m.
	const float prop_r = d.number(ship, "prop", screws == 1 ? 0.32f * T : 0.36f * T);
	// The screw lies 3.5% (single) or 9% (twin) of lwl forward of the waterline's aft end: lwl=120
	// with one screw gives y = -60 + 4.2 = -55.8.
	const float y_prop = -lwl / 2 + (screws == 1 ? 0.035f : 0.09f) * lwl;
	// A single screw sits one radius above the keel plus 0.25·T·cutup: with T=8, r=2.56 and
	// cutup=0, z = -5.44; twin screws sit at -0.72·T.
	const float z_prop = screws == 1 ? -T + prop_r + 0.25f * T * form.cutup : -0.72f * T;
	// A single rudder sits 0.55·r aft of the screw; twin-screw rudders sit 3% of lwl forward of
	// the waterline's aft end.
	const float y_rudder = screws == 1 ? y_prop - prop_r * 0.55f : -lwl / 2 + 0.03f * lwl;
	const float rudder_h = screws == 1 ? 2.2f * prop_r : 0.55f * T;

	// Texture coordinates span the deck from stern to bow and the half-beam widened by the flare.
	const uv_frame frame{h.y_stern_deck(), h.y_bow_deck(), form.beam / 2 * (1 + form.flare)};
	auto m = std::make_unique<model>(model::no_render);
	const std::map<std::string, model::material*> materials = add_materials(*m, d, ship);

	// materials.at throws for an unknown name; the returned mesh pointer stays owned by the model.
	auto add_mesh = [&](const shape& s, const std::string& nm, const std::string& mat) {
		auto mesh = s.to_mesh(nm, frame);
		mesh->mymaterial = materials.at(mat);
		m->meshes.push_back(std::move(mesh));
		return m->meshes.back().get();
	};
	// The hull is id 0, the propellers are ids 1 and 2, the rudders 3 and 4, and the parts count
	// up from 10, so no two ids collide.
	model::object hull_obj(0, "hull", add_mesh(h.build(), "hull", "hull"));
	unsigned next_id = 10;
	// Only parts whose material appears in this list become child objects, and empty ones are
	// skipped.
	for (const char* mat : {"super", "canvas", "funnel", "band", "dark", "fittings", "guns", "boats", "aircraft"}) {
		auto it = b.parts.find(mat);
		if (it == b.parts.end() || it->second.empty())
			continue;
		hull_obj.children.emplace_back(next_id++, mat, add_mesh(it->second, mat, mat));
	}
	// One screw gets four blades, two screws get three each.
	const shape screw = propeller(prop_r, screws == 1 ? 4 : 3);
	for (unsigned i = 0; i < screws; ++i) {
		const std::string nm = "propeller_" + std::to_string(i + 1);
		model::object o(1 + i, nm, add_mesh(screw, nm, "bronze"));
		// With two screws, the first sits at -x and the second at +x, 0.2 of the beam out from the
		// centreline.
		o.translation = vector3f(screws == 1 ? 0 : (i == 0 ? -1 : 1) * form.beam * 0.2f, y_prop, z_prop);
		// Propellers spin about the lengthwise axis through a full turn; rudders turn about the
		// vertical axis within ±40 degrees.
		o.rotat_axis = vector3f(0, 1, 0);
		o.rotat_angle_min = 0;
		o.rotat_angle_max = 360;
		hull_obj.children.push_back(o);
	}
	const shape blade = rudder(rudder_h, rudder_h * 0.45f);
	for (unsigned i = 0; i < rudders; ++i) {
		const std::string nm = "rudder_" + std::to_string(i + 1);
		model::object o(3 + i, nm, add_mesh(blade, nm, "rudder"));
		// Twin rudders sit 0.16 of the beam out; under a single screw the rudder is raised by 0.1
		// of its height above the screw's axis.
		o.translation = vector3f(rudders == 1 ? 0 : (i == 0 ? -1 : 1) * form.beam * 0.16f, y_rudder,
					 screws == 1 ? z_prop + 0.1f * rudder_h : -0.5f * T);
		o.rotat_axis = vector3f(0, 0, 1);
		o.rotat_angle_min = -40;
		o.rotat_angle_max = 40;
		hull_obj.children.push_back(o);
	}
	// Pushing hull_obj copies it into the scene after all its children have been added.
	m->scene.children.push_back(hull_obj);
	drop_unused_materials(*m);
	return m;
}
