// A long convoy battle at the largest time scale: escorts hunting the boat, the interface
// taking the world's events, a save every game hour that must load again, and the heap in use
// and the resident memory watched for growth once the first hour has warmed every cache up.
// The run lasts KELVANE_SOAK_HOURS game hours (a fraction is fine; a quarter of an hour by
// default, the form the test command runs): `scripts/soak 24` runs a day in this build's test
// program.
#include "app/game_fixture.h"

#include "support/scratch_folder.h"

#include "foundation/datadirs.h"
#include "foundation/date.h"
#include "interface/submarine_interface.h"
#include "vessels/ship.h"
#include "vessels/submarine.h"
#include "world/convoy.h"
#include "world/event.h"
#include "world/game.h"

#include <gtest/gtest.h>

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

using namespace game_fixture;

namespace soak_test {

/// The steps of 1/30 s a frame runs at time scale 4096, as the game loop runs them.
constexpr unsigned steps_per_frame = 4096;
constexpr double step_s = 1.0 / 30.0;
/// The heap in use may grow this much past the warmed-up state, MB: the reading after the first
/// game hour, when every cache is filled. A leak grows it hour after hour. Resident memory is
/// watched too, but more loosely: it keeps the allocator's reserve at the highest a busy moment
/// of any battle ever asked for (a day's run went up 64 MB in its third hour and then stayed
/// within 5 MB for twenty), and under AddressSanitizer also the quarantine of freed blocks
/// (256 MB) that a run shorter than two hours has not yet turned over at its first reading.
constexpr double heap_growth_bound_mb = 64.0, rss_growth_bound_mb = 192.0;

/// The process's resident memory, MB; 0 when /proc cannot tell.
double resident_mb()
{
	std::ifstream status("/proc/self/status");
	for (std::string line; std::getline(status, line);)
		if (line.rfind("VmRSS:", 0) == 0)
			return std::strtod(line.c_str() + 6, nullptr) / 1024.0;
	return 0.0;
}

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// The sanitizer runtime's own count (its header does not come with every compiler).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

/// What the program holds on its heap, MB: allocated and not yet freed, whatever the allocator
/// keeps in reserve (which resident memory counts too).
double heap_in_use_mb()
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
	return double(__sanitizer_get_current_allocated_bytes()) / 1048576.0;
#else
	const struct mallinfo2 m = mallinfo2();
	return double(m.uordblks + m.hblkhd) / 1048576.0;
#endif
}

double soak_hours()
{
	const char* env = std::getenv("KELVANE_SOAK_HOURS");
	const double h = env ? std::strtod(env, nullptr) : 0.25;
	return h > 0.0 ? h : 0.25;
}

class soak : public display_fixture::gl_test
{
protected:
	static void SetUpTestSuite() { prepare_for_games(); }

	/// A day battle of a type VIIc against a small convoy with a small escort, the boat
	/// placed at periscope depth 1.5 km from the convoy's centre, where the escorts find it.
	static std::unique_ptr<game> new_battle()
	{
		game::player_info info;
		info.name = "Soak";
		auto gm = std::make_unique<game>("submarine_VIIc", convoy::small, convoy::etsmall, 2, date(1942, 6, 1), info, 1);
		sea_object* boat = gm->get_player();
		boat->manipulate_position(vector3t<double>(0.0, 1500.0, -12.0));
		if (auto* sub = dynamic_cast<submarine*>(boat)) {
			sub->dive_to_depth(12);
			sub->set_throttle(ship::aheadslow);
		}
		return gm;
	}
};

} // namespace soak_test

using namespace soak_test;

TEST_F(soak, a_hunted_boat_plays_for_hours_with_flat_memory_and_saves_that_load)
{
	scratch_folder saves;
	const double hours = soak_hours();
	const double total_s = hours * 3600.0;
	// Saves and memory readings every game hour; a run shorter than four hours takes four.
	const double period_s = std::min(3600.0, total_s / 4.0);
	// The warmed-up state: the first game hour's end, or in a shorter run its second reading.
	// Its first comes a few game minutes into the first battle, before later battles have
	// filled the caches (in quarter-hour runs the heap then rose from 285 to 337..358 MB and
	// stayed there).
	const double warm_s = std::min(3600.0, 2.0 * period_s);

	std::unique_ptr<game> gm = new_battle();
	std::unique_ptr<user_interface> ui;
	auto attach = [&] {
		ui.reset();
		const game_look look;
		ui = user_interface::create(*gm);
		ASSERT_NE(ui, nullptr);
		ui->set_current_display(submarine_interface::display_map);
	};
	ASSERT_NO_FATAL_FAILURE(attach());

	double played_s = 0.0, next_save_s = period_s, warm_mb = 0.0, peak_after_warm_mb = 0.0;
	double warm_heap_mb = 0.0, peak_heap_after_warm_mb = 0.0;
	unsigned battles = 1, saves_made = 0, charges_seen = 0;
	std::chrono::duration<double> simulating{0};
	unsigned long steps = 0;
	while (played_s < total_s - 1e-6) {
		const auto t0 = std::chrono::steady_clock::now();
		for (unsigned i = 0; i < steps_per_frame && gm->get_run_state() == game::running; ++i) {
			gm->simulate(step_s);
			for (event* e : gm->get_events())
				e->evaluate(*ui);
			charges_seen += gm->get_depth_charges().empty() ? 0 : 1;
			++steps;
			played_s += step_s;
		}
		simulating += std::chrono::steady_clock::now() - t0;
		{
			const game_look look;
			ui->set_time(gm->get_time());
			ui->display();
		}
		if (gm->get_run_state() != game::running) {
			// The boat was sunk or the convoy got away: the player starts a new battle. (The
			// last save would not do: one made with the boat about to die ends at once.)
			std::printf("soak: battle %u ended (run state %u) after %.0f s of game time\n", battles,
				    unsigned(gm->get_run_state()), played_s);
			std::fflush(stdout);
			ui.reset();
			gm.reset();
			gm = new_battle();
			++battles;
			ASSERT_NO_FATAL_FAILURE(attach());
		}
		if (played_s + 1e-6 >= next_save_s) {
			const std::string file = saves.path("soak" + std::to_string(saves_made) + ".sav");
			gm->save(file, "soak " + std::to_string(saves_made));
			++saves_made;
			{
				// Every save loads again, with the time and the ships it was saved with.
				const game loaded(file);
				EXPECT_NEAR(loaded.get_time(), gm->get_time(), 1e-3) << file;
				EXPECT_EQ(loaded.get_ships().size(), gm->get_ships().size()) << file;
			}
			const double mb = resident_mb(), heap_mb = heap_in_use_mb();
			std::printf("soak: %.2f game hours, resident %.1f MB, heap %.1f MB, %.0f steps a second simulating\n",
				    played_s / 3600.0, mb, heap_mb, double(steps) / simulating.count());
			std::fflush(stdout);
			if (played_s + 1e-6 >= warm_s && warm_mb == 0.0) {
				warm_mb = mb;
				warm_heap_mb = heap_mb;
			} else if (warm_mb > 0.0) {
				peak_after_warm_mb = std::max(peak_after_warm_mb, mb);
				peak_heap_after_warm_mb = std::max(peak_heap_after_warm_mb, heap_mb);
			}
			next_save_s += period_s;
		}
	}
	std::printf("soak: %.2f game hours in %u battle(s), %lu steps, %.0f steps a second simulating\n",
		    played_s / 3600.0, battles, steps, double(steps) / simulating.count());
	EXPECT_GE(saves_made, 4u);
	EXPECT_GT(charges_seen, 0u) << "the escorts dropped depth charges on the boat";
	ASSERT_GT(warm_mb, 0.0);
	if (peak_after_warm_mb > 0.0) {
		EXPECT_LT(peak_heap_after_warm_mb - warm_heap_mb, heap_growth_bound_mb)
			<< "the heap in use grew from " << warm_heap_mb << " MB to " << peak_heap_after_warm_mb << " MB";
		EXPECT_LT(peak_after_warm_mb - warm_mb, rss_growth_bound_mb)
			<< "resident memory grew from " << warm_mb << " MB to " << peak_after_warm_mb << " MB";
	}
	ui.reset();
	gm.reset();
}
