#include "submarine.h"

#include "hull.h"
#include "shape.h"

#include "foundation/error.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr unsigned stations = 40, below_points = 8, above_points = 4;
/// The bridge's breastwork over its floor, and a lookout's eye over the floor, m.
constexpr float breastwork_m = 1.2f, eye_height_m = 1.6f;
/// The breastwork's thickness, and the radius of a periscope standard at the bridge floor, m.
constexpr float breastwork_thickness_m = 0.1f, standard_r_m = 0.3f;
/// The lookout stands this far ahead of the forward periscope standard (m), and out from the
/// centre line by this share of the bridge's half breadth there.
constexpr float lookout_clearance_m = 0.3f, lookout_out_share = 0.5f;
/// Dive planes turn this far either way, degrees.
constexpr float plane_limit_deg = 35;

float smoothstep(float x)
{
	x = std::clamp(x, 0.0f, 1.0f);
	return x * x * (3 - 2 * x);
}

struct sub_form
{
	float loa = 67, beam = 6, draught = 4.7f, depth = 5.7f, displacement = 770;
	float saddle = 0;        ///< fraction of the half beam the saddle tanks add at their widest
	float saddle_z = 0.3f;   ///< the saddle tanks' widest line below the waterline, fraction of the draught
	float deck = 2;          ///< casing deck width amidships, m
	float bow_rise = 1.5f;   ///< rise of the casing deck to the bow, m
	float stern_drop = 0.4f; ///< fall of the casing deck to the stern, m
	float entrance = 0.4f, run = 0.45f;  ///< fractions of the length over which bow and stern narrow
	float forefoot = 0.1f;   ///< fraction of the length over which the keel rises to the stem
	float cutup = 0.6f;      ///< how far the keel rises to the tail, fraction of the draught
	float widest = 0.3f;     ///< the pressure hull's widest line below the waterline, fraction of the draught
	float section = 2.4f;    ///< superellipse exponent of the sections
	float rake = 3;          ///< stem top ahead of its foot, m
};

/// The outer hull: stations along the waterline length (loa - rake), the stem raking forward
/// to loa / 2 at the deck. Ends narrow as 1 - s^p; p is fitted to the displacement.
class sub_hull
{
public:
	sub_hull(const sub_form& form, const std::string& name) : f(form), lwl(form.loa - form.rake)
	{
		if (lwl <= 0 || f.beam <= 0 || f.draught <= 0 || f.depth <= f.draught || f.displacement <= 0)
			throw error(name + ": hull dimensions are not those of a submarine");
		float lo = 0.1f, hi = 20;
		if (volume_below(lo) > f.displacement || volume_below(hi) < f.displacement)
			throw error(name + ": a hull of these dimensions cannot displace " + std::to_string(int(f.displacement)) + " t");
		for (int i = 0; i < 50; ++i) {
			const float mid = (lo + hi) / 2;
			(volume_below(mid) < f.displacement ? lo : hi) = mid;
		}
		k = (lo + hi) / 2;
	}

	float length_wl() const { return lwl; }
	float y_stern() const { return -lwl / 2; }
	float y_bow() const { return lwl / 2 + f.rake; }
	/// Casing deck over the waterline at y (no camber).
	float deck_z(float y) const
	{
		const float t = std::clamp(t_of(y), 0.0f, 1.0f), fb = f.depth - f.draught;
		return t > 0.5f ? fb + f.bow_rise * std::pow((t - 0.5f) / 0.5f, 2.0f)
				: fb - f.stern_drop * std::pow((0.5f - t) / 0.5f, 2.0f);
	}
	/// Half the hull's breadth at the height z, station y.
	float half_breadth(float y) const { return f.beam / 2 * fullness(std::clamp(t_of(y), 0.0f, 1.0f), k); }

	shape build() const
	{
		std::vector<std::vector<vector3f>> sections;
		for (float t : stations_t())
			sections.push_back(section(t, k));
		return closed_hull(sections, 0.02f);
	}

private:
	float t_of(float y) const { return (y + lwl / 2) / lwl; }

	static std::vector<float> stations_t()
	{
		std::vector<float> ts;
		for (unsigned i = 0; i <= stations; ++i)
			ts.push_back(0.5f - 0.5f * std::cos(float(M_PI) * i / stations));
		return ts;
	}

	float fullness(float t, float kk) const
	{
		if (t > 1 - f.entrance)
			return 1 - std::pow(std::clamp((t - (1 - f.entrance)) / f.entrance, 0.0f, 1.0f), 1.6f * kk);
		if (t < f.run)
			return 1 - std::pow(std::clamp((f.run - t) / f.run, 0.0f, 1.0f), 2.0f * kk);
		return 1;
	}

	float keel(float t) const
	{
		float d = f.draught;
		if (t > 1 - f.forefoot)
			d *= 1 - 0.75f * std::pow((t - (1 - f.forefoot)) / f.forefoot, 1.5f);
		const float ta = 0.25f;
		if (t < ta)
			d *= 1 - f.cutup * std::pow((ta - t) / ta, 1.5f);
		return d;
	}

	/// The starboard half from the keel to the deck edge.
	std::vector<vector3f> section(float t, float kk) const
	{
		const float y_wl = -lwl / 2 + t * lwl, full = fullness(t, kk), T = f.draught;
		const float body = f.beam / 2 * (1 - f.saddle) * full;
		// Saddle tanks run along the middle of the boat, a bulge about their widest line.
		const float tanks = f.beam / 2 * f.saddle * full * smoothstep((t - 0.16f) / 0.14f) * smoothstep((0.8f - t) / 0.14f);
		const float zk = -keel(t), zw = std::max(-f.widest * T, zk + 0.05f), zd = deck_z(y_wl);
		const float xd = std::min(f.deck / 2 * std::sqrt(full), 0.9f * body);
		const float bow_top = deck_z(lwl / 2), wb = smoothstep((t - 0.8f) / 0.2f);
		auto point = [&](float x, float z) {
			const float bulge = tanks * std::max(0.0f, 1 - std::pow((z + f.saddle_z * T) / (0.45f * T), 2.0f));
			return vector3f(x > 0 ? x + bulge : 0, y_wl + wb * f.rake * std::max(z, 0.0f) / bow_top, z);
		};
		std::vector<vector3f> col;
		const float e = 2 / f.section;
		for (unsigned j = 0; j <= below_points; ++j) {
			const float th = float(M_PI) / 2 * float(j) / below_points;
			const float x = body * std::pow(std::sin(th), e), z = zw - (zw - zk) * std::pow(std::cos(th), e);
			col.push_back(point(j == 0 ? 0 : x, j == below_points ? zw : z));
		}
		for (unsigned j = 1; j <= above_points; ++j) {
			const float ph = float(M_PI) / 2 * float(j) / above_points;
			const float x = xd + (body - xd) * std::pow(std::cos(ph), 0.9f), z = zw + (zd - zw) * std::sin(ph);
			col.push_back(point(j == above_points ? xd : x, z));
		}
		return col;
	}

	/// Area below z = 0 of a whole section (both halves).
	static float area_below(const std::vector<vector3f>& half)
	{
		std::vector<vector2f> poly;
		for (const vector3f& p : half)
			poly.emplace_back(p.x, p.z);
		poly.emplace_back(0, half.back().z);
		std::vector<vector2f> clipped;
		for (std::size_t i = 0; i < poly.size(); ++i) {
			const vector2f &a = poly[i], &b = poly[(i + 1) % poly.size()];
			if (a.y <= 0)
				clipped.push_back(a);
			if ((a.y < 0) != (b.y < 0) && a.y != b.y) {
				const float s = a.y / (a.y - b.y);
				clipped.emplace_back(a.x + s * (b.x - a.x), 0);
			}
		}
		float area = 0;
		for (std::size_t i = 0; i < clipped.size(); ++i) {
			const vector2f &a = clipped[i], &b = clipped[(i + 1) % clipped.size()];
			area += a.x * b.y - b.x * a.y;
		}
		return std::fabs(area);  // twice the half's area: both sides
	}

	float volume_below(float kk) const
	{
		const std::vector<float> ts = stations_t();
		float v = 0, prev = 0;
		for (std::size_t i = 0; i < ts.size(); ++i) {
			const float a = area_below(section(ts[i], kk));
			if (i > 0)
				v += (a + prev) / 2 * (ts[i] - ts[i - 1]) * lwl;
			prev = a;
		}
		return v;
	}

	sub_form f;
	float lwl;
	float k = 1;
};

sub_form read_form(const vessel_description& d)
{
	const description_line& l = d.first("hull");
	sub_form f;
	f.loa = d.number(l, "loa");
	f.beam = d.number(l, "beam");
	f.draught = d.number(l, "draught");
	f.depth = d.number(l, "depth");
	f.displacement = d.number(l, "displacement");
	f.saddle = d.number(l, "saddle", f.saddle);
	f.saddle_z = d.number(l, "saddle_z", f.saddle_z);
	f.deck = d.number(l, "deck", f.deck);
	f.bow_rise = d.number(l, "bow_rise", f.bow_rise);
	f.stern_drop = d.number(l, "stern_drop", f.stern_drop);
	f.entrance = d.number(l, "entrance", f.entrance);
	f.run = d.number(l, "run", f.run);
	f.forefoot = d.number(l, "forefoot", f.forefoot);
	f.cutup = d.number(l, "cutup", f.cutup);
	f.widest = d.number(l, "widest", f.widest);
	f.section = d.number(l, "section", f.section);
	f.rake = d.number(l, "rake", f.rake);
	return f;
}

/// The conning tower's place, kept from its line for the parts that hang on it.
struct tower_place
{
	float y = 0, l = 6, w = 2.5f, e = 3, taper = 0.5f, top = 0.96f, deck = 0, floor = 0;

	/// Half the bridge well's breadth inside the breastwork at y, 0 beyond its ends.
	float well_half_breadth(float at) const
	{
		const float rx = w / 2 * top - breastwork_thickness_m, ry = l / 2 * top - breastwork_thickness_m;
		const float s = std::fabs(at - y) / ry;
		if (s >= 1)
			return 0;
		const float x = rx * std::pow(1 - std::pow(s, e), 1 / e);
		return at < y ? x * (1 - taper * std::pow(s, 1.5f)) : x;
	}
};

/// The parts above the casing, one shape per material. With `bridge_only` only what the
/// lookout sees around him: the tower from the deck up and everything on and beside it.
class sub_builder
{
public:
	sub_builder(const vessel_description& desc, const sub_hull& h, bool bridge_only) : d(desc), hl(h), bridge(bridge_only)
	{
	}

	void add(const description_line& l);
	std::map<std::string, shape> parts;
	tower_place tower;
	bool has_tower = false;
	float forward_standard_y = 0;	///< the forward periscope standard's place, when has_scopes
	bool has_scopes = false;

private:
	float deck_at(float y, float len) const
	{
		return std::max({hl.deck_z(y - len / 2), hl.deck_z(y), hl.deck_z(y + len / 2)});
	}
	/// A light gun on a pedestal behind a shield, barrels raised 20 degrees ahead or astern.
	void flak_gun(float y, float z, unsigned barrels, float dir);

	const vessel_description& d;
	const sub_hull& hl;
	bool bridge;
};

void sub_builder::flak_gun(float y, float z, unsigned barrels, float dir)
{
	auto& g = parts["guns"];
	g.cylinder(vector3f(0, y, z - 0.1f), vector3f(0, y, z + 0.8f), 0.18f, 0.14f, 6, uv_mapping::none, uv_mapping::none);
	g.box(vector3f(-0.7f, y + dir * 0.35f, z + 0.6f), vector3f(0.7f, y + dir * 0.42f, z + 1.5f), uv_mapping::none, uv_mapping::none);
	const float el = 20 * float(M_PI) / 180, len = 2.2f;
	for (unsigned i = 0; i < barrels; ++i) {
		const float x = barrels == 1 ? 0 : (float(i % 2) - 0.5f) * 0.3f, zb = z + 1.0f + float(i / 2) * 0.25f;
		g.cylinder(vector3f(x, y - dir * 0.4f, zb), vector3f(x, y + dir * len * std::cos(el), zb + len * std::sin(el)), 0.05f,
			   0.04f, 4, uv_mapping::none, uv_mapping::none);
	}
}

void sub_builder::add(const description_line& l)
{
	const std::string& k = l.kind;
	const float y = d.number(l, "y", 0);
	if (k == "tower") {
		tower.y = y;
		tower.l = d.number(l, "l");
		tower.w = d.number(l, "w");
		tower.e = d.number(l, "shape", 3);
		tower.taper = d.number(l, "taper", 0.5f);
		tower.deck = deck_at(y, tower.l);
		tower.floor = tower.deck + d.number(l, "h");
		has_tower = true;
		auto& s = parts["super"];
		const float z0 = bridge ? tower.deck - 0.2f : tower.deck - 0.6f;
		// A streamlined tower narrows upwards more than a plain one.
		const float top = tower.top = d.number(l, "top", 0.96f);
		rounded_prism(s, 0, y, tower.w / 2, tower.l / 2, tower.e, z0, tower.floor, top, tower.taper);
		rounded_wall(s, 0, y, tower.w / 2 * top, tower.l / 2 * top, tower.e, breastwork_thickness_m,
			     tower.floor - 0.05f, tower.floor + breastwork_m, tower.taper);
		// The hatch down into the boat, in the floor of the bridge.
		parts["dark"].cylinder(vector3f(0, y - tower.l * 0.05f, tower.floor - 0.02f), vector3f(0, y - tower.l * 0.05f, tower.floor + 0.12f),
				       0.36f, 0.36f, 10, uv_mapping::none, uv_mapping::none);
		// The aiming post of the torpedo sight at the front of the bridge.
		const float yu = y + tower.l / 2 * 0.6f;
		parts["steel"].cylinder(vector3f(0, yu, tower.floor), vector3f(0, yu, tower.floor + 1.15f), 0.09f, 0.09f, 6,
					uv_mapping::none, uv_mapping::none);
		parts["steel"].box(vector3f(-0.22f, yu - 0.12f, tower.floor + 1.15f), vector3f(0.22f, yu + 0.12f, tower.floor + 1.4f),
				   uv_mapping::none, uv_mapping::none);
	} else if (k == "scopes") {
		// Attack and sky periscope in their standards behind the hatch, retracted.
		const float h = d.number(l, "h", 2.2f), lean = d.number(l, "lean", 0);
		forward_standard_y = y;
		has_scopes = true;
		for (float dy : {0.0f, -1.1f}) {
			const float ys = y + dy, top = tower.floor + h + dy * 0.3f;
			parts["super"].cylinder(vector3f(0, ys, tower.floor - 0.1f), vector3f(0, ys - lean, top), standard_r_m,
						0.22f, 8);
			parts["steel"].cylinder(vector3f(0, ys - lean, top - 0.05f), vector3f(0, ys - lean * 1.2f, top + 0.7f), 0.1f, 0.08f,
						6, uv_mapping::none, uv_mapping::none);
		}
	} else if (k == "platform") {
		// A gun platform behind the bridge, open, with a breastwork of railing and plating.
		const float len = d.number(l, "l"), w = d.number(l, "w"), z = tower.floor + d.number(l, "dz", -0.8f);
		auto& s = parts["super"];
		rounded_prism(s, 0, y, w / 2, len / 2, 2.5f, z - 0.25f, z, 1, 0.3f);
		rounded_wall(s, 0, y, w / 2, len / 2, 2.5f, 0.06f, z - 0.02f, z + 0.95f, 0.3f);
		if (!bridge || z - tower.deck > 0.8f)
			s.cylinder(vector3f(0, y - len * 0.2f, deck_at(y, 1) - 0.3f), vector3f(0, y - len * 0.2f, z - 0.2f), 0.35f, 0.35f, 8);
	} else if (k == "flak") {
		// A gun on the casing (no height over the bridge given) stands on the hull's deck,
		// which the tower alone does not have: it would float beside it.
		if (bridge && !l.values.count("dz"))
			return;
		const float z = l.values.count("dz") ? tower.floor + d.number(l, "dz") : deck_at(y, 1);
		flak_gun(y, z, unsigned(d.number(l, "n", 1)), d.text(l, "dir", "fwd") == "aft" ? -1.0f : 1.0f);
	} else if (k == "deckgun") {
		// The deck gun on its pedestal, without a shield, trained ahead. It stands on the
		// casing, part of the hull and not of the tower.
		if (bridge)
			return;
		const float len = d.number(l, "len"), r = d.number(l, "r", 0.1f), z = deck_at(y, 2);
		auto& g = parts["guns"];
		g.cylinder(vector3f(0, y, z - 0.2f), vector3f(0, y, z + 0.9f), 0.4f, 0.3f, 8, uv_mapping::none, uv_mapping::none);
		g.box(vector3f(-0.4f, y - 1.0f, z + 0.85f), vector3f(0.4f, y + 0.7f, z + 1.5f), uv_mapping::none, uv_mapping::none);
		g.cylinder(vector3f(0, y - 1.2f, z + 1.25f), vector3f(0, y + len, z + 1.25f + len * 0.02f), r * 1.4f, r, 8,
			   uv_mapping::none, uv_mapping::none);
		// Training wheels at the sides of the cradle.
		for (float s : {-1.0f, 1.0f})
			g.cylinder(vector3f(s * 0.4f, y - 0.5f, z + 1.05f), vector3f(s * 0.55f, y - 0.5f, z + 1.05f), 0.22f, 0.22f, 8,
				   uv_mapping::none, uv_mapping::none);
	} else if (k == "wires") {
		// The jumping wires from the stem over the bridge to the stern, and the net cutter;
		// from the bridge too thin to matter.
		if (bridge)
			return;
		if (!has_tower)
			throw error(d.filename + ":" + std::to_string(l.line) + ": wires need the tower line before them");
		const float yb = hl.y_bow() - 0.6f, ys = hl.y_stern() + d.number(l, "aft", 4);
		const vector3f bow(0, yb, hl.deck_z(hl.length_wl() / 2) + 0.5f);
		const vector3f front(0, tower.y + tower.l * 0.3f, tower.floor + breastwork_m + 1.4f);
		const vector3f back(0, tower.y - tower.l * 0.35f, tower.floor + breastwork_m + 1.0f);
		const vector3f stern(0, ys, hl.deck_z(ys) + 0.4f);
		auto& f = parts["dark"];
		f.cylinder(bow, front, 0.05f, 0.05f, 3, uv_mapping::none, uv_mapping::none);
		f.cylinder(back, stern, 0.05f, 0.05f, 3, uv_mapping::none, uv_mapping::none);
		f.cylinder(bow - vector3f(0, 0.4f, 0.6f), bow + vector3f(0, 0.2f, 0.7f), 0.06f, 0.03f, 3, uv_mapping::none,
			   uv_mapping::none);
	} else if (k != "submarine" && k != "hull") {
		throw error(d.filename + ":" + std::to_string(l.line) + ": unknown part \"" + k + "\"");
	}
}

struct built
{
	std::unique_ptr<model> m;
	std::map<std::string, model::material*> materials;
	uv_frame frame;

	model::mesh* mesh(const shape& s, const std::string& nm, const std::string& mat)
	{
		auto mesh = s.to_mesh(nm, frame);
		mesh->mymaterial = materials.at(mat);
		m->meshes.push_back(std::move(mesh));
		return m->meshes.back().get();
	}
};

/// A turning part: an object named nm at `at`, turned about `axis` between the limits.
model::object turning(unsigned id, const std::string& nm, model::mesh* mesh, const vector3f& at, const vector3f& axis,
		      float lo, float hi)
{
	model::object o(id, nm, mesh);
	o.translation = at;
	o.rotat_axis = axis;
	o.rotat_angle_min = lo;
	o.rotat_angle_max = hi;
	return o;
}

}

std::unique_ptr<model> build_submarine(const vessel_description& d, vessel_figures& figures)
{
	const description_line& sub = d.first("submarine");
	const sub_form form = read_form(d);
	figures = {d.text(sub, "name", ""), form.draught};
	if (figures.name.empty())
		throw error(d.filename + ": the submarine line needs name=");
	const sub_hull h(form, d.filename);
	sub_builder b(d, h, false);
	for (const description_line& l : d.lines)
		b.add(l);

	built out{std::make_unique<model>(model::no_render), {}, {h.y_stern(), h.y_bow(), form.beam / 2}};
	out.materials = add_materials(*out.m, d, sub);
	model::object hull_obj(0, "hull", out.mesh(h.build(), "hull", "hull"));
	unsigned next_id = 10;
	for (const char* mat : {"super", "wood", "guns", "steel", "dark"}) {
		auto it = b.parts.find(mat);
		if (it != b.parts.end() && !it->second.empty())
			hull_obj.children.emplace_back(next_id++, mat, out.mesh(it->second, mat, mat));
	}

	// Screws on their shafts near the tail, rudders and stern planes behind them, bow planes
	// under the water forward.
	const unsigned screws = unsigned(d.number(sub, "screws", 2)), rudders = unsigned(d.number(sub, "rudders", 2));
	if (screws < 1 || screws > 2 || rudders < 1 || rudders > 2)
		throw error(d.filename + ": a submarine has one or two screws and rudders");
	const float lwl = h.length_wl(), T = form.draught;
	const float prop_r = d.number(sub, "prop", 0.17f * T), shafts = d.number(sub, "shafts", 0.36f * form.beam);
	const float y_prop = -lwl / 2 + d.number(sub, "prop_y", 0.05f) * lwl, z_prop = -d.number(sub, "prop_z", 0.5f) * T;
	const float y_aft = y_prop - 1.5f * prop_r;
	const shape screw = propeller(prop_r, 3);
	for (unsigned i = 0; i < screws; ++i) {
		const std::string nm = "propeller_" + std::to_string(i + 1);
		const float x = screws == 1 ? 0 : (i == 0 ? -0.5f : 0.5f) * shafts;
		hull_obj.children.push_back(turning(1 + i, nm, out.mesh(screw, nm, "bronze"), vector3f(x, y_prop, z_prop),
						    vector3f(0, 1, 0), 0, 360));
	}
	const shape blade = rudder(2.4f * prop_r, 1.6f * prop_r);
	for (unsigned i = 0; i < rudders; ++i) {
		const std::string nm = "rudder_" + std::to_string(i + 1);
		const float x = rudders == 1 ? 0 : (i == 0 ? -0.5f : 0.5f) * shafts;
		hull_obj.children.push_back(turning(3 + i, nm, out.mesh(blade, nm, "dark"), vector3f(x, y_aft, z_prop),
						    vector3f(0, 0, 1), -40, 40));
	}
	const float y_bowplane = lwl / 2 - d.number(sub, "bowplane_y", 0.12f) * lwl, z_bowplane = -0.55f * T;
	const float bow_span = std::min(h.half_breadth(y_bowplane) + 0.2f * T, 0.55f * form.beam), chord = 0.3f * T;
	shape plane;
	plane.box(vector3f(-bow_span, -0.6f * chord, -0.07f), vector3f(bow_span, 0.4f * chord, 0.07f), uv_mapping::none, uv_mapping::none);
	hull_obj.children.push_back(turning(5, "diveplane_1", out.mesh(plane, "diveplane_1", "dark"),
					    vector3f(0, y_bowplane, z_bowplane), vector3f(1, 0, 0), -plane_limit_deg, plane_limit_deg));
	shape stern_plane;
	const float stern_span = 0.5f * shafts + 1.1f * prop_r;
	stern_plane.box(vector3f(-stern_span, -0.6f * chord, -0.07f), vector3f(stern_span, 0.4f * chord, 0.07f), uv_mapping::none,
			uv_mapping::none);
	hull_obj.children.push_back(turning(6, "diveplane_2", out.mesh(stern_plane, "diveplane_2", "dark"),
					    vector3f(0, y_aft, z_prop), vector3f(1, 0, 0), -plane_limit_deg, plane_limit_deg));
	out.m->scene.children.push_back(hull_obj);
	drop_unused_materials(*out.m);
	return std::move(out.m);
}

std::unique_ptr<model> build_conning_tower(const vessel_description& d, vessel_figures& figures, vector3f& eye)
{
	const description_line& sub = d.first("submarine");
	const sub_form form = read_form(d);
	figures = {d.text(sub, "tower", ""), form.draught};
	if (figures.name.empty())
		throw error(d.filename + ": the submarine line needs tower=");
	const sub_hull h(form, d.filename);
	sub_builder b(d, h, true);
	for (const description_line& l : d.lines)
		b.add(l);
	if (!b.has_tower)
		throw error(d.filename + ": no \"tower\" line");
	// A lookout at the bridge's forward port quarter: the sight's post at the front of the
	// bridge stands to one side of his view over the bow, not in the middle of it.
	const float eye_y = b.has_scopes ? b.forward_standard_y + standard_r_m + lookout_clearance_m : b.tower.y;
	eye = vector3f(-lookout_out_share * b.tower.well_half_breadth(eye_y), eye_y, b.tower.floor + eye_height_m);

	built out{std::make_unique<model>(model::no_render), {}, {h.y_stern(), h.y_bow(), form.beam / 2}};
	out.materials = add_materials(*out.m, d, sub);
	// The tower itself is the base: the first object, its mesh the one the physical data measure.
	shape& body = b.parts["super"];
	model::object tower_obj(0, "tower", out.mesh(body, "tower", "super"));
	unsigned next_id = 10;
	for (const char* mat : {"wood", "guns", "steel", "dark"}) {
		auto it = b.parts.find(mat);
		if (it != b.parts.end() && !it->second.empty())
			tower_obj.children.emplace_back(next_id++, mat, out.mesh(it->second, mat, mat));
	}
	out.m->scene.children.push_back(tower_obj);
	drop_unused_materials(*out.m);
	return std::move(out.m);
}
