/*
 * Builds the model of one "prop" line: each kind fills up to three shapes (body, second, third),
 * each with a material name, and the parts helper turns them into meshes under one root object
 * whose mesh is the body. The materials have to be in place before the first mesh is made. The
 * torpedo assembles its own root because its screw is a turning object, while the other kinds
 * share the assembly after the name check. Last, the root goes into the scene, unused materials
 * are dropped, the bounds are computed and the draught is taken from them.
 */
#include "props.h"

#include "shape.h"

#include "foundation/error.h"

#include <cmath>

namespace {

// Sides of every revolved solid here except the aircraft's nacelles and glazed nose, which use 12.
constexpr unsigned round_sides = 16;

/// A gable roof over the box from lo to hi (ridge along y), as one closed solid.
void gable(shape& s, const vector3f& lo, const vector3f& hi, float ridge_h)
{
	// The ridge runs along y over the middle of the box at hi.z + ridge_h; eaves and floor lie at
	// hi.z, so lo.z plays no part.
	const float xm = (lo.x + hi.x) / 2, zt = hi.z + ridge_h;
	const vector3f a0(lo.x, lo.y, hi.z), b0(hi.x, lo.y, hi.z), r0(xm, lo.y, zt);
	const vector3f a1(lo.x, hi.y, hi.z), b1(hi.x, hi.y, hi.z), r1(xm, hi.y, zt);
	// Both slopes share one group and both gable ends another, so the slopes meet the ends at a
	// sharp edge.
	const unsigned roof = s.group(uv_mapping::none), ends = s.group(uv_mapping::none);
	s.quad(b0, b1, r1, r0, roof);
	s.quad(a1, a0, r0, r1, roof);
	s.triangle(a0, b0, r0, ends);
	s.triangle(b1, a1, r1, ends);
	// The floor at hi.z, in a group of its own, closes the solid.
	s.quad(a0, a1, b1, b0, s.group(uv_mapping::none));
}

struct parts
{
	std::unique_ptr<model> m = std::make_unique<model>(model::no_render);
	std::map<std::string, model::material*> materials;
	// Left at its defaults, which only matter for groups mapped side or top, such as the crane's
	// boxes that take box's default mappings.
	uv_frame frame;
	// A placeholder: build_prop replaces it before it goes into the scene.
	model::object root{0, "body", nullptr};
	// Ids 0 and 1 are the body and the torpedo's screw; plain parts count from 10.
	unsigned next_id = 10;

	model::mesh* mesh(const shape& s, const std::string& nm, const std::string& mat)
	{
		auto mesh = s.to_mesh(nm, frame);
		// materials.at throws if add_materials gave no material of that name. The model owns the
		// mesh; the returned pointer stays valid as the vector grows, since only the unique_ptr
		// moves.
		mesh->mymaterial = materials.at(mat);
		m->meshes.push_back(std::move(mesh));
		return m->meshes.back().get();
	}
	// A fixed part under the root; object and mesh both take the material's name, and the first
	// such child gets id 10.
	void child(const shape& s, const std::string& mat) { root.children.emplace_back(next_id++, mat, mesh(s, mat, mat)); }
};

}

std::unique_ptr<model> build_prop(const vessel_description& d, vessel_figures& figures)
{
	const description_line& l = d.first("prop");
	const std::string kind = d.text(l, "kind", "");
	parts p;
	// Fills the materials that p.mesh looks up, so it must come before any mesh is made.
	p.materials = add_materials(*p.m, d, l);
	shape body, second, third;
	// Defaults each branch may override; second and third only become objects if non-empty.
	std::string body_mat = "steel", second_mat = "dark", third_mat = "dark";
	const matrix4t<float> id = matrix4t<float>::identity();
	if (kind == "torpedo") {
		// The G7 body: the warhead's rounded nose, a long cylinder, and the tail cone with its
		// fins and twin screws.
		const float len = d.number(l, "length"), r = d.number(l, "diameter") / 2, t = -len / 2, n = len / 2;
		// From the tail at y = t, capped flat with radius 0.18 r, to y = n, where radius 0 closes
		// the solid in a point; +y is ahead.
		revolve(body,
			{{t, 0.18f * r}, {t + 0.5f, 0.5f * r}, {t + 1.1f, 0.88f * r}, {t + 1.6f, r}, {n - 0.65f, r},
			 {n - 0.4f, 0.94f * r}, {n - 0.2f, 0.76f * r}, {n - 0.06f, 0.42f * r}, {n, 0}},
			round_sides, id);
		// Two crossed fins, at 0 and 90 degrees about the long axis, each a 0.024 m plate reaching
		// 0.98 r either side.
		for (float a : {0.0f, 90.0f})
			second.box(rotation(vector3f(0, 1, 0), a), vector3f(-0.98f * r, t + 0.15f, -0.012f), vector3f(0.98f * r, t + 0.55f, 0.012f),
				   uv_mapping::none, uv_mapping::none);
		third = propeller(0.6f * r, 4);
		// Set here because the shared assembly below skips the torpedo: its screw must be a
		// turning object with id 1, which p.child cannot make.
		p.root = model::object(0, "body", p.mesh(body, "body", body_mat));
		model::object screw(1, "propeller_1", p.mesh(third, "propeller_1", "brass"));
		// Just behind the tail cap, turning about y; no lower limit is set here.
		screw.translation = vector3f(0, t - 0.05f, 0);
		screw.rotat_axis = vector3f(0, 1, 0);
		screw.rotat_angle_max = 360;
		// The fins take id 10; the screw is added after them.
		p.child(second, "dark");
		p.root.children.push_back(screw);
	} else if (kind == "depth_charge") {
		// A steel drum with rolled rims, lying across the rails it rolls off.
		const float len = d.number(l, "length"), r = d.number(l, "diameter") / 2;
		// Turns revolve's y axis onto x, so the drum lies across the +y heading.
		const matrix4t<float> across = rotation(vector3f(0, 0, 1), 90);
		revolve(body, {{-len / 2, r}, {len / 2, r}}, round_sides, across);
		// Three rims 0.05 m wide and 4% over the radius: 0.04 m in from each end and one in the
		// middle.
		for (float y : {-len / 2 + 0.04f, len / 2 - 0.04f, 0.0f})
			revolve(second, {{y - 0.025f, r * 1.04f}, {y + 0.025f, r * 1.04f}}, round_sides, across);
		// The rims keep the default "dark".
		body_mat = "guns";
	} else if (kind == "gun_shell") {
		const float len = d.number(l, "length"), r = d.number(l, "diameter") / 2, t = -len / 2, n = len / 2;
		// Base and tip both have a radius, so both ends close with flat caps.
		revolve(body, {{t, 0.9f * r}, {t + 0.03f * len, r}, {n - 0.42f * len, r}, {n - 0.25f * len, 0.86f * r},
			       {n - 0.1f * len, 0.5f * r}, {n, 0.1f * r}},
			round_sides, id);
		// The copper driving band near the base.
		revolve(second, {{t + 0.12f * len, 1.05f * r}, {t + 0.18f * len, 1.05f * r}}, round_sides, id);
		body_mat = "guns";
		second_mat = "brass";
	} else if (kind == "aircraft") {
		// A twin-engined maritime patrol aircraft: high wing, glazed nose, single fin.
		const float len = d.number(l, "length"), span = d.number(l, "span"), t = -len / 2, n = len / 2;
		// The fuselage radius is 6.5% of the length; a 20 m aircraft gets 1.3 m.
		const float r = len * 0.065f;
		revolve(body, {{t, 0.08f * r}, {t + 0.3f * len, 0.55f * r}, {t + 0.6f * len, r}, {n - 0.18f * len, r},
			       {n - 0.07f * len, 0.8f * r}, {n, 0.25f * r}},
			round_sides, id);
		// yw is the wing's leading edge, 42% of the length behind the nose; the wing spans all of
		// span, its chord 12% of it.
		const float yw = n - 0.42f * len, chord = span * 0.12f, zw = 0.55f * r;
		second.box(vector3f(-span / 2, yw - chord, zw - 0.18f), vector3f(span / 2, yw, zw + 0.18f), uv_mapping::none, uv_mapping::none);
		// The tailplane, 38% of the span, near the tail.
		second.box(vector3f(-span * 0.19f, t + 0.2f, 0.1f), vector3f(span * 0.19f, t + 0.2f + chord * 0.7f, 0.3f), uv_mapping::none,
			   uv_mapping::none);
		// The fin: 0.24 m thick, rising to 0.2 + 0.2 len.
		second.box(vector3f(-0.12f, t + 0.1f, 0.2f), vector3f(0.12f, t + 0.2f + chord * 0.9f, 0.2f + len * 0.2f),
			   uv_mapping::none, uv_mapping::none);
		// One nacelle under each wing 17% of the span out, with a disc 3.4 m across and 0.1 m
		// thick just ahead of it.
		for (float s : {-1.0f, 1.0f}) {
			const float x = s * span * 0.17f;
			revolve(second, {{yw - chord * 1.2f, 0.05f}, {yw - chord * 0.6f, 0.55f}, {yw + 1.4f, 0.65f}, {yw + 1.9f, 0.3f}},
				12, matrix4t<float>::translation(vector3f(x, 0, zw - 0.3f)));
			third.cylinder(vector3f(x, yw + 1.95f, zw - 0.3f), vector3f(x, yw + 2.05f, zw - 0.3f), 1.7f, 1.7f, 14,
				       uv_mapping::none, uv_mapping::none);
		}
		// The glazed nose over the front of the fuselage, shifted 0.01 m ahead and 0.02 m up.
		revolve(third, {{n - 0.1f * len, 0.1f}, {n - 0.05f * len, 0.72f * r}, {n, 0.2f * r}}, 12,
			matrix4t<float>::translation(vector3f(0, 0.01f, 0.02f)));
		body_mat = second_mat = "aircraft";
		third_mat = "glass";
	} else if (kind == "lighthouse") {
		// A white tower with red bands, a gallery, the lantern and its dome; the keeper's house
		// at its foot.
		const float h = d.number(l, "height"), r0 = h * 0.14f, r1 = h * 0.09f;
		// Turns revolve's y axis onto z, so profile positions become heights.
		const matrix4t<float> up = rotation(vector3f(1, 0, 0), 90);
		// The foot starts 0.5 m below ground, flaring to 1.1 r0.
		revolve(body, {{-0.5f, r0 * 1.1f}, {0, r0}, {h, r1}}, round_sides, up);
		for (float f : {0.3f, 0.65f}) {
			// Bands at 30% and 65% of the height, each 12% of it tall, starting 2% out from the
			// tower's radius at their foot (a straight taper from r0 to r1).
			const float z0 = h * f, z1 = z0 + h * 0.12f, ra = r0 + (r1 - r0) * f;
			revolve(second, {{z0, ra * 1.02f}, {z1, (ra - (r1 - r0) * 0.12f) * 1.02f}}, round_sides, up);
		}
		// The dome: a cone from the lantern's top to a point 1.6 m higher.
		revolve(second, {{h + 0.4f + h * 0.1f, r1 * 0.75f}, {h + 0.4f + h * 0.1f + 1.6f, 0}}, round_sides, up);
		// Gallery and lantern both go in the glass part.
		revolve(third, {{h, r1 * 1.35f}, {h + 0.4f, r1 * 1.35f}}, round_sides, up);
		revolve(third, {{h + 0.4f, r1 * 0.6f}, {h + 0.4f + h * 0.1f, r1 * 0.6f}}, round_sides, up);
		// The keeper's house, 7 m by 6 m against the tower's foot on +x, its roof overhanging 0.2
		// and 0.3 m; house and roof both take the red material.
		second.box(vector3f(r0, -3, -0.3f), vector3f(r0 + 7, 3, 3.2f), uv_mapping::none, uv_mapping::none);
		gable(second, vector3f(r0 - 0.2f, -3.3f, -0.3f), vector3f(r0 + 7.2f, 3.3f, 3.2f), 2);
		body_mat = "white";
		second_mat = "red";
		third_mat = "glass";
	} else if (kind == "warehouse") {
		// A brick shed on the quay with a gable roof and loading doors along the water side.
		const float len = d.number(l, "length"), w = d.number(l, "width"), h = d.number(l, "height");
		// The body starts 0.5 m below ground.
		body.box(vector3f(-w / 2, -len / 2, -0.5f), vector3f(w / 2, len / 2, h), uv_mapping::none, uv_mapping::none);
		// Eaves at h + 0.3 with a 0.4 m overhang, the ridge 0.3 w above them.
		gable(second, vector3f(-w / 2 - 0.4f, -len / 2 - 0.4f, h), vector3f(w / 2 + 0.4f, len / 2 + 0.4f, h + 0.3f), w * 0.3f);
		// One door per full 8 m on the +x wall; with len = 30, int(3.75) = 3 doors at y = -11, -3
		// and 5.
		for (int i = 0; i < int(len / 8); ++i) {
			const float y = -len / 2 + 4 + 8 * float(i);
			third.box(vector3f(w / 2 - 0.1f, y - 1.6f, 0), vector3f(w / 2 + 0.1f, y + 1.6f, 3.8f), uv_mapping::none, uv_mapping::none);
		}
		body_mat = "brick";
		second_mat = "roof";
	} else if (kind == "crane") {
		// A portal crane on the quay: four legs over the rails, the turning cab and its jib.
		const float h = d.number(l, "height"), gauge = h * 0.35f, leg = h * 0.45f;
		// Legs on a square of side gauge = 0.35 h, up to leg = 0.45 h. These boxes take box's
		// default side and top mappings, so their texture coordinates come from the default
		// uv_frame.
		for (float x : {-1.0f, 1.0f})
			for (float y : {-1.0f, 1.0f})
				body.box(vector3f(x * gauge / 2 - 0.35f, y * gauge / 2 - 0.35f, -0.2f), vector3f(x * gauge / 2 + 0.35f, y * gauge / 2 + 0.35f, leg));
		body.box(vector3f(-gauge / 2 - 0.5f, -gauge / 2 - 0.5f, leg), vector3f(gauge / 2 + 0.5f, gauge / 2 + 0.5f, leg + 1.2f));
		second.box(vector3f(-2, -3, leg + 1.2f), vector3f(2, 2.5f, leg + 5));
		// The jib: a four-sided tapered cylinder from the cab up to (0, 0.9 h, h).
		second.cylinder(vector3f(0, 1, leg + 2), vector3f(0, h * 0.9f, h), 0.6f, 0.3f, 4, uv_mapping::none, uv_mapping::none);
		// A box at the cab's back, in the default "dark" part.
		third.box(vector3f(-1.5f, -4.5f, leg + 1.4f), vector3f(1.5f, -3, leg + 3.6f), uv_mapping::none, uv_mapping::none);
		body_mat = "fittings";
		second_mat = "red";
	} else {
		throw error(d.filename + ":" + std::to_string(l.line) + ": unknown kind of prop \"" + kind + "\"");
	}
	// Read after the geometry, so an unknown kind is reported before a missing name.
	figures.name = d.text(l, "name", "");
	if (figures.name.empty())
		throw error(d.filename + ": the prop line needs name=");
	// Children get ids 10 and 11 in that order; an empty second or third adds no object.
	if (kind != "torpedo") {
		p.root = model::object(0, "body", p.mesh(body, "body", body_mat));
		if (!second.empty())
			p.child(second, second_mat);
		if (!third.empty())
			p.child(third, third_mat);
	}
	// The root, with all its children, goes into the scene last.
	p.m->scene.children.push_back(p.root);
	// Runs once every mesh has its material.
	drop_unused_materials(*p.m);
	// min and max are read below, so the bounds must be computed first.
	p.m->compute_bounds();
	// Half the model's height, at least 0.05 m; a depth charge 0.45 m across with rims 4% over is
	// about 0.468 m tall, giving about 0.234 m.
	figures.draught_m = std::max(0.05f, (p.m->max.z - p.m->min.z) / 2);
	return std::move(p.m);
}
