// The mission editor's rules without a window: which objects a click or a frame picks and
// what Shift and Ctrl make of it, deleting (never the player's boat), copying, the motion
// panel's speed range, convoys, and a selection that outlives the objects the game removed.
#include "interface/map_display.h"

#include "support/world_fixture.h"

#include "foundation/datadirs.h"
#include "world/convoy.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace {

using sel_set = map_display::selection_set;

// A data folder of the test's own: a merchant, an escort and a boat without models.
class map_editor : public ::testing::Test
{
protected:
	// The three specs are written before data.open(); spawn() reads them back afterwards through
	// data.spec(name). The boat goes under "submarines" with the class "submarine", the other two
	// under "ships".
	void SetUp() override
	{
		data.write_spec("ships", "merchant", vessel_spec("merchant", "", "", "merchant"));
		data.write_spec("ships", "escort", vessel_spec("escort", "", "", "escort"));
		data.write_spec("submarines", "boat", vessel_spec("submarine", "", "", "boat"));
		data.open();
	}

	/// A vessel of the folder's type `name`, placed and spawned into the game.
	template <class V>
	probe<V>* spawn(const std::string& name, const vector2t<double>& pos, double heading_deg = 0.0)
	{
		// The spec is loaded and the vessel is built from its first child. It is placed at sea
		// level (z = 0) with the given heading. The pointer then goes into the game's list, and
		// the test keeps only a raw pointer to it.
		xml_doc d(data.spec(name));
		d.load();
		auto* v = new probe<V>(gm, d.first_child());
		v->place({pos.x, pos.y, 0}, heading_deg);
		// The list is chosen at compile time: a submarine joins submarine_list(), and any other
		// type joins ship_list().
		if constexpr (std::is_same_v<V, submarine>)
			gm.submarine_list().push_back(v);
		else
			gm.ship_list().push_back(v);
		return v;
	}

	// data is declared before gm, so the spec folder is built before the game and outlives it.
	vessel_index_folder data;
	test_game gm;
};

}

// Shift and Ctrl are counts here, and any non-zero count acts like one, so 2 and 3 behave as 1.
// With neither key the selection is replaced and with Shift alone objects are removed. Ctrl adds,
// whether or not Shift is held.
TEST(map_editor_pick, ctrl_adds_shift_removes_and_ctrl_wins_over_shift)
{
	using m = map_display::pick_mode;
	struct row
	{
		int shift, ctrl;
		m mode;
	};
	const row rows[] = {{0, 0, m::replace}, {1, 0, m::remove}, {2, 0, m::remove}, {0, 1, m::add},
			    {0, 2, m::add},	    {1, 1, m::add},    {3, 2, m::add}};
	for (const row& r : rows)
		EXPECT_EQ(map_display::pick_mode_for(r.shift, r.ctrl), r.mode) << r.shift << " " << r.ctrl;
}

TEST(map_editor_pick, a_click_takes_the_nearest_and_a_frame_everything_inside_it_edges_included)
{
	// Screen positions, indexed 0 to 3. A row whose press equals its release is a click; any other
	// row is a frame.
	const std::vector<vector2t<double>> screen = {{100, 100}, {110, 100}, {200, 200}, {300, 50}};
	struct row
	{
		vector2t<int> press, release;
		std::vector<size_t> picked;
	};
	// A click at (104, 100) lies 4 px from object 0 and 6 px from object 1. At (900, 700), object
	// 2 (about 860 px) is nearer than object 3 (about 885 px). The frame from (101, 99) to (199,
	// 201) leaves out x = 100 and x = 200, so only object 1 at x = 110 is inside.
	const row rows[] = {
		{{104, 100}, {104, 100}, {0}},		// a click: the nearest
		{{106, 100}, {106, 100}, {1}},
		{{105, 100}, {105, 100}, {0}},		// a tie keeps the first
		{{900, 700}, {900, 700}, {2}},		// however far
		{{100, 100}, {200, 200}, {0, 1, 2}},	// on the frame's corners
		{{200, 200}, {100, 100}, {0, 1, 2}},	// dragged backwards
		{{101, 99}, {199, 201}, {1}},
		{{100, 50}, {300, 50}, {3}},		// a frame of no height
		{{400, 400}, {500, 500}, {}},
	};
	for (const row& r : rows)
		EXPECT_EQ(map_display::picked(screen, r.press, r.release), r.picked)
			<< r.press.x << "," << r.press.y << " to " << r.release.x << "," << r.release.y;
	EXPECT_TRUE(map_display::picked({}, {5, 5}, {5, 5}).empty()) << "a click on an empty sea picks nothing";
}

// kill_selected returns true when it had to spare the player's boat. It kills the rest of the
// selection either way.
TEST_F(map_editor, deleting_spares_the_players_boat_and_says_so)
{
	auto* boat = spawn<submarine>("boat", {0, 0});
	gm.set_player(boat);
	auto* merchant = spawn<ship>("merchant", {500, 0});
	EXPECT_TRUE(map_display::kill_selected(gm, {boat, merchant}));
	EXPECT_TRUE(boat->is_alive());
	EXPECT_FALSE(merchant->is_alive());

	auto* escort = spawn<ship>("escort", {900, 0});
	// No boat is in this selection, so the result is false, yet the escort is still killed.
	EXPECT_FALSE(map_display::kill_selected(gm, {escort})) << "nothing to refuse";
	EXPECT_FALSE(escort->is_alive());
}

TEST_F(map_editor, the_selection_drops_what_the_game_killed_or_removed)
{
	auto* stays = spawn<ship>("merchant", {0, 0});
	auto* sunk = spawn<ship>("merchant", {100, 0});
	auto* removed = spawn<ship>("escort", {200, 0});
	const sel_set sel = {stays, sunk, removed};
	sunk->kill();
	// The game deletes a wreck from its list on its own.
	gm.ship_list().resize(2);
	EXPECT_EQ(map_display::live_selection(gm, sel), sel_set{stays});
}

// The copy lands 300 m east and 100 m north of the original: (1000, 2000) becomes (1300, 2100). It
// keeps the spec name, heading, speed and throttle, and it is invulnerable. The player's boat
// yields no copy, so only one pointer comes back.
TEST_F(map_editor, copies_lie_300_m_east_and_100_m_north_with_the_same_motion_and_no_boat_is_copied)
{
	auto* boat = spawn<submarine>("boat", {0, 0});
	gm.set_player(boat);
	auto* merchant = spawn<ship>("merchant", {1000, 2000}, 45.0);
	merchant->manipulate_speed(5.0);
	merchant->set_throttle(10);
	const std::vector<ship*> copies = map_display::copy_ships(gm, {boat, merchant});
	ASSERT_EQ(copies.size(), 1u);
	const ship& c = *copies[0];
	EXPECT_EQ(c.get_specfilename(), "merchant");
	EXPECT_DOUBLE_EQ(c.get_pos().x, 1300.0);
	EXPECT_DOUBLE_EQ(c.get_pos().y, 2100.0);
	EXPECT_NEAR(c.get_heading().value(), 45.0, 1e-9);
	EXPECT_NEAR(c.get_speed(), 5.0, 1e-9);
	EXPECT_EQ(c.get_throttle(), 10);
	EXPECT_TRUE(c.is_invulnerable());
	EXPECT_EQ(gm.get_ships().size(), 2u) << "the copy is in the game";
	EXPECT_EQ(gm.get_submarines().size(), 1u) << "the boat is not copied";
}

TEST_F(map_editor, the_motion_panel_offers_the_fastest_ships_top_speed_in_knots)
{
	struct fast : public probe<ship>
	{
		using probe<ship>::probe;
		// Only the top speed is overridden; everything else stays probe<ship>.
		double get_max_speed() const override { return top; }
		double top = 0;
	};
	xml_doc d(data.spec("merchant"));
	d.load();
	// Neither ship is spawned: top_speed_knots and set_motion work on the pointers alone.
	fast a(gm, d.first_child()), b(gm, d.first_child());
	a.top = 17.4;	// 33.8 knots
	b.top = 5.0;
	// 17.4 m/s × 3600 / 1852 ≈ 33.8 kn is reported as 34. An empty selection gives 0.
	EXPECT_EQ(map_display::top_speed_knots({&a, &b}), 34);
	EXPECT_EQ(map_display::top_speed_knots({}), 0);

	// The heading is in degrees and the speed in knots, stored as m/s: 10 kn × 1852 / 3600 ≈ 5.14
	// m/s.
	map_display::set_motion({&a}, 90, 10, 12);
	EXPECT_NEAR(a.get_heading().value(), 90.0, 1e-9);
	EXPECT_NEAR(a.get_speed(), 10 * 1852.0 / 3600.0, 1e-9);
	EXPECT_EQ(a.get_throttle(), 12);
}

TEST_F(map_editor, a_convoy_takes_the_selected_ships_around_their_middle_and_submarines_make_none)
{
	auto* boat = spawn<submarine>("boat", {0, 0});
	auto* other_boat = spawn<submarine>("boat", {50, 0});
	// A selection of submarines alone makes no convoy, nor does an empty one, and the game's
	// convoy list stays empty.
	EXPECT_EQ(map_display::form_convoy(gm, {boat, other_boat}, "U-boats"), nullptr);
	EXPECT_EQ(map_display::form_convoy(gm, {}, "nothing"), nullptr);
	EXPECT_TRUE(gm.get_convoy_list().empty());

	auto* merchant = spawn<ship>("merchant", {1000, 0});
	auto* escort = spawn<ship>("escort", {2000, 600});
	const convoy* cv = map_display::form_convoy(gm, {merchant, escort}, "HX 1");
	ASSERT_NE(cv, nullptr);
	ASSERT_EQ(gm.get_convoy_list().size(), 1u);
	EXPECT_EQ(gm.get_convoy_list()[0], cv);
	EXPECT_EQ(cv->get_name(), "HX 1");
	// The convoy sits midway between (1000, 0) and (2000, 600). Only the merchant counts among its
	// merchants, not the escort.
	EXPECT_DOUBLE_EQ(cv->get_pos().x, 1500.0);
	EXPECT_DOUBLE_EQ(cv->get_pos().y, 300.0);
	EXPECT_EQ(cv->get_merchants().size(), 1u);
}
