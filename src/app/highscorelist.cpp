#include "app/highscorelist.h"

#include "foundation/error.h"
#include "foundation/filehelper.h"
#include "foundation/log.h"
#include "foundation/texts.h"
#include "render/font.h"
#include "widgets/widget_list.h"
#include "widgets/widget_text.h"

#include <cstdio>
#include <fstream>
#include <istream>
#include <ostream>
#include <sstream>

highscorelist hsl_mission(10);
highscorelist hsl_career(10);

namespace {

constexpr unsigned default_places = 10;

/// Reads a little-endian 32-bit number; false when the stream ends first.
bool read_u32(std::istream& in, uint32_t& v)
{
	unsigned char b[4];
	if (!in.read(reinterpret_cast<char*>(b), 4))
		return false;
	v = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
	return true;
}

void write_u32(std::ostream& out, uint32_t v)
{
	const char b[4] = {char(v & 0xff), char(v >> 8 & 0xff), char(v >> 16 & 0xff), char(v >> 24 & 0xff)};
	out.write(b, 4);
}

/// The bytes from the read position to the end.
uint64_t bytes_left(std::istream& in)
{
	const auto here = in.tellg();
	if (here < 0)
		return 0;
	in.seekg(0, std::ios::end);
	const auto end = in.tellg();
	in.seekg(here);
	return end > here ? uint64_t(end - here) : 0;
}

enum class record_read { whole, cut_record, cut_name };

/// Reads one record into e. A record cut before its name leaves e alone; a name never takes
/// more than the bytes that are left, whatever its length field says (`why` tells).
record_read read_entry(std::istream& in, highscorelist::entry& e, std::string& why)
{
	uint32_t points = 0, length = 0;
	if (!read_u32(in, points) || !read_u32(in, length)) {
		why = "a record is cut short";
		return record_read::cut_record;
	}
	e.points = points;
	const uint64_t left = bytes_left(in);
	const bool cut = length > left;
	if (cut)
		why = "a name of " + std::to_string(length) + " bytes with only " + std::to_string(left) + " left";
	e.name.assign(size_t(cut ? left : length), '\0');
	in.read(e.name.data(), std::streamsize(e.name.size()));
	return cut ? record_read::cut_name : record_read::whole;
}

} // namespace

highscorelist::entry::entry(std::istream& in)
{
	std::string why;
	read_entry(in, *this, why);
}

void highscorelist::entry::save(std::ostream& out) const
{
	write_u32(out, points);
	write_u32(out, uint32_t(name.size()));
	out.write(name.data(), std::streamsize(name.size()));
}

highscorelist::highscorelist(unsigned n) : entries(n) {}

highscorelist::highscorelist(const std::string& filename)
{
	std::ifstream in(filename, std::ios::binary);
	if (!in) {
		damage_text = "cannot be read";
		return;
	}
	char count = 0;
	if (!in.get(count)) {
		damage_text = "is empty";
		return;
	}
	entries.resize(static_cast<unsigned char>(count));
	// The places after a cut record stay empty; a cut name keeps what the file still gave.
	for (entry& e : entries)
		if (read_entry(in, e, damage_text) != record_read::whole)
			break;
}

void highscorelist::save(const std::string& filename) const
{
	std::ostringstream out;
	const unsigned count = unsigned(entries.size() % 256);
	out.put(char(count));
	for (unsigned i = 0; i < count; ++i)
		entries[i].save(out);
	const std::string bytes = out.str();
	if (!write_file_replacing(filename, "wb", [&](std::FILE* f) {
		    return std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
	    }))
		throw error("can't save the high scores: " + filename + " keeps the list saved before");
}

unsigned highscorelist::get_listpos_for(unsigned points) const
{
	for (unsigned i = 0; i < entries.size(); ++i)
		if (entries[i].is_worse_than(points))
			return i;
	return unsigned(entries.size());
}

void highscorelist::record(unsigned points, const std::string& name)
{
	const unsigned pos = get_listpos_for(points);
	if (pos >= entries.size())
		return;
	for (size_t i = entries.size() - 1; i > pos; --i)
		entries[i] = entries[i - 1];
	entries[pos] = entry(points, name);
}

void highscorelist::show(widget& parent) const
{
	const font& f = *widget::globaltheme->myfont;
	const int h = int(f.get_height());
	const int w = f.get_size("0000000").x;
	// The names keep a point column's width from the right edge: on the hall of fame that
	// is within the panel.
	const int name_width = parent.get_size().x - 3 * w;
	// add_child moves each label by the parent's position.
	auto label = [&](int x, int y, const std::string& text) {
		parent.add_child(new widget_text(x, y, 0, 0, text));
	};
	label(w / 2, 2 * h, texts::get(202));
	label(2 * w, 2 * h, texts::get(203));
	for (unsigned i = 0; i < entries.size(); ++i) {
		const int y = 4 * h + int(i) * (3 * h / 2);
		label(w / 2, y, std::to_string(entries[i].points));
		std::string name = highscore_name(entries[i].name);
		for (char& c : name)
			if (static_cast<unsigned char>(c) < 32 || c == 127)
				c = ' ';
		label(2 * w, y, widget_list::fit_text(f, name, name_width));
	}
}

std::string highscore_name(const std::string& player_name)
{
	if (player_name.size() <= highscore_name_max_bytes)
		return player_name;
	std::string::size_type end = highscore_name_max_bytes;
	// Back to the lead byte of the character that would be split.
	while (end > 0 && (static_cast<unsigned char>(player_name[end]) & 0xc0) == 0x80)
		--end;
	return player_name.substr(0, end);
}

void load_highscores(const std::string& dir, highscorelist& mission, highscorelist& career)
{
	for (auto [name, list] : {std::pair{"mission.hsc", &mission}, std::pair{"career.hsc", &career}}) {
		const std::string file = dir + name;
		if (!std::ifstream(file, std::ios::binary)) {
			try {
				highscorelist(default_places).save(file);
			} catch (const error& e) {
				// The list starts empty all the same; the save at the end tries again.
				log::instance().append(log::level_error, e.what());
			}
		}
		highscorelist read(file);
		if (!read.damage().empty()) {
			log::instance().append(log::level_warning, "high-score file " + file + " is damaged ("
									   + read.damage() + "); it starts empty");
			read = highscorelist(default_places);
		}
		*list = read;
	}
}

bool save_highscores(const std::string& dir, const highscorelist& mission, const highscorelist& career)
{
	bool all = true;
	for (auto [name, list] : {std::pair{"mission.hsc", &mission}, std::pair{"career.hsc", &career}}) {
		try {
			list->save(dir + name);
		} catch (const error& e) {
			log::instance().append(log::level_error, e.what());
			all = false;
		}
	}
	return all;
}
