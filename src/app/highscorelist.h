// A ranked list of (points, name) entries, best first, kept in a small binary file: a count
// byte, then per entry the points and the name's length as unsigned 32-bit little-endian
// numbers and the name's bytes. A list keeps the length it was made with; recording a score
// drops the last entry.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

class widget;

class highscorelist
{
public:
	struct entry
	{
		uint32_t points = 0;
		std::string name = "--------";	// an empty place

		entry() = default;
		entry(uint32_t p, std::string n) : points(p), name(std::move(n)) {}
		/// Reads one record; see highscorelist(filename) for a record the stream cuts short.
		explicit entry(std::istream& in);
		void save(std::ostream& out) const;
		bool is_worse_than(unsigned p) const { return points < p; }
	};

	/// n empty places.
	explicit highscorelist(unsigned n = 0);
	/// Reads a list from a file. A file that cannot be opened gives an empty list. A damaged
	/// file (no count byte, records cut short, a name longer than the bytes left) is read as
	/// far as it goes: a name takes at most the bytes left and missing records are empty
	/// places, so the list has the places its count byte promises; `damage` says what was
	/// wrong. Never throws for the file's content.
	explicit highscorelist(const std::string& filename);

	/// Writes the count (the length modulo 256) and that many records, replacing the file
	/// only once the new one is whole; throws `error` naming the file when it cannot be
	/// written, and the file keeps the list saved before.
	void save(const std::string& filename) const;

	/// The rank (from 0) a score would take: before the first entry with fewer points; the
	/// list length when there is none.
	unsigned get_listpos_for(unsigned points) const;
	bool is_good_enough(unsigned points) const { return get_listpos_for(points) < entries.size(); }
	/// Enters the score below every entry with as many points; the last entry drops out.
	void record(unsigned points, const std::string& name);
	/// Adds the column titles and one row per entry to parent as text labels, laid out by
	/// the theme's font. A name is shown as recorded (highscore_name), control characters
	/// (from a damaged file; a line break would run into the next row) as blanks, and cut
	/// with dots where it would come nearer the parent's right edge than the width of the
	/// points column.
	void show(widget& parent) const;

	const std::vector<entry>& get_entries() const { return entries; }
	/// What was wrong with the file this list was read from; empty when it was whole.
	const std::string& damage() const { return damage_text; }

private:
	std::vector<entry> entries;
	std::string damage_text;
};

/// The most bytes of a player's name a high-score list keeps; a longer one is cut at a
/// character.
constexpr unsigned highscore_name_max_bytes = 64;
/// The name as recorded: cut to highscore_name_max_bytes without splitting a character.
std::string highscore_name(const std::string& player_name);

/// Makes sure "mission.hsc" and "career.hsc" exist in dir (a missing one is written with 10
/// empty places; a failure to do so is logged), then reads both. A damaged file goes to the
/// log and its list starts empty (10 places); the next save writes it anew.
void load_highscores(const std::string& dir, highscorelist& mission, highscorelist& career);
/// Writes both lists to dir. A list that cannot be written is logged as an error and its file
/// keeps what it held; false when that happened to either.
bool save_highscores(const std::string& dir, const highscorelist& mission, const highscorelist& career);

/// The single-mission and career halls of fame of this run, 10 places each.
extern highscorelist hsl_mission;
extern highscorelist hsl_career;
