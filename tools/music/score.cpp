/*
 * Builds MIDI scores from written notes and chord symbols and writes them as a single-track
 * Standard MIDI File. Written text is split by tokens, turned into keys by key_of or chord_keys,
 * and placed as timed note events by score::add, which tick_of moves onto the swung grid. Each
 * event carries an order rank so events at one tick keep a set sequence. write merges the stored
 * events with tempo meta events, sorts them by tick and rank, and encodes the gaps as
 * variable-length deltas.
 */
#include "music/score.h"

#include "common/raster.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>

namespace {

// Also written into the file header as the division, so every tick computed here is read at this
// resolution.
constexpr int ticks_per_beat = 480;

/// The pitch class of a note name at the front of `s` ("C", "F#", "Bb"); `used` counts its
/// characters.
int pitch_class(const std::string& s, std::size_t& used)
{
	static const std::map<char, int> natural{{'C', 0}, {'D', 2}, {'E', 4}, {'F', 5}, {'G', 7}, {'A', 9}, {'B', 11}};
	if (s.empty() || !natural.count(s[0]))
		throw tool_error("not a note name: \"" + s + "\"");
	int pc = natural.at(s[0]);
	used = 1;
	if (s.size() > 1 && (s[1] == '#' || s[1] == 'b')) {
		pc += s[1] == '#' ? 1 : -1;
		used = 2;
	}
	// Adding 12 keeps "Cb" (0 - 1 = -1) in range: (-1 + 12) % 12 gives 11.
	return (pc + 12) % 12;
}

// MIDI variable-length quantity: 7 bits per byte, most significant group first, the high bit set
// on every byte but the last. For 480 (3 * 128 + 96) this emits 0x83 0x60.
void put_varlen(std::vector<unsigned char>& out, unsigned long v)
{
	unsigned char buf[4];
	int n = 0;
	do {
		buf[n++] = v & 0x7f;
		v >>= 7;
	} while (v && n < 4);
	while (n-- > 0)
		out.push_back(buf[n] | (n ? 0x80 : 0));
}

// Appends the low `bytes` bytes of v, most significant first, as the MIDI header fields require.
void put_be(std::string& out, unsigned long v, int bytes)
{
	for (int i = bytes - 1; i >= 0; --i)
		out += char((v >> (8 * i)) & 0xff);
}

} // namespace

std::vector<token> tokens(const std::string& written)
{
	std::vector<token> result;
	std::istringstream in(written);
	std::string word;
	// Splits on whitespace; the length after the first colon is parsed by std::stod, which throws
	// on a non-number.
	while (in >> word) {
		const std::size_t colon = word.find(':');
		if (colon == std::string::npos)
			throw tool_error("a written note needs a length: \"" + word + "\"");
		result.push_back({word.substr(0, colon), std::stod(word.substr(colon + 1))});
	}
	return result;
}

int key_of(const std::string& pitch)
{
	std::size_t used = 0;
	// Only the letter goes to pitch_class; the accidental is applied below so the octave digits
	// can follow it.
	int key = pitch_class(pitch.substr(0, 1), used);
	std::size_t at = 1;
	if (pitch.size() > 1 && (pitch[1] == '#' || pitch[1] == 'b')) {
		key += pitch[1] == '#' ? 1 : -1;   // "Cb4" is B3 and "B#3" is C4, as spelled
		at = 2;
	}
	if (at >= pitch.size())
		throw tool_error("a pitch needs an octave: \"" + pitch + "\"");
	// Octave -1 starts at key 0, so "Eb4" gives 3 + 12 * (4 + 1) = 63.
	return key + 12 * (std::stoi(pitch.substr(at)) + 1);
}

std::vector<int> chord_keys(const std::string& symbol, int lowest_root)
{
	static const std::map<std::string, std::vector<int>> qualities{
		{"", {0, 4, 7}},	 {"m", {0, 3, 7}},	{"7", {0, 4, 7, 10}},   {"m7", {0, 3, 7, 10}},
		{"maj7", {0, 4, 7, 11}}, {"6", {0, 4, 7, 9}},	{"m6", {0, 3, 7, 9}},   {"dim", {0, 3, 6, 9}},
		{"9", {0, 4, 7, 10, 14}}, {"sus4", {0, 5, 7}}};
	std::size_t used = 0;
	const int pc = pitch_class(symbol, used);
	const auto q = qualities.find(symbol.substr(used));
	if (q == qualities.end())
		throw tool_error("unknown chord: \"" + symbol + "\"");
	// Places the root at or above lowest_root within one octave. For "F7" with lowest_root 48: (5
	// - 48) % 12 is -7, +12 gives 5, so the root is 53 and the keys are 53, 57, 60, 63.
	int root = lowest_root + ((pc - lowest_root) % 12 + 12) % 12;
	std::vector<int> keys;
	for (int i : q->second)
		keys.push_back(root + i);
	return keys;
}

void score::instrument(int channel, int program, int volume, int pan, int reverb, int chorus)
{
	const unsigned char ch = (unsigned char)channel;
	// Order 0 at tick 0 sorts these set-up events before any note that starts at tick 0.
	events.push_back({0, 0, {(unsigned char)(0xc0 | ch), (unsigned char)program}});
	for (const auto& [cc, v] : {std::pair{7, volume}, {10, pan}, {91, reverb}, {93, chorus}})
		events.push_back({0, 0, {(unsigned char)(0xb0 | ch), (unsigned char)cc, (unsigned char)v}});
}

long score::tick_of(double beat) const
{
	// Maps the first half of each beat onto [0, off) and the second onto [off, 1). With swing 1,
	// off is 2/3, so beat 0.5 lands at tick 320 and beat 0.75 at about 0.833, tick 400.
	if (swing > 0.0) {
		// Within each beat, the off-beat eighth moves from 1/2 towards 2/3.
		const double whole = std::floor(beat);
		const double f = beat - whole;
		const double off = 0.5 + swing / 6.0;
		const double g = f < 0.5 ? f * (off / 0.5) : off + (f - 0.5) * ((1.0 - off) / 0.5);
		beat = whole + g;
	}
	return std::lround(beat * ticks_per_beat);
}

void score::add(int channel, double beat, double length, int key, int velocity)
{
	if (key < 0 || key > 127)
		throw tool_error("a note outside the MIDI range: " + std::to_string(key));
	const unsigned char ch = (unsigned char)channel;
	velocity = std::clamp(velocity, 1, 127);
	const long on = tick_of(beat);
	// At least one tick after the start, so a very short or zero-length note still ends after it
	// begins.
	const long off = std::max(on + 1, tick_of(beat + length));
	// Note-ons get order 2 and note-offs order 1: when a note ends on the tick where the same key
	// starts again, the end is written first and does not silence the new note.
	events.push_back({on, 2, {(unsigned char)(0x90 | ch), (unsigned char)key, (unsigned char)velocity}});
	events.push_back({off, 1, {(unsigned char)(0x80 | ch), (unsigned char)key, 0}});
	last_beat = std::max(last_beat, beat + length);
}

double score::melody(int channel, double beat, const std::string& written, int velocity, int transpose, double legato)
{
	for (const token& t : tokens(written)) {
		if (t.text != "r")
			add(channel, beat, t.beats * legato, key_of(t.text) + transpose, velocity);
		beat += t.beats;
	}
	return beat;
}

void score::tempo(double beat, double new_bpm)
{
	tempo_changes.emplace_back(beat, new_bpm);
}

void score::write(const std::string& path, double tail) const
{
	std::vector<event> all = events;
	auto tempo_event = [](long tick, double bpm) {
		// The meta event holds microseconds per beat in three bytes; 120 bpm gives 500000.
		const unsigned long us = std::lround(60e6 / bpm);
		return event{tick, 0, {0xff, 0x51, 0x03, (unsigned char)(us >> 16), (unsigned char)(us >> 8), (unsigned char)us}};
	};
	all.push_back(tempo_event(0, bpm));
	for (const auto& [beat, b] : tempo_changes)
		all.push_back(tempo_event(std::lround(beat * ticks_per_beat), b));
	// stable_sort keeps insertion order among events with equal tick and rank, so the tempo
	// events, appended last, follow the instrument set-up at tick 0.
	std::stable_sort(all.begin(), all.end(), [](const event& a, const event& b) {
		return a.tick != b.tick ? a.tick < b.tick : a.order < b.order;
	});
	std::vector<unsigned char> track;
	long now = 0;
	for (const event& e : all) {
		put_varlen(track, unsigned(e.tick - now));
		now = e.tick;
		track.insert(track.end(), e.bytes.begin(), e.bytes.end());
	}
	// The end-of-track event is delayed to `tail` beats after the latest note end, counted from
	// the last event written.
	put_varlen(track, unsigned(std::lround((last_beat + tail) * ticks_per_beat) - now));
	track.insert(track.end(), {0xff, 0x2f, 0x00});

	std::string out = "MThd";
	put_be(out, 6, 4);
	put_be(out, 0, 2);   // format 0: one track
	put_be(out, 1, 2);
	put_be(out, ticks_per_beat, 2);
	out += "MTrk";
	put_be(out, track.size(), 4);
	out.append(track.begin(), track.end());
	std::ofstream f(path, std::ios::binary);
	f.write(out.data(), std::streamsize(out.size()));
	if (!f)
		throw tool_error("can't write " + path);
}
