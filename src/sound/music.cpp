/*
 * A player for music and sound effects that runs on its own thread. Each public call wraps its
 * request in a command object and posts it to the queue; the thread's loop evaluates commands one
 * by one, and each command calls the matching exec_ operation, so only that thread touches the
 * mixer and the player's state. init opens the audio device, hooks the end-of-track notice and
 * loads the sound table, and deinit undoes this. The mixer's end-of-track notice comes back as a
 * command that either makes a pending track switch or picks the next track by the playback mode.
 * The free functions place_sfx, random_index, machine_sound_number and track_after hold the pure
 * rules that the exec_ operations apply.
 */
#include "sound/music.h"

#include "foundation/datadirs.h"
#include "foundation/error.h"
#include "foundation/log.h"
#include "foundation/xml.h"
#include "math/rnd.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {

// The audio device: 44.1 kHz, 16-bit stereo, mixed in blocks of 4096 sample frames.
constexpr int audio_rate_hz = 44100;
constexpr int audio_channels = 2;
constexpr int audio_block_frames = 4096;

// Read from the sound directory by load_sound_table; it lists the machine throttle sounds and the
// effect variants.
const char* const sound_table_name = "sound-categories.data";

/// How far a sound carries (m) and how many metres make one step of the mixer's 0..255
/// distance scale, by whether listener and source are under water.
struct hearing
{
	// place_sfx drops any source farther away than this.
	double range_m;
	// Each value is about range_m / 255, so the full range spans the scale: 78.43 * 255 is about
	// 20000.
	double metres_per_step;
};
// Used when both z values are below 0; hearing_source_above is for a listener under water and a
// source above it.
constexpr hearing hearing_both_under{20000.0, 78.43};
constexpr hearing hearing_source_above{30000.0, 117.64};
constexpr hearing hearing_listener_above{5000.0, 19.6};
constexpr hearing hearing_both_above{10000.0, 39.21};

// Each exec_ operation that needs the mixer starts here, so its command fails instead of calling
// into a device that was never opened.
void require_sound()
{
	if (!music::use_music)
		throw std::invalid_argument("no music support");
}

// The 1 makes the loader close the file stream itself; a null result means the file could not be
// read.
Mix_Chunk* load_chunk(const std::string& path)
{
	return Mix_LoadWAV_RW(SDL_RWFromFile(path.c_str(), "rb"), 1);
}

} // namespace

// --- the rules ----------------------------------------------------------------------------

std::optional<sfx_placement> place_sfx(const vector3& listener, angle heading, const vector3& source)
{
	// A z of exactly 0 counts as above water.
	const bool listener_under = listener.z < 0.0;
	const bool source_under = source.z < 0.0;
	const hearing& h = listener_under ? (source_under ? hearing_both_under : hearing_source_above)
					  : (source_under ? hearing_listener_above : hearing_both_above);
	const double d = source.distance(listener);
	// Written as a negation so that a NaN distance is also rejected.
	if (!(d <= h.range_m))
		return std::nullopt;
	const angle bearing(vector2t<double>(source.x - listener.x, source.y - listener.y));
	// The mixer counts clockwise from straight ahead, so the source's bearing is taken
	// relative to the listener's heading: a source to port lies near 270.
	double a = bearing.raw() - heading.raw();
	// Wraps a into [0, 360): a bearing of 10 with a heading of 350 gives -340, and -340 - 360 *
	// floor(-0.94) = 20.
	a -= 360.0 * std::floor(a / 360.0);
	if (!(a < 360.0))   // a tiny negative remainder rounds up to a full turn
		a = 0.0;
	// With both above water, 1000 m gives trunc(1000 / 39.21) = 25; any distance of 255 steps or
	// more gives 255.
	const double step = std::min(255.0, std::trunc(d / h.metres_per_step));
	return sfx_placement{int16_t(a), uint8_t(step)};
}

unsigned random_index(unsigned n, double r)
{
	if (n == 0)
		return 0;
	const unsigned i = unsigned(std::trunc(r * n));
	return std::min(i, n - 1);
}

unsigned machine_sound_number(unsigned n, unsigned throttle)
{
	if (n == 0)
		return 0;   // a machine without sounds is silent at every level
	// Integer division splits the throttle into n + 1 bands, band 0 being silent. With n = 3:
	// throttle 0..24 gives 0, 25..49 gives 1, 50..74 gives 2, and 75 or more gives 3 (throttles
	// above 100 are clamped).
	const unsigned k = (n + 1) * throttle / 100;
	return std::min(k, n);
}

unsigned track_after(unsigned current, unsigned count, music::playback_mode mode, double r)
{
	switch (mode) {
	case music::loop_list:
		// An empty list gives 0, which start_play_track ignores.
		return current + 1 < count ? current + 1 : 0;
	case music::shuffle_track:
		// Shuffle may pick the current track again.
		return random_index(count, r);
	default:
		return current;
	}
}

// --- the commands ---------------------------------------------------------------------------

/// A command bound to its player; eval() calls the matching exec_ operation.
class music::command : public message
{
public:
	explicit command(music& m) : mus(m) {}

protected:
	// A command must not outlive its player, since eval() calls straight into it.
	music& mus;
};

class music::command_play : public command
{
public:
	command_play(music& m, unsigned f) : command(m), fadein(f) {}
	void eval() const override { mus.exec_play(fadein); }

private:
	unsigned fadein;
};

class music::command_stop : public command
{
public:
	command_stop(music& m, unsigned f) : command(m), fadeout(f) {}
	void eval() const override { mus.exec_stop(fadeout); }

private:
	unsigned fadeout;
};

class music::command_pause : public command
{
public:
	using command::command;
	void eval() const override { mus.exec_pause(); }
};

class music::command_resume : public command
{
public:
	using command::command;
	void eval() const override { mus.exec_resume(); }
};

class music::command_play_sfx : public command
{
public:
	command_play_sfx(music& m, std::string c, const vector3& l, angle h, const vector3& s)
		: command(m), category(std::move(c)), listener(l), heading(h), source(s)
	{
	}
	void eval() const override { mus.exec_play_sfx(category, listener, heading, source); }

private:
	std::string category;
	vector3 listener;
	angle heading;
	vector3 source;
};

class music::command_pause_sfx : public command
{
public:
	command_pause_sfx(music& m, bool p) : command(m), on(p) {}
	void eval() const override { mus.exec_pause_sfx(on); }

private:
	bool on;
};

class music::command_is_playing : public command
{
public:
	using command::command;
	void eval() const override { mus.exec_is_playing(); }
};

class music::command_play_track : public command
{
public:
	command_play_track(music& m, unsigned n, unsigned fo, unsigned fi)
		: command(m), nr(n), fadeout(fo), fadein(fi)
	{
	}
	void eval() const override { mus.exec_play_track(nr, fadeout, fadein); }

private:
	unsigned nr, fadeout, fadein;
};

class music::command_append_track : public command
{
public:
	command_append_track(music& m, std::string f) : command(m), filename(std::move(f)) {}
	void eval() const override { mus.exec_append_track(filename); }

private:
	std::string filename;
};

class music::command_get_playlist : public command
{
public:
	// The reference stays valid because send waits until the command has been evaluated, and only
	// then does get_playlist return.
	command_get_playlist(music& m, std::vector<std::string>& r) : command(m), result(r) {}
	void eval() const override { result = mus.track_names; }

private:
	std::vector<std::string>& result;
};

class music::command_track_finished : public command
{
public:
	using command::command;
	void eval() const override { mus.exec_track_finished(); }
};

class music::command_play_sfx_machine : public command
{
public:
	command_play_sfx_machine(music& m, std::string n, unsigned t)
		: command(m), name(std::move(n)), throttle(t)
	{
	}
	void eval() const override { mus.exec_play_sfx_machine(name, throttle); }

private:
	std::string name;
	unsigned throttle;
};

class music::command_get_current_track : public command
{
public:
	command_get_current_track(music& m, unsigned& r) : command(m), result(r) {}
	void eval() const override { result = mus.current_track; }

private:
	unsigned& result;
};

class music::command_set_playback_mode : public command
{
public:
	command_set_playback_mode(music& m, playback_mode p) : command(m), pbm(p) {}
	void eval() const override { mus.exec_set_playback_mode(pbm); }

private:
	playback_mode pbm;
};

// --- the player ------------------------------------------------------------------------------

bool music::use_music = true;
// Read by the mixer's audio thread. It is set in init only once the device is open, and cleared in
// deinit or after a failed start.
std::atomic<music*> music::hooked{nullptr};

music::music(bool use_sound) : thread("music___")
{
	// use_music is static, so the last player built sets it for all.
	use_music = use_sound;
}

music::~music() = default;

bool music::send(std::unique_ptr<message> cmd)
{
	// Nobody would ever answer a command to a player whose thread is not running: the
	// caller would wait for good. Such a player plays nothing.
	if (!is_running())
		return false;
	// true makes the caller wait for the command's answer.
	return queue.send(std::move(cmd), true);
}

bool music::append_track(const std::string& filename)
{
	return send(std::make_unique<command_append_track>(*this, filename));
}

std::vector<std::string> music::get_playlist()
{
	std::vector<std::string> result;
	// If the thread is not running, the list comes back empty; get_current_track then gives 0.
	send(std::make_unique<command_get_playlist>(*this, result));
	return result;
}

bool music::play(unsigned fadein_ms)
{
	return send(std::make_unique<command_play>(*this, fadein_ms));
}

bool music::stop(unsigned fadeout_ms)
{
	return send(std::make_unique<command_stop>(*this, fadeout_ms));
}

bool music::pause()
{
	return send(std::make_unique<command_pause>(*this));
}

bool music::resume()
{
	return send(std::make_unique<command_resume>(*this));
}

bool music::is_playing()
{
	return send(std::make_unique<command_is_playing>(*this));
}

bool music::play_track(unsigned nr, unsigned fadeout_ms, unsigned fadein_ms)
{
	return send(std::make_unique<command_play_track>(*this, nr, fadeout_ms, fadein_ms));
}

unsigned music::get_current_track()
{
	unsigned result = 0;
	send(std::make_unique<command_get_current_track>(*this, result));
	return result;
}

bool music::set_playback_mode(playback_mode pbm)
{
	return send(std::make_unique<command_set_playback_mode>(*this, pbm));
}

bool music::track_finished()
{
	// Called on the mixer's audio thread, which must never wait for the music thread.
	return queue.send(std::make_unique<command_track_finished>(*this), false);
}

bool music::play_sfx(const std::string& category, const vector3& listener, angle listener_heading,
		     const vector3& source)
{
	return send(std::make_unique<command_play_sfx>(*this, category, listener, listener_heading, source));
}

bool music::pause_sfx(bool on)
{
	return send(std::make_unique<command_pause_sfx>(*this, on));
}

bool music::play_sfx_machine(const std::string& name, unsigned throttle)
{
	return send(std::make_unique<command_play_sfx_machine>(*this, name, throttle));
}

void music::callback_track_finished()
{
	// Not through instance(): at shutdown the singleton is released before the thread ends,
	// and a late notice must not build a new player.
	if (music* m = hooked.load())
		m->track_finished();
}

// --- life of the thread -----------------------------------------------------------------------

void music::init()
{
	if (!use_music)
		return;
	if (SDL_InitSubSystem(SDL_INIT_AUDIO) < 0) {
		log::instance().append(log::level_warning, std::string("no sound: no sound device, ") + SDL_GetError());
		use_music = false;
		return;
	}
	if (Mix_OpenAudio(audio_rate_hz, AUDIO_S16SYS, audio_channels, audio_block_frames) < 0) {
		log::instance().append(log::level_warning, std::string("no sound: the sound device cannot be opened, ")
							   + Mix_GetError());
		SDL_QuitSubSystem(SDL_INIT_AUDIO);
		use_music = false;
		return;
	}
	// Hooked before the channels are set up; the catch below unhooks again.
	hooked = this;
	Mix_HookMusicFinished(&music::callback_track_finished);
	try {
		// Reserved channels are skipped when exec_play_sfx asks the mixer for any free channel
		// (-1).
		if (Mix_AllocateChannels(mixing_channels) < mixing_channels)
			throw error("could not allocate enough channels");
		if (Mix_ReserveChannels(reserved_channels) < reserved_channels)
			throw error("could not reserve enough channels");
		load_sound_table();
	} catch (...) {
		// deinit() does not run after a failed start: close the device here.
		free_sounds();
		Mix_HookMusicFinished(nullptr);
		hooked = nullptr;
		Mix_CloseAudio();
		SDL_QuitSubSystem(SDL_INIT_AUDIO);
		throw;
	}
}

void music::loop()
{
	// Blocks while waiting for commands; request_abort wakes it.
	queue.process_messages(true);
}

void music::request_abort()
{
	thread::request_abort();
	// Without the wakeup, a loop blocked on an empty queue would not notice the abort.
	queue.wakeup_receiver();
}

void music::deinit()
{
	if (!use_music)
		return;
	// Unhook first: this waits for a running hook, and no notice is posted after it.
	Mix_HookMusicFinished(nullptr);
	hooked = nullptr;
	if (Mix_PlayingMusic()) {
		Mix_HaltMusic();
		// Marks the halt, so that a notice still in the queue does not restart the playlist.
		stopped = true;
	}
	for (Mix_Music* m : tracks)
		Mix_FreeMusic(m);
	tracks.clear();
	free_sounds();
	Mix_CloseAudio();
	SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void music::load_sound_table()
{
	const std::string dir = get_sound_dir();
	xml_doc doc(dir + sound_table_name);
	doc.load();
	const xml_elem root = doc.first_child();
	// Logs and returns null when a file fails, so a missing sound does not stop the loading.
	auto load = [&dir](const xml_elem& e) -> Mix_Chunk* {
		const std::string path = dir + e.attr("file");
		Mix_Chunk* c = load_chunk(path);
		if (!c)
			log::instance().append(log::level_error, file_read_error(path).what() + std::string(", ")
						 + Mix_GetError() + "; the game goes on without this sound");
		return c;
	};
	const xml_elem machines_elem = root.child("machines");
	for (auto it = machines_elem.iterate(); !it.end(); it.next()) {
		const xml_elem m = it.elem();
		// An entry is made even without throttle children; an empty list makes every throttle
		// silent.
		std::vector<Mix_Chunk*>& sounds = machines[m.get_name()];
		for (auto t = m.iterate(); !t.end(); t.next()) {
			if (t.elem().get_name() != "throttle")
				throw xml_error("illegal child of \"machine\"", doc.get_filename());
			// A level whose sound is missing stays in place, silent, so the others keep
			// their throttle ranges.
			sounds.push_back(load(t.elem()));
		}
	}
	const xml_elem effects_elem = root.child("effects");
	for (auto it = effects_elem.iterate(); !it.end(); it.next()) {
		// The category is created even when its file fails, so exec_play_sfx finds it and stays
		// silent instead of throwing.
		std::vector<Mix_Chunk*>& variants = effects[it.elem().get_name()];
		if (Mix_Chunk* c = load(it.elem()))
			variants.push_back(c);
	}
}

void music::free_sounds()
{
	// The chunk it points to is freed below.
	machine_sound = nullptr;
	for (auto* table : {&effects, &machines})
		for (auto& [name, chunks] : *table)
			for (Mix_Chunk* c : chunks)
				if (c)
					Mix_FreeChunk(c);
	effects.clear();
	machines.clear();
}

// --- the playlist ------------------------------------------------------------------------------

void music::exec_append_track(const std::string& filename)
{
	require_sound();
	const std::string path = get_sound_dir() + filename;
	Mix_Music* m = Mix_LoadMUS(path.c_str());
	if (!m) {
		const file_read_error failure(path);
		log::instance().append(log::level_error, failure.what() + std::string(", ") + Mix_GetError());
		throw failure;
	}
	// Names and tracks grow together, so an index means the same track in both.
	track_names.push_back(filename);
	tracks.push_back(m);
}

void music::start_play_track(unsigned nr, unsigned fadein)
{
	// An out-of-range number is ignored and leaves current_track unchanged.
	if (nr >= tracks.size())
		return;
	current_track = nr;
	// A loop count of 1 plays the track once; its end then drives exec_track_finished.
	const int result = fadein > 0 ? Mix_FadeInMusic(tracks[nr], 1, int(fadein)) : Mix_PlayMusic(tracks[nr], 1);
	if (result < 0)
		throw sdl_error("music playing failed.");
	// Clearing the flag lets the end-of-track notice move on through the playlist.
	stopped = false;
}

void music::exec_play(unsigned fadein)
{
	require_sound();
	if (Mix_PlayingMusic())
		throw std::runtime_error("music still playing, can't execute play()");
	start_play_track(current_track, fadein);
}

void music::exec_stop(unsigned fadeout)
{
	require_sound();
	// A paused track is resumed first, so that it is stopped like a playing one.
	if (Mix_PausedMusic())
		Mix_ResumeMusic();
	if (!Mix_PlayingMusic())
		throw std::runtime_error("music not playing, can't execute stop()");
	// Set before the halt or fade, so the end notice does not advance the playlist.
	stopped = true;
	if (fadeout > 0)
		Mix_FadeOutMusic(int(fadeout));
	else
		Mix_HaltMusic();
}

void music::exec_pause()
{
	require_sound();
	if (Mix_PlayingMusic() && !Mix_PausedMusic())
		Mix_PauseMusic();
}

void music::exec_resume()
{
	require_sound();
	Mix_ResumeMusic();
}

void music::exec_is_playing() const
{
	// A paused track counts as not playing; the answer is this throw or its absence.
	if (!use_music || !Mix_PlayingMusic() || Mix_PausedMusic())
		throw std::runtime_error("music not playing");
}

void music::exec_play_track(unsigned nr, unsigned fadeout, unsigned fadein)
{
	require_sound();
	try {
		// exec_stop throws when nothing plays.
		exec_stop(fadeout);
	} catch (const std::exception&) {
		// Nothing plays: start the track at once.
		current_track = nr;
		exec_play(fadein);
		return;
	}
	if (fadeout == 0) {
		// The mixer posts no end-of-track notice after a halt: switch now.
		current_track = nr;
		exec_play(fadein);
		return;
	}
	// The switch happens when the fading track has ended (exec_track_finished).
	next_track = int(nr);
	// Kept until the fade-out's end notice arrives.
	next_fade_in = fadein;
}

void music::exec_track_finished()
{
	if (!use_music)
		return;
	// Checked before the stopped flag, since the fade-out through exec_stop has set stopped.
	if (next_track >= 0) {
		current_track = unsigned(next_track);
		const unsigned fadein = next_fade_in;
		next_track = -1;
		next_fade_in = 0;
		exec_play(fadein);
		return;
	}
	// A notice that arrives after something else was started already is stale: it must
	// not skip the track just begun.
	if (stopped || Mix_PlayingMusic())
		return;
	// For example, with 3 tracks in loop_list mode, the end of track 2 starts track 0.
	start_play_track(track_after(current_track, unsigned(tracks.size()), mode, rnd()), 0);
}

void music::exec_set_playback_mode(playback_mode pbm)
{
	require_sound();
	mode = pbm;
}

// --- sound effects -----------------------------------------------------------------------------

void music::exec_play_sfx(const std::string& category, const vector3& listener, angle heading,
			  const vector3& source)
{
	require_sound();
	const auto it = effects.find(category);
	if (it == effects.end())
		throw std::invalid_argument("unknown category for sfx: " + category);
	const std::vector<Mix_Chunk*>& variants = it->second;
	if (variants.empty())
		return;   // every file of this effect failed to load
	// Picks one of the loaded variants at random.
	Mix_Chunk* chunk = variants[random_index(unsigned(variants.size()), rnd())];
	const auto place = place_sfx(listener, heading, source);
	if (!place)
		return;
	// Start and place the sound in one step of the mixer, so that no block of it is mixed
	// unplaced (at full loudness) in between.
	SDL_LockAudio();
	const int channel = Mix_PlayChannelTimed(-1, chunk, 0, -1);
	// Mix_SetPosition returns 0 when it fails.
	const bool placed = channel >= 0 && Mix_SetPosition(channel, place->angle, place->distance) != 0;
	SDL_UnlockAudio();
	// The errors are thrown only after the audio lock is released.
	if (channel < 0)
		throw sdl_error("unable to play sfx");
	if (!placed)
		throw sdl_error("Mix_SetPosition() failed");
}

void music::exec_pause_sfx(bool on)
{
	// Unlike the others, this makes no require_sound check: without sound it does nothing.
	if (!use_music)
		return;
	// -1 covers every channel, the machine's loop included.
	if (on)
		Mix_Pause(-1);
	else
		Mix_Resume(-1);
}

void music::exec_play_sfx_machine(const std::string& name, unsigned throttle)
{
	require_sound();
	const auto it = machines.find(name);
	if (it == machines.end())
		throw std::invalid_argument("unknown machine name: " + name);
	const std::vector<Mix_Chunk*>& sounds = it->second;
	const unsigned k = machine_sound_number(unsigned(sounds.size()), throttle);
	// Band k maps to sounds[k - 1], and k = 0 plays nothing.
	Mix_Chunk* chunk = k == 0 ? nullptr : sounds[k - 1];
	// The same sound keeps looping instead of restarting.
	if (chunk && chunk == machine_sound)
		return;   // the loop runs on
	if (Mix_Playing(machine_channel))
		Mix_HaltChannel(machine_channel);
	machine_sound = nullptr;
	if (!chunk)
		return;
	// -1 loops the chunk until the next change halts the channel.
	if (Mix_PlayChannelTimed(machine_channel, chunk, -1, -1) < 0)
		throw sdl_error("can't play channel");
	// Set only after a successful start, so a failed start leaves no sound recorded.
	machine_sound = chunk;
}
