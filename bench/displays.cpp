// The submarine's interface during a convoy battle at 1024 x 768, frame by frame as the game
// loop runs it: the clock on by 1/30 s (with the events of the step acting on the interface),
// the interface's time, then the drawing. The battle is the game's own: a medium convoy (35 to
// 44 merchants, 10 escorts) by day in June 1941, the type VIIC surfaced at the edge of sight,
// every view turned towards the convoy's centre. The program's own option defaults.
//   BM_display/<n>_<name>: one frame of display n. Goal: 60 frames per second for the 2D
//   stations, 30 for the 3D views (periscope, UZO, bridge, free view); counter "goal_fps".
//   BM_popup/<n>: the periscope with pop-up n over it.
//   BM_game_hour_at_4096: the real time for one hour of game time at time scale 4096, that is
//   4096 steps of 1/30 s per frame (about 27 frames), each frame drawn on the chart as a player
//   waiting 30 km off the convoy would watch it. Goal: under 30 s. Counters: the frames, the
//   game seconds per real second, the real seconds per game hour, the ships.
// Needs an X display (bench/CMakeLists.txt runs the program on a virtual one); without one the
// benchmarks are skipped. Software GL: run it with LIBGL_ALWAYS_SOFTWARE=1 to measure the
// rasterizer the tests use.
#include "bench_window.h"

#include "app/startup.h"
#include "interface/submarine_interface.h"

#include "foundation/cfg.h"
#include "foundation/datadirs.h"
#include "foundation/date.h"
#include "foundation/keys.h"
#include "foundation/texts.h"
#include "render/shader.h"
#include "render/system.h"
#include "resources/global_data.h"
#include "vessels/submarine.h"
#include "widgets/widget.h"
#include "world/convoy.h"
#include "world/event.h"
#include "world/game.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

constexpr double step_s = 1.0 / 30.0;

/// A battle and its interface, as run_game has them while the game runs.
struct battle
{
	battle()
	{
		std::srand(1941);
		gm = std::make_unique<game>("submarine_VIIc", convoy::medium, convoy::etmedium, 2, date(1941, 6, 1),
					    game::player_info(), 1);
		ui = user_interface::create(*gm);
		// Every view towards the convoy's centre.
		const sea_object& boat = *gm->get_player();
		const vector2t<double> c = gm->convoy_positions().front();
		const vector3t<double> p = boat.get_pos();
		ui->add_bearing(angle(vector2t<double>(c.x - p.x, c.y - p.y)) - ui->get_absolute_bearing());
	}

	~battle()
	{
		// The interface uses the game while it goes.
		ui.reset();
		gm.reset();
	}

	/// One frame of the game loop at time scale `scale`.
	void frame(unsigned scale)
	{
		for (unsigned i = 0; i < scale; ++i) {
			gm->simulate(step_s);
			for (event* e : gm->get_events())
				e->evaluate(*ui);
		}
		ui->set_time(gm->get_time());
		ui->display();
		glFinish();
	}

	void show(unsigned display, unsigned popup = 0)
	{
		if (ui->get_current_display() != display)
			ui->set_current_display(display);
		while (ui->get_current_popup() != popup)
			ui->toggle_popup();
		// The first frames load what the display draws.
		for (int i = 0; i < 3; ++i)
			frame(1);
	}

	std::unique_ptr<game> gm;
	std::unique_ptr<user_interface> ui;
};

/// The window, the program's caches and look, as the program's start-up leaves them; null
/// without a display.
bool program_set_up()
{
	static bool done = false, ok = false;
	if (done)
		return ok;
	done = true;
	cfg& c = cfg::instance();
	register_options(c);
	register_default_keys(c);
	glsl_shader::enable_hqsfx = c.getb("use_hqsfx");
	class system* sys = bench_window::window();
	if (!sys)
		return false;
	sys->set_res_2d(1024, 768);
	texts::set_language("en");
	data_file_handler::instance();
	global_data::create_instance(new global_data());
	init_global_data();
	widget::set_image_cache(&global_data::instance().get_imagecache());
	widget::replace_theme(std::make_unique<widget::theme>("widgetelements_game.png", "widgeticons_game.png",
							      font_vtremington12, color(182, 146, 137),
							      color(240, 217, 127), color(64, 64, 64)));
	const GLfloat ambient[4] = {0.1f, 0.1f, 0.1f, 1.0f}, diffuse[4] = {1.0f, 1.0f, 1.0f, 1.0f},
		      position[4] = {0.0f, 0.0f, 1.0f, 0.0f};
	glLightfv(GL_LIGHT0, GL_AMBIENT, ambient);
	glLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
	glLightfv(GL_LIGHT0, GL_POSITION, position);
	glEnable(GL_LIGHT0);
	// After the battles (registered later, so run first): the caches release GL objects.
	std::atexit([] {
		widget::replace_theme(nullptr);
		deinit_global_data();
		global_data::destroy_instance();
	});
	ok = true;
	return ok;
}

/// The battle of the display benchmarks, built once; null without a display.
battle* the_battle()
{
	static std::unique_ptr<battle> b;
	if (!b && program_set_up()) {
		b = std::make_unique<battle>();
		// Gone before the statics its building set up: the game's vessels use them when
		// they go.
		std::atexit([] { b.reset(); });
	}
	return b.get();
}

battle* or_skip(benchmark::State& state, battle* b)
{
	if (!b)
		state.SkipWithError("no display for the window");
	return b;
}

void frames_of(benchmark::State& state, unsigned display, unsigned popup, double goal_fps)
{
	battle* b = or_skip(state, the_battle());
	if (!b)
		return;
	b->show(display, popup);
	for (auto _ : state)
		b->frame(1);
	state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
	state.counters["goal_fps"] = goal_fps;
	state.counters["ships"] = double(b->gm->get_ships().size());
}

struct display_entry
{
	unsigned index;
	const char* name;
	bool is_3d;
};

const display_entry display_list[] = {
	{submarine_interface::display_gauges, "gauges", false},
	{submarine_interface::display_valves, "valves", false},
	{submarine_interface::display_periscope, "periscope", true},
	{submarine_interface::display_uzo, "uzo", true},
	{submarine_interface::display_bridge, "bridge", true},
	{submarine_interface::display_map, "chart", false},
	{submarine_interface::display_torpedomanagement, "torpedoes", false},
	{submarine_interface::display_damagecontrol, "damage_control", false},
	{submarine_interface::display_captainscabin, "cabin", false},
	{submarine_interface::display_logbook, "logbook", false},
	{submarine_interface::display_successes, "pay_book", false},
	{submarine_interface::display_sonar, "hydrophones", false},
	{submarine_interface::display_freeview, "free_view", true},
	{submarine_interface::display_tdc, "tdc", false},
	{submarine_interface::display_torpedosettings, "torpedo_settings", false},
	{submarine_interface::display_recogmanual, "recognition_manual", false},
};

const bool registered = [] {
	for (const display_entry& d : display_list) {
		const std::string name = "BM_display/" + std::to_string(d.index) + "_" + d.name;
		const double goal = d.is_3d ? 30.0 : 60.0;
		benchmark::RegisterBenchmark(name.c_str(), [d, goal](benchmark::State& state) {
			frames_of(state, d.index, 0, goal);
		})->Unit(benchmark::kMillisecond)->UseRealTime();
	}
	for (unsigned p = 1; p <= 4; ++p)
		benchmark::RegisterBenchmark(("BM_popup/" + std::to_string(p - 1)).c_str(), [p](benchmark::State& state) {
			frames_of(state, submarine_interface::display_periscope, p, 30.0);
		})->Unit(benchmark::kMillisecond)->UseRealTime();
	return true;
}();

void BM_game_hour_at_4096(benchmark::State& state)
{
	if (!program_set_up()) {
		state.SkipWithError("no display for the window");
		return;
	}
	constexpr unsigned scale = user_interface::max_time_scale;
	constexpr double hour_s = 3600.0;
#ifdef NDEBUG
	constexpr double measured_s = hour_s;
#else
	// A checked build (the sanitizers of the test runs) is many times slower: a tenth of
	// the hour, scaled up below.
	constexpr double measured_s = hour_s / 10;
#endif
	// A battle of its own, from its start: the display benchmarks have moved theirs on. The
	// boat waits 30 km east of the convoy, out of the escorts' sight: a boat found and sunk
	// would end the game within minutes and leave nothing to measure.
	battle b;
	const vector2t<double> c = b.gm->convoy_positions().front();
	b.gm->get_player()->manipulate_position(vector3t<double>(c.x + 30000.0, c.y, 0.0));
	b.show(submarine_interface::display_map);
	double game_s = 0, real_s = 0;
	unsigned frames = 0;
	for (auto _ : state) {
		const double start = b.gm->get_time();
		const auto t0 = std::chrono::steady_clock::now();
		// A game that ends (the boat sunk, the convoy gone) stands still: the time measured
		// is scaled to the hour below, as is the shorter stretch of a checked build.
		while (b.gm->get_time() < start + measured_s && b.gm->get_run_state() == game::running) {
			b.frame(scale);
			++frames;
		}
		real_s += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
		game_s += b.gm->get_time() - start;
	}
	state.counters["frames"] = frames;
	state.counters["game_s_per_real_s"] = real_s > 0 ? game_s / real_s : 0.0;
	state.counters["real_s_per_game_hour"] = game_s > 0 ? real_s * hour_s / game_s : 0.0;
	state.counters["game_s_measured"] = game_s;
	state.counters["run_state"] = double(b.gm->get_run_state());
	state.counters["ships"] = double(b.gm->get_ships().size());
}
BENCHMARK(BM_game_hour_at_4096)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

}
