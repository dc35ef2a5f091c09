// The music and sound-effect player: a worker thread of its own that alone talks to
// SDL_mixer. Every public operation packs its arguments into a command, posts it to the
// thread's queue and waits until the thread has run it, so a caller never touches the mixer
// or the fields below. The one exception is the mixer's end-of-track hook, which runs on the
// mixer's own audio thread and only posts a command without waiting.
//
// Surprise: the result of most operations is a success flag, not an exception. A command
// that fails on the music thread (no audio, unknown effect, nothing playing...) answers
// false; callers that don't care simply ignore it.
#pragma once

#include "foundation/message_queue.h"
#include "foundation/singleton.h"
#include "foundation/thread.h"
#include "math/angle.h"
#include "math/vector3.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct _Mix_Music;
struct Mix_Chunk;

class music : public singleton<music>, public thread
{
public:
	/// What follows a track that ended by itself. Any value other than 0 and 2 repeats.
	enum playback_mode
	{
		loop_list = 0,      // the next track, the first after the last
		loop_track = 1,     // the same track again
		shuffle_track = 2   // a track drawn at random
	};

	/// The process may use audio. Set by the constructor; cleared by init() when the audio
	/// device cannot be opened.
	static bool use_music;

	/// Opens nothing yet: the audio device is opened by init() on the music thread.
	explicit music(bool use_sound = true);
	~music() override;

	// --- the playlist -------------------------------------------------------------------
	/// Loads a file from the data directory's "sounds/" and appends it to the playlist.
	bool append_track(const std::string& filename);
	/// The playlist's file names as appended.
	std::vector<std::string> get_playlist();
	/// Starts the current track (fade-in in ms, 0 at once); false when music plays already.
	bool play(unsigned fadein_ms = 0);
	/// Stops the music (fade-out in ms, 0 at once); an ended track then starts no other.
	/// Returns once the fade has begun; false when nothing plays.
	bool stop(unsigned fadeout_ms = 0);
	bool pause();
	bool resume();
	/// True when music plays and is not paused.
	bool is_playing();
	/// Switches to track nr: fades out what plays and then starts nr, else starts nr at once.
	bool play_track(unsigned nr, unsigned fadeout_ms = 0, unsigned fadein_ms = 0);
	/// The track playing or to be played next.
	unsigned get_current_track();
	bool set_playback_mode(playback_mode pbm);
	/// The notice that a track has ended; posted without waiting, from the mixer's hook.
	bool track_finished();

	// --- sound effects ------------------------------------------------------------------
	/// Plays one variant of the effect, placed by its direction and distance from the
	/// listener; nothing (and success) when the source is out of hearing range.
	bool play_sfx(const std::string& category, const vector3& listener, angle listener_heading,
		      const vector3& source);
	/// Pauses (true) or resumes (false) every effect channel, the machine loop included.
	bool pause_sfx(bool on);
	/// Sets the looping machine sound for a throttle of 0..100; 0 and low levels are silent.
	/// Calling it again with a level of the same sound keeps the loop running.
	bool play_sfx_machine(const std::string& name, unsigned throttle);

	/// Registered as the mixer's end-of-track hook.
	static void callback_track_finished();

	/// Mixing channels in all, and channel 0 reserved for the machine loop.
	static constexpr int mixing_channels = 8;
	static constexpr int machine_channel = 0;

protected:
	void init() override;
	void loop() override;
	void deinit() override;
	void request_abort() override;

private:
	class command;
	class command_play;
	class command_stop;
	class command_pause;
	class command_resume;
	class command_play_sfx;
	class command_pause_sfx;
	class command_is_playing;
	class command_play_track;
	class command_append_track;
	class command_get_playlist;
	class command_track_finished;
	class command_play_sfx_machine;
	class command_get_current_track;
	class command_set_playback_mode;

	/// Sends a command and waits for its result.
	bool send(std::unique_ptr<message> cmd);

	// What the commands do, on the music thread.
	void exec_play(unsigned fadein);
	void exec_stop(unsigned fadeout);
	void exec_pause();
	void exec_resume();
	void exec_play_sfx(const std::string& category, const vector3& listener, angle heading,
			   const vector3& source);
	void exec_pause_sfx(bool on);
	void exec_is_playing() const;
	void exec_play_track(unsigned nr, unsigned fadeout, unsigned fadein);
	void exec_append_track(const std::string& filename);
	void exec_track_finished();
	void exec_play_sfx_machine(const std::string& name, unsigned throttle);
	void exec_set_playback_mode(playback_mode pbm);

	void start_play_track(unsigned nr, unsigned fadein);
	/// Reads the table of effects and machine sounds; a sound file that fails to load is
	/// logged by name and left out (a machine keeps a silent place for it).
	void load_sound_table();
	/// Frees every effect and machine sound and empties both maps.
	void free_sounds();

	int reserved_channels = 1;
	unsigned current_track = 0;
	int next_track = -1;
	unsigned next_fade_in = 0;
	playback_mode mode = loop_list;
	bool stopped = true;
	std::vector<std::string> track_names;
	std::vector<_Mix_Music*> tracks;
	message_queue queue;
	std::map<std::string, std::vector<Mix_Chunk*>> effects;
	std::map<std::string, std::vector<Mix_Chunk*>> machines;   // null: a level without sound
	Mix_Chunk* machine_sound = nullptr;

	/// The player whose queue the hook posts to: set while its audio device is open.
	static std::atomic<music*> hooked;
};

// --- the rules of the player, also used on their own ----------------------------------------

/// Where a positioned effect is heard: the mixer's angle (degrees clockwise from ahead,
/// 0..359) and distance step (0 beside the listener, 255 at the edge of hearing).
struct sfx_placement
{
	int16_t angle;
	uint8_t distance;
};

/// The placement of a sound at `source` for a listener at `listener` heading `heading`;
/// nothing when it is out of range. Under water means z < 0, and sound carries further
/// where both are under water or the listener is.
std::optional<sfx_placement> place_sfx(const vector3& listener, angle heading, const vector3& source);

/// An index among n entries for a draw r in [0, 1]: trunc(r * n), r = 1 taking the last.
unsigned random_index(unsigned n, double r);

/// The machine sound for a throttle (0..100) among n sounds ordered by rising throttle:
/// 0 for silence, else 1..n.
unsigned machine_sound_number(unsigned n, unsigned throttle);

/// The track that follows `current` among `count` tracks when it ended by itself; r is the
/// random draw in [0, 1] used by shuffling.
unsigned track_after(unsigned current, unsigned count, music::playback_mode mode, double r);
