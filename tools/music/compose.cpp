// The composer: writes the game's tunes as MIDI files for FluidSynth to play. Every melody
// here is our own, written in the manner of the dance bands, tangos and service marches of
// the late 1930s.
//
// usage: compose <piece> <file.mid>
//   pieces: swing (the dance-band number of the start), tango (the second dance tune),
//           march (the boat's marching theme), march_fast, march_ambient, title
#include "common/tool_main.h"
#include "music/score.h"

#include <cmath>
#include <functional>
#include <map>

namespace {

/// One chord of a progression, placed in beats.
struct placed_chord
{
	std::string symbol;
	double beat, beats;
};

std::vector<placed_chord> changes(const std::string& written, double start)
{
	std::vector<placed_chord> result;
	for (const token& t : tokens(written)) {
		result.push_back({t.text, start, t.beats});
		start += t.beats;
	}
	return result;
}

double end_of(const std::vector<placed_chord>& c)
{
	return c.empty() ? 0.0 : c.back().beat + c.back().beats;
}

/// The chord sounding at a beat.
const placed_chord& chord_at(const std::vector<placed_chord>& c, double beat)
{
	for (const placed_chord& p : c)
		if (beat >= p.beat - 1e-9 && beat < p.beat + p.beats - 1e-9)
			return p;
	return c.back();
}

/// The root key of a chord in the octave from `lowest` up.
int root_of(const std::string& symbol, int lowest)
{
	return chord_keys(symbol, lowest)[0];
}

// --- accompaniment patterns ------------------------------------------------------------------

/// A walking bass: the root on each new chord, chord tones in between, and a half step into
/// the next chord's root.
void walking_bass(score& s, int ch, const std::vector<placed_chord>& c, int vel)
{
	for (std::size_t i = 0; i < c.size(); ++i) {
		const std::vector<int> keys = chord_keys(c[i].symbol, 36);
		const int next_root = root_of(i + 1 < c.size() ? c[i + 1].symbol : c[i].symbol, 36);
		const int beats = int(c[i].beats);
		for (int b = 0; b < beats; ++b) {
			int key;
			if (b == 0)
				key = keys[0];
			else if (b == beats - 1)
				key = next_root + ((b % 2) ? -1 : 1);
			else
				key = keys[std::size_t(b) % keys.size()];
			s.add(ch, c[i].beat + b, 0.9, key, vel + (b == 0 ? 8 : 0));
		}
	}
}

/// Four even strokes to the bar on the chord, 2 and 4 a little stronger.
void four_to_the_bar(score& s, int ch, const std::vector<placed_chord>& c, int vel)
{
	for (double b = c.front().beat; b < end_of(c) - 1e-9; b += 1.0) {
		const int beat_in_bar = int(b) % 4;
		for (int k : chord_keys(chord_at(c, b).symbol, 52))
			s.add(ch, b, 0.35, k, vel + (beat_in_bar % 2 ? 8 : 0));
	}
}

/// The dance band's drummer: ride with the lilt, hi-hat foot on 2 and 4, a soft kick on
/// every beat, and a crash at the start.
void swing_drums(score& s, double from, double to, int vel)
{
	s.drum_hit(from, crash, vel + 10);
	for (double b = from; b < to - 1e-9; b += 1.0) {
		const int beat_in_bar = int(b - from) % 4;
		s.drum_hit(b, ride, vel);
		if (beat_in_bar % 2 == 1) {
			s.drum_hit(b, pedal_hat, vel - 5);
			s.drum_hit(b + 0.5, ride, vel - 15);
		}
		s.drum_hit(b, kick, vel - 35);
	}
}

/// Harmony under a lead: for each note, the two nearest chord tones below it.
void harmonise(score& s, int ch, double beat, const std::string& written, const std::vector<placed_chord>& c,
	       int vel, int transpose = 0)
{
	for (const token& t : tokens(written)) {
		if (t.text != "r") {
			const int lead = key_of(t.text) + transpose;
			const std::vector<int> tones = chord_keys(chord_at(c, beat).symbol, 0);
			int voices = 0;
			for (int k = lead - 1; k > lead - 12 && voices < 2; --k)
				for (int tone : tones)
					if ((k - tone) % 12 == 0) {
						s.add(ch, beat, t.beats * 0.9, k, vel);
						++voices;
						break;
					}
		}
		beat += t.beats;
	}
}

/// Held chords, voiced from `lowest` up.
void pad(score& s, int ch, const std::vector<placed_chord>& c, int lowest, int vel)
{
	for (const placed_chord& p : c)
		for (int k : chord_keys(p.symbol, lowest))
			s.add(ch, p.beat, p.beats * 0.98, k, vel);
}

/// The band's bass on 1 and 3 (root, then fifth) and the after-beats on 2 and 4.
void oom_pah(score& s, int bass_ch, int chord_ch, const std::vector<placed_chord>& c, int vel)
{
	for (double b = c.front().beat; b < end_of(c) - 1e-9; b += 1.0) {
		const placed_chord& p = chord_at(c, b);
		const std::vector<int> keys = chord_keys(p.symbol, 34);
		const int beat_in_bar = int(b) % 4;
		if (beat_in_bar == 0)
			s.add(bass_ch, b, 0.8, keys[0], vel);
		else if (beat_in_bar == 2)
			s.add(bass_ch, b, 0.8, keys[2] - 12, vel - 5);
		else
			for (int k : chord_keys(p.symbol, 55))
				s.add(chord_ch, b, 0.4, k, vel - 20);
	}
}

/// A field drum's march beat: bass drum on 1 and 3, snare with its little rolls, a cymbal
/// on every fourth bar.
void march_drums(score& s, double from, double to, int vel)
{
	for (double bar = from; bar < to - 1e-9; bar += 4.0) {
		const int n = int((bar - from) / 4.0);
		if (n % 4 == 0)
			s.drum_hit(bar, crash, vel);
		s.drum_hit(bar, kick, vel);
		s.drum_hit(bar + 2, kick, vel - 10);
		for (double b : {0.0, 1.0, 1.5, 2.0, 3.0, 3.25, 3.5, 3.75})
			s.drum_hit(bar + b, snare, vel - (b == 0.0 || b == 2.0 ? 0 : 22));
	}
}

/// The tango's habanera: long-short-short-short on each half bar.
void habanera(score& s, int bass_ch, int piano_ch, const std::vector<placed_chord>& c, int vel)
{
	for (double b = c.front().beat; b < end_of(c) - 1e-9; b += 2.0) {
		const std::string& symbol = chord_at(c, b).symbol;
		const std::vector<int> keys = chord_keys(symbol, 33);
		s.add(bass_ch, b, 0.6, keys[0], vel + 10);
		s.add(bass_ch, b + 0.75, 0.2, keys[0], vel - 10);
		s.add(bass_ch, b + 1.0, 0.4, keys[2], vel);
		s.add(bass_ch, b + 1.5, 0.4, keys[1] + 12, vel - 5);
		for (double off : {0.0, 1.0, 1.5})
			for (int k : chord_keys(symbol, 57))
				s.add(piano_ch, b + off, 0.25, k, vel - (off == 0.0 ? 0 : 15));
	}
}

/// Timpani: a roll (fast strokes) of `beats` beats swelling to `vel`.
void timpani_roll(score& s, int ch, double beat, double beats, int key, int vel)
{
	const int strokes = int(beats * 6);
	for (int i = 0; i < strokes; ++i)
		s.add(ch, beat + i / 6.0, 0.2, key, 40 + (vel - 40) * i / std::max(1, strokes - 1));
}

// --- the tunes ---------------------------------------------------------------------------------

// The dance-band number, in B flat: a riff answered by itself, a bridge in E flat.
const char* const swing_a =
	"r:0.5 D5:0.5 Db5:0.5 C5:0.5 Bb4:1 G4:1   r:0.5 Bb4:0.5 C5:0.5 D5:1.5 r:1 "
	"r:0.5 Eb5:0.5 Db5:0.5 C5:0.5 Bb4:1 G4:1  r:0.5 Bb4:0.5 C5:0.5 Eb5:1.5 r:1 "
	"r:0.5 D5:0.5 F5:0.5 G5:1.5 F5:0.5 D5:0.5 B4:1 D5:0.5 G4:1.5 r:1 "
	"r:0.5 A4:0.5 C5:0.5 Eb5:1 D5:0.5 C5:1    Bb4:2 r:2";
const char* const swing_a_changes = "Bb6:4 Bb6:4 Eb7:4 Eb7:4 Bb6:4 G7:4 Cm7:2 F7:2 Bb6:4";
const char* const swing_b =
	"F5:1.5 Eb5:0.5 C5:1 Bb4:1  G4:1 Bb4:1 C5:2  r:0.5 G4:0.5 Bb4:0.5 C#5:0.5 D5:2  r:1 D5:0.5 B4:0.5 G4:1 F4:1 "
	"E4:1.5 G4:0.5 Bb4:1 C5:1   D5:1 C5:1 Bb4:1 G4:1  F4:1 A4:1 C5:1 Eb5:1  D5:2 C5:2";
const char* const swing_b_changes = "Eb6:4 Eb6:4 Bb6:4 G7:4 C7:4 C7:4 F7:4 F7:4";

// The second dance tune: a tango in A minor, its middle part in C major.
const char* const tango_a =
	"E5:1.5 D5:0.5 C5:1 B4:1  A4:1 B4:0.5 C5:0.5 E5:2  D5:1.5 C5:0.5 B4:1 A4:1  G#4:3 r:1 "
	"F5:1.5 E5:0.5 D5:1 C5:1  B4:1 C5:0.5 D5:0.5 F5:2  E5:1 C5:1 B4:1 G#4:1  A4:3 r:1";
const char* const tango_a_changes = "Am:4 Am:4 Dm:4 E7:4 Dm:4 E7:4 Am:2 E7:2 Am:4";
const char* const tango_b =
	"G5:1.5 F5:0.5 E5:1 D5:1  C5:1 D5:0.5 E5:0.5 G5:2  F5:1.5 E5:0.5 D5:1 C5:1  B4:3 r:1 "
	"A5:1.5 G5:0.5 F5:1 E5:1  D5:1 E5:0.5 F5:0.5 A5:2  G5:1 E5:1 D5:1 B4:1  C5:3 r:1";
const char* const tango_b_changes = "C:4 C:4 G7:4 G7:4 F:4 Dm:4 G7:4 C:2 E7:2";

// The boat's marching theme, in B flat: a rising call, then a turn towards the minor.
const char* const march_theme =
	"F4:1.5 F4:0.5 Bb4:1 D5:1  C5:1.5 Bb4:0.5 A4:1 F4:1  G4:1 A4:0.5 Bb4:0.5 C5:1 Eb5:1  D5:3 r:1 "
	"D5:1.5 Eb5:0.5 F5:1 D5:1  Eb5:1.5 D5:0.5 C5:1 A4:1  Bb4:1 G4:1 C5:1 A4:1  Bb4:3 r:1 "
	"G5:1.5 F5:0.5 Eb5:1 D5:1  C5:1.5 D5:0.5 Eb5:2  F5:1 Eb5:0.5 D5:0.5 C5:1 Bb4:1  A4:3 r:1 "
	"F4:1 Bb4:0.5 C5:0.5 D5:1 F5:1  G5:1.5 F5:0.5 Eb5:1 C5:1  D5:1 Bb4:1 C5:1 A4:1  Bb4:3 r:1";
const char* const march_changes =
	"Bb:4 F7:4 Eb:2 F7:2 Bb:4  Bb:4 Cm:2 F7:2 Gm:2 F7:2 Bb:4 "
	"Eb:4 Cm:4 F7:4 F7:4  Bb:4 Eb:4 Bb:2 F7:2 Bb:4";
// The horns' answer under the second statement: long notes against the tune.
const char* const march_counter =
	"D4:4 C4:4 Bb3:2 A3:2 Bb3:4  F4:4 G4:2 F4:2 D4:2 C4:2 D4:4 "
	"Eb4:4 Eb4:4 C4:4 Eb4:4  F4:4 G4:4 F4:2 Eb4:2 D4:4";

/// Doubles every written length: a tune at half speed.
std::string broadened(const std::string& written)
{
	std::string out;
	for (const token& t : tokens(written))
		out += t.text + ":" + std::to_string(t.beats * 2.0) + " ";
	return out;
}

std::string repeated(const std::string& written, int times)
{
	std::string out;
	for (int i = 0; i < times; ++i)
		out += written + " ";
	return out;
}

void swing(score& s)
{
	enum { alto, tenor, trumpet, trombone, piano, bass, guitar };
	s.swing = 0.8;
	s.instrument(alto, 65, 100, 50, 45);
	s.instrument(tenor, 66, 92, 78, 45);
	s.instrument(trumpet, 56, 96, 40, 50);
	s.instrument(trombone, 57, 90, 88, 45);
	s.instrument(piano, 0, 80, 70, 40);
	s.instrument(bass, 32, 112, 64, 20);
	s.instrument(guitar, 25, 70, 30, 30);
	s.instrument(drum_channel, 0, 90, 64, 35);

	const std::string chorus_changes = std::string(swing_a_changes) + " " + swing_a_changes + " " + swing_b_changes
					   + " " + swing_a_changes;
	// Intro: the brass punch the tonic chord off the beat over the rhythm section.
	const auto intro = changes("Bb6:4 Bb6:4 F7:4 F7:4", 0);
	for (double bar = 0; bar < 16; bar += 4)
		for (double off : {0.5, 2.5, 3.5})
			for (int k : chord_keys(chord_at(intro, bar).symbol, 58)) {
				s.add(trumpet, bar + off, 0.4, k + 12, 90);
				s.add(trombone, bar + off, 0.4, k, 85);
			}
	walking_bass(s, bass, intro, 80);
	four_to_the_bar(s, guitar, intro, 55);
	swing_drums(s, 0, 16, 80);

	const std::string chorus = std::string(swing_a) + " " + swing_a + " " + swing_b + " " + swing_a;
	for (int pass = 0; pass < 2; ++pass) {
		const double start = 16 + pass * 128;
		const auto c = changes(chorus_changes, start);
		walking_bass(s, bass, c, 82);
		four_to_the_bar(s, guitar, c, 55);
		swing_drums(s, start, start + 128, 78 + 6 * pass);
		if (pass == 0) {
			// The saxes lead; the brass hold soft chords under the bridge.
			s.melody(alto, start, chorus, 96);
			harmonise(s, tenor, start, chorus, c, 80);
			pad(s, trombone, changes(swing_b_changes, start + 64), 53, 55);
		} else {
			// The trumpet takes the tune up an octave, the saxes answer with the chords.
			s.melody(trumpet, start, chorus, 100, 12);
			harmonise(s, alto, start, chorus, c, 72, 0);
			harmonise(s, trombone, start, chorus, c, 70, -12);
			s.melody(piano, start + 64, swing_b, 70, 12, 0.6);
		}
	}
	// The last chord, held with a cymbal.
	const double end = 16 + 256;
	for (int k : chord_keys("Bb6", 58)) {
		s.add(trumpet, end, 3.5, k + 12, 105);
		s.add(alto, end, 3.5, k, 95);
		s.add(trombone, end, 3.5, k - 12, 95);
		s.add(guitar, end, 0.5, k, 70);
	}
	s.add(bass, end, 3.5, 46, 100);
	s.drum_hit(end, crash, 110);
	s.drum_hit(end, kick, 100);
}

void tango(score& s)
{
	enum { bandoneon, violin, piano, bass };
	s.instrument(bandoneon, 23, 104, 50, 50);
	s.instrument(violin, 40, 96, 80, 60);
	s.instrument(piano, 0, 80, 64, 40);
	s.instrument(bass, 32, 110, 64, 25);

	const std::string form = std::string(tango_a_changes) + " " + tango_a_changes + " " + tango_b_changes + " "
				 + tango_b_changes + " " + tango_a_changes;
	habanera(s, bass, piano, changes("Am:8", 0), 85);
	const auto c = changes(form, 8);
	habanera(s, bass, piano, c, 85);

	double b = 8;
	b = s.melody(bandoneon, b, tango_a, 96, 0, 0.85);
	s.melody(violin, b, tango_a, 92, 12, 0.95);
	b = s.melody(bandoneon, b, tango_a, 80, 0, 0.85);
	b = s.melody(violin, b, tango_b, 94, 0, 0.95);
	s.melody(violin, b, tango_b, 96, 12, 0.95);
	b = s.melody(bandoneon, b, tango_b, 90, 0, 0.85);
	b = s.melody(bandoneon, b, tango_a, 100, 0, 0.8);
	// The ending: dominant and tonic, short and hard.
	for (int k : chord_keys("E7", 52))
		s.add(piano, b, 0.3, k, 100);
	s.add(bass, b, 0.3, 40, 110);
	for (int k : chord_keys("Am", 57)) {
		s.add(piano, b + 1, 0.4, k, 110);
		s.add(bandoneon, b + 1, 0.4, k, 100);
	}
	s.add(bass, b + 1, 0.4, 33, 115);
	s.add(violin, b + 1, 0.4, 81, 100);
}

void march(score& s)
{
	enum { trumpets, horns, trombones, tuba, clarinets, glockenspiel };
	s.instrument(trumpets, 56, 100, 50, 40);
	s.instrument(horns, 60, 90, 80, 45);
	s.instrument(trombones, 57, 90, 70, 40);
	s.instrument(tuba, 58, 108, 64, 30);
	s.instrument(clarinets, 71, 80, 40, 40);
	s.instrument(glockenspiel, 9, 62, 90, 50);
	s.instrument(drum_channel, 0, 95, 64, 30);

	// The call: the trumpets' fanfare on the tonic and dominant.
	s.melody(trumpets, 0, "F4:0.75 F4:0.25 Bb4:1 D5:1 F5:1  F5:0.75 Eb5:0.25 C5:1 A4:1 F4:1 "
			      "Bb4:0.75 D5:0.25 F5:2 Bb4:0.5 Bb4:0.5  F5:3 r:1", 100);
	oom_pah(s, tuba, trombones, changes("Bb:4 F7:4 Bb:4 F7:4", 0), 85);
	march_drums(s, 0, 16, 90);

	const double theme_beats = 64;
	for (int pass = 0; pass < 2; ++pass) {
		const double start = 16 + pass * theme_beats;
		const auto c = changes(march_changes, start);
		s.melody(trumpets, start, march_theme, 96 + 6 * pass, 0, 0.88);
		s.melody(clarinets, start, march_theme, 80, 12, 0.88);
		harmonise(s, horns, start, march_theme, c, pass == 0 ? 70 : 60, -12);
		if (pass == 1) {
			s.melody(horns, start, march_counter, 85, 12, 0.95);
			s.melody(glockenspiel, start, march_theme, 70, 12, 0.5);
		}
		oom_pah(s, tuba, trombones, c, 88);
		march_drums(s, start, start + theme_beats, 88 + 6 * pass);
	}
	const double end = 16 + 2 * theme_beats;
	for (int k : chord_keys("Bb", 58)) {
		s.add(trumpets, end, 3.5, k, 110);
		s.add(horns, end, 3.5, k - 12, 100);
		s.add(trombones, end, 3.5, k - 12, 100);
	}
	s.add(tuba, end, 3.5, 34, 110);
	s.drum_hit(end, crash, 110);
	s.drum_hit(end, kick, 110);
}

void march_fast(score& s)
{
	enum { strings, trumpets, horns, tuba, timpani, low_strings };
	s.instrument(strings, 48, 92, 45, 35);
	s.instrument(trumpets, 56, 100, 60, 35);
	s.instrument(horns, 60, 96, 80, 40);
	s.instrument(tuba, 58, 100, 64, 25);
	s.instrument(timpani, 47, 100, 64, 45);
	s.instrument(low_strings, 48, 90, 85, 30);
	s.instrument(drum_channel, 0, 88, 64, 25);

	// A driving ostinato of eighths on the chord's root and fifth under the whole piece.
	const std::string form = repeated(march_changes, 3);
	const auto intro = changes("Bb:4 F7:4 Bb:4 F7:4", 0);
	const auto c = changes(form, 16);
	for (const auto* part : {&intro, &c})
		for (double b = part->front().beat; b < end_of(*part) - 1e-9; b += 0.5) {
			const std::vector<int> keys = chord_keys(chord_at(*part, b).symbol, 46);
			const bool on_beat = b == std::floor(b);
			s.add(low_strings, b, 0.3, keys[0] - 12, on_beat ? 90 : 70);
			s.add(strings, b, 0.3, on_beat ? keys[0] : keys[2], on_beat ? 80 : 65);
			if (int(b * 2) % 4 == 0)
				s.add(timpani, b, 0.4, int(b) % 4 == 0 ? keys[0] - 12 : keys[2] - 24, 95);
		}
	for (double bar = 0; bar < end_of(c) - 1e-9; bar += 4) {
		s.drum_hit(bar, kick, 95);
		for (double b = 0; b < 4; b += 0.5)
			s.drum_hit(bar + b, snare, b == std::floor(b) ? 80 : 55);
		if (int(bar) % 16 == 0)
			s.drum_hit(bar, crash, 95);
	}
	for (int pass = 0; pass < 3; ++pass) {
		const double start = 16 + pass * 64;
		s.melody(trumpets, start, march_theme, 100, pass == 2 ? 12 : 0, 0.8);
		if (pass >= 1)
			harmonise(s, horns, start, march_theme, changes(march_changes, start), 85, 0);
		s.melody(tuba, start, march_counter, 90, -12, 0.9);
	}
	const double end = 16 + 3 * 64;
	for (int k : chord_keys("Bb", 58)) {
		s.add(trumpets, end, 2.5, k + 12, 110);
		s.add(horns, end, 2.5, k, 105);
		s.add(strings, end, 2.5, k, 100);
	}
	s.add(tuba, end, 2.5, 34, 110);
	timpani_roll(s, timpani, end, 2.0, 46, 110);
	s.drum_hit(end, crash, 115);
}

void march_ambient(score& s)
{
	enum { strings, horn, celesta, contrabass };
	s.instrument(strings, 49, 88, 64, 90, 40);
	s.instrument(horn, 60, 84, 50, 100);
	s.instrument(celesta, 8, 58, 90, 110);
	s.instrument(contrabass, 43, 92, 64, 70);

	// The first half of the theme at half speed: a horn alone over slow strings, far off.
	const std::string half_theme = march_theme;
	const std::string tune = broadened(half_theme.substr(0, half_theme.find("G5:1.5")));
	const std::string slow_changes = broadened("Bb:4 F7:4 Eb:2 F7:2 Bb:4  Bb:4 Cm:2 F7:2 Gm:2 F7:2 Bb:4");
	pad(s, strings, changes("Bb:8", 0), 50, 60);
	const auto c = changes(slow_changes, 8);
	pad(s, strings, c, 50, 62);
	for (const placed_chord& p : c)
		s.add(contrabass, p.beat, p.beats * 0.95, root_of(p.symbol, 34), 60);
	s.melody(horn, 8, tune, 70, 0, 0.97);
	// Sparse bell-like drops of the chord's notes.
	for (double b = 8; b < end_of(c) - 1e-9; b += 3.0) {
		const std::vector<int> keys = chord_keys(chord_at(c, b).symbol, 70);
		s.add(celesta, b + 1.5, 1.5, keys[std::size_t(int(b)) % keys.size()], 45);
	}
	const double end = end_of(c);
	pad(s, strings, changes("Gm:6 Bb:8", end), 50, 55);
	s.add(contrabass, end, 13, 34, 55);
	s.melody(horn, end + 6, "F4:4 D4:4", 55, 0, 0.97);
}

void title(score& s)
{
	enum { strings, horns, trumpets, trombones, timpani, contrabass };
	s.instrument(strings, 48, 96, 64, 70);
	s.instrument(horns, 60, 100, 45, 70);
	s.instrument(trumpets, 56, 96, 70, 60);
	s.instrument(trombones, 57, 92, 85, 60);
	s.instrument(timpani, 47, 100, 64, 60);
	s.instrument(contrabass, 43, 100, 64, 45);
	s.instrument(drum_channel, 0, 80, 64, 60);

	// An opening swell on the dominant, then the theme broad and in full.
	timpani_roll(s, timpani, 0, 7.0, 41, 100);
	pad(s, strings, changes("F7:8", 0), 53, 70);
	s.add(contrabass, 0, 7.8, 29, 80);
	s.drum_hit(7.5, crash, 90);

	const auto c = changes(march_changes, 8);
	s.melody(horns, 8, march_theme, 100, 0, 0.97);
	s.melody(strings, 8, march_theme, 80, 12, 0.97);
	pad(s, strings, c, 50, 58);
	for (const placed_chord& p : c)
		s.add(contrabass, p.beat, p.beats * 0.95, root_of(p.symbol, 34), 80);
	harmonise(s, trombones, 8, march_theme, c, 70, -12);
	for (double bar = 8; bar < end_of(c) - 1e-9; bar += 16)
		timpani_roll(s, timpani, bar + 12, 4.0, 46, 85);

	// The first half again, the trumpets on top, to a held close.
	const std::string theme = march_theme;
	const std::string first_half = theme.substr(0, theme.find("G5:1.5"));
	const double second = end_of(c);
	const auto c2 = changes("Bb:4 F7:4 Eb:2 F7:2 Bb:4  Bb:4 Cm:2 F7:2 Gm:2 F7:2 Bb:4", second);
	s.melody(trumpets, second, first_half, 108, 0, 0.95);
	s.melody(horns, second, first_half, 96, -12, 0.95);
	pad(s, strings, c2, 55, 75);
	for (const placed_chord& p : c2)
		s.add(contrabass, p.beat, p.beats * 0.95, root_of(p.symbol, 34), 90);
	harmonise(s, trombones, second, first_half, c2, 85, -12);
	s.drum_hit(second, crash, 100);
	const double end = end_of(c2);
	for (int k : chord_keys("Bb", 58)) {
		s.add(horns, end, 7.5, k - 12, 100);
		s.add(trumpets, end, 7.5, k, 100);
		s.add(strings, end, 7.5, k + 12, 90);
	}
	s.add(contrabass, end, 7.5, 34, 100);
	timpani_roll(s, timpani, end, 6.0, 46, 110);
	s.drum_hit(end, crash, 110);
}

} // namespace

int main(int argc, char** argv)
{
	return tool_main("compose", argc, argv, 2, "<piece> <file.mid>", [](const std::vector<std::string>& args) {
		// Each piece with its tempo in beats per minute.
		const std::map<std::string, std::pair<double, std::function<void(score&)>>> pieces{
			{"swing", {150.0, swing}},	       {"tango", {116.0, tango}},
			{"march", {112.0, march}},	       {"march_fast", {150.0, march_fast}},
			{"march_ambient", {58.0, march_ambient}}, {"title", {84.0, title}},
		};
		const auto p = pieces.find(args[0]);
		if (p == pieces.end())
			throw tool_error("unknown piece \"" + args[0] + "\"");
		score s(p->second.first);
		p->second.second(s);
		s.write(args[1]);
	});
}
