// The lines of the captain's logbook, in the order written. The game writes them
// (game::add_logbook_entry, already time-stamped); the logbook page reads them.
#pragma once

#include <list>
#include <string>

class logbook
{
public:
	using const_iterator = std::list<std::string>::const_iterator;

	logbook() = default;
	virtual ~logbook() = default;

	virtual void add_entry(const std::string& line) { lines.push_back(line); }
	/// Line n counted from 0; end() when there are not that many.
	virtual const_iterator get_entry(unsigned n) const;
	virtual const_iterator begin() const { return lines.begin(); }
	virtual const_iterator end() const { return lines.end(); }
	virtual unsigned size() const { return unsigned(lines.size()); }

private:
	std::list<std::string> lines;
};
