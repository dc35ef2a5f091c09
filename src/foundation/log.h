// The process-wide log: every record appended with its level, the appending thread's SDL id
// and a millisecond time stamp counted from the program's start, plus a table naming the
// running threads. Printed at exit to the standard error stream and, as plain text, to
// "log.txt"; shown by the console overlay, and echoed to standard output as it is appended
// when copy_output_to_console is set. Colour switches go only to a terminal.
//
// <cmath> declares a function ::log that hides this class's plain name; where it is visible,
// reach the log as log::instance() or name the class as `class log`.
#pragma once

#include "foundation/singleton.h"

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>

/// One record of the log.
struct log_msg
{
	int level;            // a log::level, kept as int so that any value prints
	uint32_t thread_id;   // SDL id of the appending thread
	uint32_t time;        // milliseconds since the program's start when appended
	std::string text;

	/// The terminal form of one line, without the end of line, showing the given thread name:
	/// colour switch + "[" name "] <" time "> " text + reset switch.
	std::string pretty_print(const char* thread_name) const;
	/// The same line as plain text: "[" name "] <" time "> " text.
	std::string plain_text(const char* thread_name) const;
};

class log : public singleton<class log>
{
public:
	/// Levels 0 to 3 are coloured when printed; any other value prints in the neutral form.
	enum level : int
	{
		level_error = 0,
		level_warning = 1,
		level_info = 2,
		level_debug = 3
	};

	/// Name given to the thread that creates the log.
	static constexpr const char* main_thread_name = "__main__";
	/// Shown for a printing thread that registered no name.
	static constexpr const char* unnamed_thread_name = "unnamed_";

	/// Set once at start-up, before any worker runs: echo every appended record to stdout,
	/// coloured when stdout is a terminal, else as plain text.
	static bool copy_output_to_console;

	/// Registers the calling thread as "__main__". Normally reached through instance().
	log();
	~log();
	log(const log&) = delete;
	log& operator=(const log&) = delete;

	/// Creates the log if needed and names the calling thread "__main__", also when a worker
	/// created the log first. The application calls it first thing on its main thread.
	static log& create_for_main_thread();

	void append(level lvl, const std::string& text);

	/// Names the calling thread (the characters are not copied: pass a literal).
	void new_thread(const char* name);
	/// Removes the calling thread's name, if it has one.
	void end_thread();

	/// The calling thread's registered name; throws std::runtime_error when it has none.
	/// Takes no lock.
	const char* get_thread_name() const;

	/// Every record with a level of at most lvl, oldest first, one terminal line each.
	void write(std::ostream& out, level lvl) const;
	/// The same as plain text lines, without colour switches.
	void write_plain(std::ostream& out, level lvl) const;

	/// The report at exit and on a quit request: levels up to 2 to the standard error stream
	/// (coloured only when it is a terminal; nothing when copy_output_to_console has shown
	/// every record already), then every record as plain text to the file (truncated); a
	/// file that cannot be opened is skipped silently. The report may run more than once (a
	/// quit request, then the normal shutdown): the terminal gets only the records no earlier
	/// report showed, the file always the whole log.
	void write_at_exit(const std::string& filename = "log.txt");

	/// Exactly n lines for the console: blank lines first when there are fewer records, then
	/// the last records, oldest first, with console colour codes.
	std::string get_last_n_lines(unsigned n) const;

private:
	/// Records from index first on with a level of at most lvl, in the terminal form or as
	/// plain text; returns the record count.
	std::size_t write_from(std::ostream& out, level lvl, std::size_t first, bool coloured) const;
	/// The calling thread's name, or unnamed_thread_name; called with the mutex held.
	const char* printing_thread_name() const;

	struct impl;
	std::unique_ptr<impl> data;
};
