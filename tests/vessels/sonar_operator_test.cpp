#include "vessels/sonar_operator.h"

#include "support/world_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The operator with his state open and his step driven by a scripted strength.
class scripted_operator : public sonar_operator
{
public:
	using sonar_operator::add_contact;
	using sonar_operator::advance_angle_and_erase_old_contacts;
	using sonar_operator::contacts;
	using sonar_operator::current_angle;
	using sonar_operator::simulation_time;
	using sonar_operator::step;

	/// One step hearing `profile` at the array's absolute bearing.
	template <class Profile>
	void listen(const Profile& profile, angle heading, int shipclass = 2)
	{
		step(profile((heading + current_angle).value()), shipclass, heading, 0.0);
	}

	/// At least `steps` steps, then on until the array sweeps between 250 and 330 degrees,
	/// where no vessel is heard.
	template <class Profile>
	void listen_for(int steps, const Profile& profile, angle heading)
	{
		for (int i = 0; i < steps; ++i)
			listen(profile, heading);
		for (int i = 0; i < 1000; ++i) {
			const double b = (heading + current_angle).value();
			if (get_state() == sweeping && b > 250 && b < 330)
				return;
			listen(profile, heading);
		}
		FAIL() << "the sweep never reached the quiet side";
	}
};

// Two vessels: triangles of strength over the bearing, peaks at 40 (30 dB above the sea)
// and 200 degrees (20 dB above it).
double two_vessels(double bearing)
{
	auto peak = [bearing](double at, double height) {
		return height * std::max(0.0, 1.0 - angle(bearing - at).diff(angle(0)) / 15.0);
	};
	return 40.0 + peak(40.0, 30.0) + peak(200.0, 20.0);
}

TEST(sonar_operator, a_sweep_over_a_scripted_profile_records_a_contact_at_each_peak)
{
	scripted_operator op;
	const angle heading(30);
	// Two full turns of the array, searches included.
	op.listen_for(1400, two_vessels, heading);
	ASSERT_EQ(2u, op.get_contacts().size());
	auto it = op.get_contacts().begin();
	EXPECT_NEAR(40.0, it->first, 1.0);
	EXPECT_NEAR(70.0, it->second.strength, 2.0);
	EXPECT_EQ(2, it->second.type);
	++it;
	EXPECT_NEAR(200.0, it->first, 1.0);
	EXPECT_NEAR(60.0, it->second.strength, 2.0);
	// The array's angle stays within one turn, however long it sweeps.
	EXPECT_GE(op.current_angle.raw(), 0.0);
	EXPECT_LT(op.current_angle.raw(), 360.0);

	// When the vessel has gone, the next sweep over its bearing erases its contact.
	op.listen_for(
		700, [](double b) { return 40.0 + 20.0 * std::max(0.0, 1.0 - angle(b - 200).diff(angle(0)) / 15.0); },
		heading);
	ASSERT_EQ(1u, op.get_contacts().size());
	EXPECT_NEAR(200.0, op.get_contacts().begin()->first, 1.0);
}

TEST(sonar_operator, a_search_that_never_hears_a_rise_records_where_the_window_ends)
{
	scripted_operator op;
	// Start, sweep, rise, rise (turning), fall: the peak lies behind, the window is 6 degrees
	// back from 1.2 degrees.
	for (double s : {10.0, 10.0, 20.0, 30.0, 25.0})
		op.step(s, 1, angle(0), 0.0);
	ASSERT_EQ(sonar_operator::searching_peak, op.get_state());
	EXPECT_NEAR(1.0, op.current_angle.raw(), 1e-9);
	// The strength never rises again: the search runs back (0.4 degrees a step) past the
	// window's lower end, is refused and stays, turns forward through the whole window and
	// is refused past its upper end, then records where it stands.
	int steps = 0;
	while (op.get_state() == sonar_operator::searching_peak && steps < 100) {
		op.step(25.0, 1, angle(0), 0.0);
		++steps;
	}
	ASSERT_EQ(sonar_operator::sweeping, op.get_state());
	EXPECT_EQ(15 + 1 + 16 + 1, steps);
	ASSERT_EQ(1u, op.contacts.size());
	EXPECT_NEAR(1.4, op.contacts.begin()->first, 1e-9) << "just past the window's upper end, 1.2";
	EXPECT_NEAR(2.0, op.current_angle.raw(), 1e-9) << "and sweeps on";
	EXPECT_EQ(1, op.contacts.begin()->second.type);
}

TEST(sonar_operator, a_sweep_erases_the_contacts_of_its_arc_also_past_north)
{
	scripted_operator op;
	for (double b : {359.5, 359.8, 0.2, 0.4})
		op.contacts[b] = sonar_operator::contact(10, 1);
	op.current_angle = angle(359.7);
	op.advance_angle_and_erase_old_contacts(0.6, angle(0));
	ASSERT_EQ(2u, op.contacts.size());
	EXPECT_EQ(1u, op.contacts.count(359.5));
	EXPECT_EQ(1u, op.contacts.count(0.4));
	EXPECT_NEAR(0.3, op.current_angle.raw(), 1e-9) << "kept within one turn";
}

TEST(sonar_operator, a_new_contact_clears_two_degrees_on_either_side_across_north)
{
	scripted_operator op;
	for (double b : {359.5, 2.5, 3.5, 358.5})
		op.contacts[b] = sonar_operator::contact(10, 1);
	op.add_contact(angle(361), sonar_operator::contact(20, 3));
	ASSERT_EQ(3u, op.contacts.size());
	EXPECT_EQ(3, op.contacts.at(1.0).type);
	EXPECT_EQ(1u, op.contacts.count(3.5));
	EXPECT_EQ(1u, op.contacts.count(358.5));
}

TEST(sonar_operator, it_listens_once_per_tenth_of_a_second_of_game_time)
{
	xml_files files;
	test_game gm;
	probe_submarine boat(gm, files.root("boat.data", vessel_spec("submarine", "", "<tonnage value=\"700\"/>")));
	gm.set_player(&boat);
	scripted_operator op;
	op.simulate(gm, 0.05);
	EXPECT_EQ(sonar_operator::start, op.get_state()) << "not yet";
	op.simulate(gm, 0.05);
	EXPECT_EQ(sonar_operator::sweeping, op.get_state());
	op.simulate(gm, 0.35);
	EXPECT_NEAR(0.25, op.simulation_time, 1e-12) << "one step per call, the rest waits";
	EXPECT_NEAR(0.6, op.current_angle.raw(), 1e-12) << "a calm sea: the array turns on";
}

}
