/*
 * Drives the music player, which runs on its own thread, against data directories built with
 * sound_data. The tests cover the playlist and its playback modes, fades, pause and resume,
 * effects on mixer channels, the throttle-driven machine loop, left and right placement, and
 * failures in sound files and the sound table. Each test writes its data before starting a player,
 * because start reads the sound table and throws if the table is broken. Asynchronous changes such
 * as a new current track are awaited with eventually. Some checks go straight to SDL_mixer to read
 * channel chunks or to install a post-mix callback.
 */
#include "sound/music.h"
#include "sound/sound_fixture.h"

#include "foundation/datadirs.h"
#include "foundation/error.h"
#include "foundation/log.h"

#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <sstream>
#include <stdexcept>

namespace {

using player = thread::auto_ptr<music>;

/// A player on its own thread over the data directory the test made.
player started(bool sound = true)
{
	// start must come before any command. Resetting the pointer ends the thread, and a failed
	// start is thrown again at that point, as the last test shows.
	player p(new music(sound));
	p->start();
	return p;
}

std::string log_text()
{
	// Writes everything logged at debug level and above, so tests can search the text for load
	// failures.
	std::ostringstream out;
	log::instance().write(out, log::level_debug);
	return out.str();
}

/// A data directory with the standard table and three short tracks and one long one.
struct playlist_data : sound_data
{
	playlist_data()
	{
		standard_table();
		for (const char* name : {"a.wav", "b.wav", "c.wav"})
			put(name, wav_tone(0.3, 2));
		put("long.wav", wav_tone(30.0, 2));
	}
};

TEST(music_thread, starts_plays_and_stops_cleanly_on_the_dummy_driver)
{
	playlist_data data;
	player p = started();
	// use_music is a static flag that the started player leaves true.
	EXPECT_TRUE(music::use_music);
	EXPECT_TRUE(p->append_track("long.wav"));
	EXPECT_TRUE(p->play(0));
	EXPECT_TRUE(p->is_playing());
	EXPECT_FALSE(p->play(0)) << "play while a track plays";
	EXPECT_TRUE(p->stop(0));
	EXPECT_FALSE(p->is_playing());
	EXPECT_FALSE(p->stop(0)) << "stop while nothing plays";
	EXPECT_TRUE(p->play(100));
	EXPECT_NO_THROW(p.reset());   // ends the thread while the track still plays
}

TEST(music_thread, without_sound_audio_commands_fail_and_queries_still_answer)
{
	playlist_data data;
	// Without sound every audio command returns false. pause_sfx and track_finished still return
	// true, and the playlist stays empty with current track 0.
	player p = started(false);
	EXPECT_FALSE(p->append_track("a.wav"));
	EXPECT_FALSE(p->play(0));
	EXPECT_FALSE(p->stop(0));
	EXPECT_FALSE(p->pause());
	EXPECT_FALSE(p->resume());
	EXPECT_FALSE(p->play_track(1, 500, 0));
	EXPECT_FALSE(p->set_playback_mode(music::shuffle_track));
	EXPECT_FALSE(p->play_sfx("tone", {}, 0.0, {}));
	EXPECT_FALSE(p->play_sfx_machine("engine", 100));
	EXPECT_FALSE(p->is_playing());
	EXPECT_TRUE(p->pause_sfx(true));
	EXPECT_TRUE(p->track_finished());
	EXPECT_TRUE(p->get_playlist().empty());
	EXPECT_EQ(p->get_current_track(), 0u);
}

TEST(music_thread, the_playlist_goes_on_by_its_mode)
{
	playlist_data data;
	player p = started();
	for (const char* name : {"a.wav", "b.wav", "c.wav", "long.wav"})
		ASSERT_TRUE(p->append_track(name));
	EXPECT_EQ(p->get_playlist(), (std::vector<std::string>{"a.wav", "b.wav", "c.wav", "long.wav"}));

	// Mode 0: each short track is followed by the next, and the last of the list by the first.
	ASSERT_TRUE(p->play_track(1, 0, 0));
	// Each short track lasts 0.3 s, so index 1 gives way to 2 and then to 3. The 30 s long.wav at
	// index 3 is still playing when the test restarts it.
	EXPECT_TRUE(eventually([&] { return p->get_current_track() == 2; }));
	EXPECT_TRUE(eventually([&] { return p->get_current_track() == 3; }));
	ASSERT_TRUE(p->play_track(3, 0, 0));   // long.wav again, at once
	EXPECT_TRUE(p->is_playing());

	// Mode 1: a track that ends starts again.
	ASSERT_TRUE(p->set_playback_mode(music::loop_track));
	// After 1 s, more than three lengths of the 0.3 s track, index 0 is still current and playing
	// because it restarted each time it ended.
	ASSERT_TRUE(p->play_track(0, 0, 0));
	thread::sleep(1000);
	EXPECT_EQ(p->get_current_track(), 0u);
	EXPECT_TRUE(p->is_playing());

	// Mode 2: the next track is drawn; the music goes on with one of the list.
	std::srand(7);
	// Only the range is checked: the drawn index must lie below 4, the length of the list.
	ASSERT_TRUE(p->set_playback_mode(music::shuffle_track));
	thread::sleep(1000);
	EXPECT_TRUE(p->is_playing());
	EXPECT_LT(p->get_current_track(), 4u);
}

TEST(music_thread, play_track_fades_out_first_and_then_starts_the_track)
{
	playlist_data data;
	player p = started();
	for (const char* name : {"long.wav", "a.wav", "long.wav"})
		ASSERT_TRUE(p->append_track(name));
	ASSERT_TRUE(p->play(0));
	// With a 300 ms fade, index 0 stays current until the fade ends, and only then does index 2
	// start.
	ASSERT_TRUE(p->play_track(2, 300, 0));
	EXPECT_EQ(p->get_current_track(), 0u) << "the old track is still fading";
	EXPECT_TRUE(eventually([&] { return p->get_current_track() == 2; }));
	EXPECT_TRUE(p->is_playing());
}

TEST(music_thread, a_stopped_track_starts_no_other_and_play_resumes_the_same)
{
	playlist_data data;
	player p = started();
	for (const char* name : {"long.wav", "a.wav"})
		ASSERT_TRUE(p->append_track(name));
	ASSERT_TRUE(p->play(0));
	// After a 200 ms fade-out and an 800 ms wait nothing plays. The current track stays 0 instead
	// of moving on to a.wav, so play starts index 0 again.
	ASSERT_TRUE(p->stop(200));
	thread::sleep(800);
	EXPECT_FALSE(p->is_playing());
	EXPECT_EQ(p->get_current_track(), 0u);
	EXPECT_TRUE(p->play(0));
	EXPECT_EQ(p->get_current_track(), 0u);
}

TEST(music_thread, pause_and_resume_the_music)
{
	playlist_data data;
	player p = started();
	ASSERT_TRUE(p->append_track("long.wav"));
	ASSERT_TRUE(p->play(0));
	EXPECT_TRUE(p->pause());
	EXPECT_FALSE(p->is_playing());
	EXPECT_TRUE(p->resume());
	EXPECT_TRUE(p->is_playing());
	EXPECT_TRUE(p->pause());
	EXPECT_TRUE(p->stop(0)) << "stop resumes paused music first";
}

TEST(music_thread, a_missing_track_is_refused_and_reported_by_name)
{
	playlist_data data;
	player p = started();
	// A track that fails to load is not appended, and the log names its full path under
	// get_sound_dir.
	EXPECT_FALSE(p->append_track("nosuch.ogg"));
	EXPECT_TRUE(p->get_playlist().empty());
	EXPECT_NE(log_text().find("failed to load: " + get_sound_dir() + "nosuch.ogg"), std::string::npos);
}

TEST(music_thread, effects_take_free_channels_and_an_eighth_fails)
{
	playlist_data data;
	player p = started();
	const vector3 here(0, 0, 0);
	EXPECT_TRUE(p->play_sfx("tone", here, 0.0, vector3(0, 10001, 0))) << "beyond hearing: nothing, no failure";
	// The first, inaudible play took no channel. The next mixing_channels - 1 effects, at 100,
	// 200, ... metres, fill the effect channels, and one more is refused.
	for (int i = 1; i < music::mixing_channels; ++i)
		EXPECT_TRUE(p->play_sfx("tone", here, 0.0, vector3(i * 100.0, 0, 0))) << "effect " << i;
	EXPECT_FALSE(p->play_sfx("tone", here, 0.0, vector3(50, 0, 0))) << "every effect channel is busy";
	EXPECT_FALSE(p->play_sfx("whistle", here, 0.0, here)) << "unknown effect";
	EXPECT_TRUE(p->pause_sfx(true));
	EXPECT_TRUE(p->pause_sfx(false));
}

TEST(music_thread, the_machine_loop_follows_the_throttle)
{
	playlist_data data;
	player p = started();
	// The three levels are 0.5, 1.0 and 1.5 s long at 22050 Hz mono; the mixer holds them
	// as 44100 Hz 16-bit stereo, 4 bytes a frame.
	auto playing_seconds = [] {
		// Reads straight from the mixer. A silent machine channel counts as zero seconds.
		if (!Mix_Playing(music::machine_channel))
			return 0.0;
		// alen is the chunk length in bytes, so 88200 bytes / (4 * 44100) gives 0.5 s.
		return Mix_GetChunk(music::machine_channel)->alen / (4.0 * 44100.0);
	};
	const struct
	{
		unsigned throttle;
		double seconds;
	} cases[] = {{0, 0.0}, {24, 0.0}, {25, 0.5}, {49, 0.5}, {50, 1.0}, {75, 1.5}, {100, 1.5}, {10, 0.0}};
	// Throttles 0 and 24 play nothing, 25 and 49 play the first level, 50 the second, and 75 and
	// 100 the third. Dropping back to 10 stops the loop.
	for (const auto& c : cases) {
		ASSERT_TRUE(p->play_sfx_machine("engine", c.throttle)) << c.throttle;
		EXPECT_NEAR(playing_seconds(), c.seconds, 0.01) << "throttle " << c.throttle;
	}
	// A machine missing from the table is refused.
	EXPECT_FALSE(p->play_sfx_machine("turbine", 50));
}

// Captures what the mixer sends to the device, summed per side.
std::atomic<long long> left_energy{0}, right_energy{0};
// Runs on the audio thread after each mix. The buffer holds interleaved signed 16-bit left and
// right samples, so len / 2 samples are walked in pairs and their absolute values summed per side.
// The sums are atomic because the test thread reads them.
void capture(void*, Uint8* stream, int len)
{
	const auto* s = reinterpret_cast<const Sint16*>(stream);
	long long l = 0, r = 0;
	for (int i = 0; i + 1 < len / 2; i += 2) {
		l += std::abs(int(s[i]));
		r += std::abs(int(s[i + 1]));
	}
	left_energy += l;
	right_energy += r;
}

TEST(music_thread, a_source_to_port_is_heard_on_the_left)
{
	playlist_data data;
	player p = started();
	Mix_SetPostMix(&capture, nullptr);
	const struct
	{
		double heading;
		vector3 source;
		bool left;
	} cases[] = {
		{90.0, vector3(0, 100, 0), true},     // heading east, source north: to port
		{270.0, vector3(0, 100, 0), false},   // heading west, source north: to starboard
		{0.0, vector3(-100, 0, 0), true},     // heading north, source west
		{180.0, vector3(-100, 0, 0), false},  // heading south, source west
	};
	for (const auto& c : cases) {
		// Halting every channel and waiting lets earlier sound drain, so the sums hold only this
		// case.
		Mix_HaltChannel(-1);
		thread::sleep(200);
		left_energy = 0;
		right_energy = 0;
		// The listener stands at the origin. The expected side must carry more than twice the
		// energy of the other.
		ASSERT_TRUE(p->play_sfx("tone", vector3(0, 0, 0), c.heading, c.source));
		thread::sleep(500);
		const long long louder = c.left ? left_energy : right_energy;
		const long long softer = c.left ? right_energy : left_energy;
		EXPECT_GT(louder, 0);
		EXPECT_GT(louder, 2 * softer) << "heading " << c.heading << ": expected the "
					      << (c.left ? "left" : "right") << " side louder";
	}
	Mix_SetPostMix(nullptr, nullptr);
}

TEST(music_thread, a_missing_sound_file_is_reported_and_the_rest_plays)
{
	// missing.wav and gone.wav are never written, and broken.wav has no valid body. Each is
	// logged, yet the player still starts.
	sound_data data;
	data.put("tone.wav", wav_tone(0.5));
	data.put("low.wav", wav_tone(0.5, 1, 100.0));
	data.put("broken.wav", "RIFF and nothing more");
	data.table("<sounds><machines><engine><throttle file=\"missing.wav\"/><throttle file=\"low.wav\"/>"
		   "</engine></machines><effects><tone file=\"tone.wav\"/><tone file=\"broken.wav\"/>"
		   "<gone file=\"gone.wav\"/></effects></sounds>");
	player p = started();
	const std::string log = log_text();
	EXPECT_NE(log.find("failed to load: " + get_sound_dir() + "missing.wav"), std::string::npos) << log;
	EXPECT_NE(log.find("failed to load: " + get_sound_dir() + "broken.wav"), std::string::npos) << log;
	EXPECT_NE(log.find("failed to load: " + get_sound_dir() + "gone.wav"), std::string::npos) << log;
	for (int i = 0; i < 5; ++i)
		EXPECT_TRUE(p->play_sfx("tone", {}, 0.0, {})) << "the variant that loaded plays";
	EXPECT_TRUE(p->play_sfx("gone", {}, 0.0, {})) << "an effect without sound is silent";
	// Throttle 40 falls on the first level, missing.wav, so the machine channel stays silent.
	// Throttle 100 falls on low.wav and plays.
	EXPECT_TRUE(p->play_sfx_machine("engine", 40)) << "the level without sound is silent";
	EXPECT_FALSE(Mix_Playing(music::machine_channel));
	EXPECT_TRUE(p->play_sfx_machine("engine", 100));
	EXPECT_TRUE(Mix_Playing(music::machine_channel));
}

TEST(music_thread, a_broken_sound_table_fails_the_start_with_its_file_and_fault)
{
	const struct
	{
		const char* table;   // null: no table file at all
		const char* fault;
	} cases[] = {
		{nullptr, "can't load"},
		{"<sounds><machines>", "can't load"},
		{"<sounds><effects/></sounds>", "failed to get element machines"},
		{"<sounds><machines><engine><gear file=\"x.wav\"/></engine></machines><effects/></sounds>",
		 "illegal child of \"machine\""},
	};
	for (const auto& c : cases) {
		sound_data data;
		if (c.table)
			data.table(c.table);
		// Building the player succeeds. Only start reads the table, and its runtime_error text
		// must hold both the fault and the table file name.
		player p(new music(true));
		try {
			p->start();
			ADD_FAILURE() << "started with " << (c.table ? c.table : "no table");
		} catch (const std::runtime_error& e) {
			const std::string what = e.what();
			EXPECT_NE(what.find(c.fault), std::string::npos) << what;
			EXPECT_NE(what.find("sound-categories.data"), std::string::npos) << what;
		}
		EXPECT_THROW(p.reset(), error) << "the failed start is reported again when it ends";
	}
}

} // namespace
