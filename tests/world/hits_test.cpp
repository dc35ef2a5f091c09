// Hulls that touch: convoy ships on their real models (read without OpenGL) set on collision
// courses in a flat-sea game stepped as the game loop steps at 4096 times real time, one 1/30 s
// step per call; and the impulse response itself on bare bodies.
#include "hits_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

// Named, not anonymous: the test files of a program may be compiled as one.
namespace hits_test {

using namespace hits_fixture;

// Half the length of a G7 torpedo, m.
constexpr double t_half_length_m = 3.6;

// ---- collisions

// The closing speed of b towards a along the line of their centres, m/s (negative: closing).
double separation_speed(const ship& a, const ship& b)
{
	const vector3t<double> d = (b.get_pos() - a.get_pos()).normal();
	return (b.get_velocity() - a.get_velocity()).dot(d);
}

TEST(hits, ships_on_a_collision_course_collide_and_separate_and_never_pass_through)
{
	struct course
	{
		const char* what;
		const char* name;
		vector3t<double> b_pos;
		double a_heading, b_heading, a_speed_kn, b_speed_kn;
		unsigned blows_min, blows_max;
	};
	// A ship rammed amidships is pushed sideways against the water and rolls away from the
	// blow; the rammer, still under way, meets it again, more gently each time. Hulls that
	// meet bow to bow part at once.
	const course courses[] = {
		{"head on", "merchant_medium", {0, 160, 0}, 0, 180, 6, 6, 1, 1},
		{"destroyers head on at flank speed", "destroyer_tribal", {0, 260, 0}, 0, 180, 36, 36, 1, 1},
		{"ramming amidships", "merchant_medium", {-120, 0, 0}, 0, 90, 0, 8, 1, 4},
		{"converging side by side", "tanker_small", {40, 0, 0}, 10, 350, 8, 8, 1, 4},
	};
	for (const course& c : courses) {
		SCOPED_TRACE(c.what);
		hit_world w;
		hull& a = w.add_ship(c.name, {0, 0, 0}, c.a_heading, c.a_speed_kn * kn);
		hull& b = w.add_ship(c.name, c.b_pos, c.b_heading, c.b_speed_kn * kn);
		// 4096 calls of 1/30 s each: over two minutes of game time.
		unsigned blows = 0, last_blow = 0;
		double before = separation_speed(a, b), closest = 1e9;
		for (unsigned i = 0; i < 4096; ++i) {
			w.gm->simulate(frame_s);
			const double now = separation_speed(a, b);
			// Drag and engines change the speeds slowly; a blow changes them at once. A blow
			// spread over consecutive steps counts once.
			if (now - before > 0.2) {
				if (blows == 0 || i > last_blow + 1)
					++blows;
				last_blow = i;
			}
			before = now;
			closest = std::min(closest, a.get_pos().distance(b.get_pos()));
		}
		EXPECT_GE(blows, c.blows_min);
		EXPECT_LE(blows, c.blows_max);
		EXPECT_GT(before, -0.01) << "they no longer close";
		EXPECT_GT(closest, (a.get_width() + b.get_width()) / 2) << "neither passed into the other";
		EXPECT_GT((b.get_pos() - a.get_pos()).dot(c.b_pos), 0.0) << "b is still on its side of a";
		EXPECT_TRUE(a.is_alive());
		EXPECT_TRUE(b.is_alive());
	}
}

// The blow of two hulls touching bow to bow, as check_collisions gives it where they lie.
struct blow
{
	vector3t<double> va, vb;
	double turn_a, pitch_a, roll_a;
};

blow bow_to_bow_at(const vector3t<double>& where)
{
	hit_world w;
	hull& a = w.add_ship("merchant_medium", where + vector3t<double>(0, 0, -3), 0, 3);
	hull& b = w.add_ship("merchant_medium", where + vector3t<double>(1.5, 118, -3), 180, 3);
	w.gm->check_collisions();
	return {a.get_velocity(), b.get_velocity(), a.get_turn_velocity(), a.get_pitch_velocity(), a.get_roll_velocity()};
}

TEST(hits, hulls_far_out_on_the_map_take_the_blow_they_take_at_the_origin)
{
	const blow home = bow_to_bow_at({0, 0, 0});
	EXPECT_LT(home.va.y, 0.0) << "the bows touch and a is thrown back";
	EXPECT_GT(home.vb.y, 0.0);
	EXPECT_GT(std::fabs(home.turn_a) + std::fabs(home.pitch_a) + std::fabs(home.roll_a), 0.0) << "off-centre blow";
	// Some thousand kilometres out, where a position in single precision is off by a quarter
	// of a metre: the lever arms of the blow must not be.
	const blow far = bow_to_bow_at({4123456.0, 5234567.0, 0});
	EXPECT_NEAR(home.va.x, far.va.x, 1e-6);
	EXPECT_NEAR(home.va.y, far.va.y, 1e-6);
	EXPECT_NEAR(home.vb.y, far.vb.y, 1e-6);
	EXPECT_NEAR(home.turn_a, far.turn_a, 1e-6);
	EXPECT_NEAR(home.pitch_a, far.pitch_a, 1e-6);
	EXPECT_NEAR(home.roll_a, far.roll_a, 1e-6);
}

TEST(hits, a_torpedo_touching_a_hull_bounces_off_it_but_torpedoes_pass_through_each_other)
{
	// A torpedo whose nose lies 2 m inside the side of a ship at rest, running at it; the
	// collision test alone, no step, so no strike test ends it first.
	hit_world w;
	hull& s = w.add_ship("merchant_medium", {0, 0, 0}, 90);
	live_torpedo& t = w.add_torpedo({0, -s.get_width() / 2 - t_half_length_m + 2, -3}, 0);
	// Two more crossing each other far from every hull.
	live_torpedo& u = w.add_torpedo({5000, 0, -3}, 0);
	live_torpedo& v = w.add_torpedo({5000, 1, -3}, 90);
	const vector3t<double> tv = t.get_velocity(), uv = u.get_velocity(), vv = v.get_velocity();
	ASSERT_GT(tv.y, 5.0);
	w.gm->check_collisions();
	EXPECT_LT(t.get_velocity().y, 0.5 * tv.y) << "the torpedo is thrown back";
	EXPECT_GT(s.get_velocity().y, 0.0) << "and the ship takes the blow";
	EXPECT_EQ(uv, u.get_velocity()) << "torpedoes never meet";
	EXPECT_EQ(vv, v.get_velocity());
}

// ---- the response itself, on bodies without models (point masses of 2000 kg)

class response : public ::testing::Test
{
protected:
	response()
	{
		a = std::make_unique<probe<ship>>(gm, files.root("a.data", vessel_spec()));
		b = std::make_unique<probe<ship>>(gm, files.root("b.data", vessel_spec()));
	}

	static void set(probe<ship>& s, const vector3t<double>& pos, const vector3t<double>& v)
	{
		s.position = pos;
		s.linear_momentum = v * s.get_mass();
		s.compute_helper_values();
	}

	xml_files files;
	test_game gm;
	std::unique_ptr<probe<ship>> a, b;
};

TEST_F(response, restitution_falls_with_the_closing_speed_and_separating_bodies_are_left_alone)
{
	struct closing
	{
		double v, restitution;	// closing speed along the normal (negative: closing), -1: no impulse
	};
	const closing rows[] = {{1.0, -1}, {0.0, 1.0}, {-0.4, 0.95}, {-2.0, 0.75}, {-4.0, 0.5}, {-9.0, 0.5}};
	for (const closing& r : rows) {
		SCOPED_TRACE(r.v);
		// a on the +x side of the contact at the origin, moving at v/2 towards it, b opposite.
		set(*a, {10, 0, 0}, {r.v / 2, 0, 0});
		set(*b, {-10, 0, 0}, {-r.v / 2, 0, 0});
		gm.collision_response(*a, *b, {0, 0, 0});
		const double after = a->get_velocity().x - b->get_velocity().x;
		if (r.restitution < 0) {
			EXPECT_EQ(r.v, after) << "untouched";
		} else {
			EXPECT_NEAR(-r.restitution * r.v, after, 1e-12);
			EXPECT_NEAR(0.0, a->get_velocity().x + b->get_velocity().x, 1e-12) << "equal and opposite";
		}
		EXPECT_EQ(0.0, a->get_velocity().y);
	}
}

TEST_F(response, the_normal_points_to_a_and_a_normal_without_direction_gives_no_impulse)
{
	// Side by side, touching near the bows: the push is across, not along the hulls.
	set(*a, {-10, 0, 0}, {1, 0, 0});
	set(*b, {10, 0, 0}, {-1, 0, 0});
	gm.collision_response(*a, *b, {0, 50, 0});
	EXPECT_LT(a->get_velocity().x, 0.0);
	EXPECT_GT(b->get_velocity().x, 0.0);
	EXPECT_NEAR(0.0, a->get_velocity().y, 1e-12);

	struct degenerate
	{
		const char* what;
		vector3t<double> a_pos, b_pos;
	};
	const degenerate rows[] = {{"contact at a's centre", {0, 0, 0}, {10, 0, 0}},
				   {"contact at b's centre", {10, 0, 0}, {0, 0, 0}},
				   {"both centres in one direction", {10, 0, 0}, {20, 0, 0}}};
	for (const degenerate& r : rows) {
		SCOPED_TRACE(r.what);
		set(*a, r.a_pos, {-1, 0, 0});
		set(*b, r.b_pos, {1, 0, 0});
		gm.collision_response(*a, *b, {0, 0, 0});
		EXPECT_EQ(vector3t<double>(-1, 0, 0), a->get_velocity());
		EXPECT_EQ(vector3t<double>(1, 0, 0), b->get_velocity());
	}
}

} // namespace hits_test
