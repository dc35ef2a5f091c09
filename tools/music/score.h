// A score for the composer: notes on MIDI channels in beats, with the written forms of
// melodies and chord changes, and its output as a Standard MIDI File (format 0).
//
// Written notes are tokens "<pitch>:<beats>" separated by blanks: pitch "C4".."B4" with
// "#" or "b" (C4 is middle C, key 60), or "r" for a rest; "C5:1.5" lasts a dotted quarter.
// Chord changes use the same form with chord symbols: "Bb6:4 Cm7:2 F7:2".
#pragma once

#include <string>
#include <vector>

/// General MIDI's percussion channel and some of its keys.
constexpr int drum_channel = 9;
enum drum : int
{
	kick = 36,
	side_stick = 37,
	snare = 38,
	closed_hat = 42,
	pedal_hat = 44,
	open_hat = 46,
	crash = 49,
	ride = 51,
	ride_bell = 53,
	low_tom = 45,
};

/// One written token: a key (-1 for a rest, or a chord's root pitch class) and its length.
struct token
{
	std::string text;   // the pitch or chord symbol as written
	double beats;
};
std::vector<token> tokens(const std::string& written);

/// The MIDI key of a pitch name such as "Eb4".
int key_of(const std::string& pitch);

/// The keys of a chord symbol (root "C".."B" with "#"/"b", then "", "m", "7", "m7", "maj7",
/// "6", "m6", "dim", "9", "sus4"), its root placed in the octave from `lowest_root` up.
std::vector<int> chord_keys(const std::string& symbol, int lowest_root);

class score
{
public:
	explicit score(double bpm) : bpm(bpm) {}

	/// The instrument of a channel (General MIDI program, counted from 0) with its mix:
	/// volume, pan (64 middle), reverb and chorus sends, 0..127.
	void instrument(int channel, int program, int volume, int pan = 64, int reverb = 40, int chorus = 0);
	void add(int channel, double beat, double length, int key, int velocity);
	void drum_hit(double beat, int key, int velocity) { add(drum_channel, beat, 0.25, key, velocity); }

	/// Plays a written melody from `beat`; notes sound for `legato` of their written length.
	/// Returns the beat after its end.
	double melody(int channel, double beat, const std::string& written, int velocity,
		      int transpose = 0, double legato = 0.92);

	/// Eighth notes played long-short: 0 straight, 1 a full triplet lilt.
	double swing = 0.0;
	/// Changes the tempo from `beat` on (beats per minute).
	void tempo(double beat, double new_bpm);

	/// Writes the score as a Standard MIDI File, 480 ticks a beat, ending `tail` beats
	/// after the last note so that the reverb can die away.
	void write(const std::string& path, double tail = 4.0) const;

private:
	struct event
	{
		long tick;
		int order;   // at one tick: set-up, then note ends, then note starts
		std::vector<unsigned char> bytes;
	};
	long tick_of(double beat) const;

	double bpm;
	std::vector<std::pair<double, double>> tempo_changes;
	std::vector<event> events;
	double last_beat = 0.0;
};
