// The periscope's frame at 1024 x 768 over the scene page's convoy (see
// tests/support/scene_page.h) at noon, as the game draws it after a shot: the station, then,
// with Arg 1, the torpedo camera's inset over a torpedo running 2 km north of the boat
// (Arg 0: the same station and torpedo without the inset). The torpedo runs on at its speed
// and the clock by 1/30 s per frame (nothing else of the world moves). Each with its frames
// per second and the CPU time of all threads per frame.
//   BM_torpedo_camera_passes: the same frames with the inset, waiting for each of the inset's
//   passes to finish, with each pass's mean milliseconds as a counter.
// Needs an X display
// (bench/CMakeLists.txt runs the program on a virtual one); without one it is skipped.
#include "page_frame.h"

#include "interface/torpedo_camera_display.h"
#include "stations/sub_periscope_display.h"

#include "foundation/datadirs.h"
#include "foundation/keys.h"
#include "foundation/xml.h"
#include "vessels/torpedo.h"

namespace {

using namespace page_frame;

constexpr double torpedo_ahead_m = 2000.0;
constexpr double run_depth_m = 3.0;

struct station
{
	scene_page page;
	sub_periscope_display periscope{page.get_interface()};
	torpedo_camera_display camera{page.get_interface()};
	torpedo* running = nullptr;	// owned by the game

	station()
	{
		periscope.enter(true);
		xml_doc spec(get_data_dir() + "objects/torpedoes/TI.data");
		spec.load();
		torpedo::setup s;
		s.rundepth = run_depth_m;
		s.torpspeed = torpedo::speed_fast;
		auto t = std::make_unique<torpedo>(page.get_game(), spec.first_child(), s);
		const vector3t<double> boat = page.uboat().get_pos();
		// North, at the convoy's columns.
		t->launch(vector3t<double>(boat.x, boat.y + torpedo_ahead_m, -run_depth_m), angle(0.0));
		running = t.get();
		page.get_game().spawn_torpedo(t.release());
	}
	~station() { periscope.leave(); }

	/// One frame as the game loop draws it, the torpedo a frame further on its run.
	void frame(bool with_camera)
	{
		running->manipulate_position(running->get_pos() + running->get_velocity() * frame_s);
		game_frame(page, periscope);
		if (with_camera) {
			camera.set_tracked_object(running);
			camera.display(page.get_game());
		}
		glFinish();
	}
};

/// The window, the page, the station and the torpedo, built once.
station* the_station()
{
	return built_once<station>(
		[](station& s) {
			s.page.set_game_hour(noon);
			s.page.look(0.0, 0.0);
			for (int i = 0; i < 3; ++i) {
				s.frame(false);
				s.frame(true);
			}
		},
		[](cfg& c) {
			c.register_option("use_hqsfx", false);
			register_default_keys(c);
		});
}

void BM_periscope_with_torpedo_camera(benchmark::State& state)
{
	station* s = or_skip(state, the_station());
	if (!s)
		return;
	const bool with_camera = state.range(0) != 0;
	const double cpu_start = process_cpu_ms();
	for (auto _ : state)
		s->frame(with_camera);
	frame_counters(state, cpu_start);
}
BENCHMARK(BM_periscope_with_torpedo_camera)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_torpedo_camera_passes(benchmark::State& state)
{
	station* s = or_skip(state, the_station());
	if (!s)
		return;
	freeview_display::pass_times total{};
	s->camera.measure_passes(&total);
	for (auto _ : state)
		s->frame(true);
	s->camera.measure_passes(nullptr);
	for (unsigned p = 0; p < freeview_display::nr_of_passes; ++p)
		state.counters[std::string("ms_") + freeview_display::pass_name(p)] = total[p] / double(state.iterations());
}
BENCHMARK(BM_torpedo_camera_passes)->Unit(benchmark::kMillisecond)->UseRealTime();

}
