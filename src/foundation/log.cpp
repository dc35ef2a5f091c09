#include "foundation/log.h"

#include "foundation/mutex.h"

#include <SDL.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <vector>

bool log::copy_output_to_console = false;

struct log::impl
{
	mutex mtx;                                    // guards records and thread_names
	std::vector<log_msg> records;                 // in the order of appending, never trimmed
	std::map<uint32_t, const char*> thread_names; // SDL thread id -> name
	std::size_t reported_to_terminal = 0;         // records shown on stderr by exit reports,
	                                              // which only the main thread writes
};

namespace {

const char escape = 27;

// Time stamps count from the program's start on a clock of their own: SDL's clock reads
// nonsense before SDL is initialised, which is when the first records are written.
// Function-local, so that a record appended by another file's static set-up finds it set.
std::chrono::steady_clock::time_point program_start()
{
	static const std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
	return start;
}
[[maybe_unused]] const std::chrono::steady_clock::time_point started_at_load = program_start();

uint32_t milliseconds_since_start()
{
	return uint32_t(std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now()
									       - program_start())
				.count());
}

const char* terminal_colour(int level)
{
	switch (level) {
	case 0: return "[1;31m";  // bright red
	case 1: return "[1;34m";  // blue
	case 2: return "[1;33m";  // yellow
	case 3: return "[1;32m";  // green
	default: return "[0m";
	}
}

const char* console_colour(int level)
{
	switch (level) {
	case 0: return "$ff8080";
	case 1: return "$c0c0ff";
	case 2: return "$ffff00";
	case 3: return "$b0ffb0";
	default: return "$c0c0c0";
	}
}

// "[" name "] <" time "> " text; a fresh stream, so the time is decimal whatever the target.
void write_body(std::ostringstream& oss, const char* thread_name, const log_msg& m)
{
	oss << "[" << thread_name << "] <" << m.time << "> " << m.text;
}

} // namespace

std::string log_msg::pretty_print(const char* thread_name) const
{
	std::ostringstream oss;
	oss << escape << terminal_colour(level);
	write_body(oss, thread_name, *this);
	oss << escape << "[0m";
	return oss.str();
}

std::string log_msg::plain_text(const char* thread_name) const
{
	std::ostringstream oss;
	write_body(oss, thread_name, *this);
	return oss.str();
}

log::log() : data(std::make_unique<impl>())
{
	data->thread_names[SDL_ThreadID()] = main_thread_name;
}

log::~log() = default;

log& log::create_for_main_thread()
{
	log& l = instance();
	l.new_thread(main_thread_name);
	return l;
}

void log::append(level lvl, const std::string& text)
{
	mutex_lock lock(data->mtx);
	data->records.push_back(log_msg{lvl, SDL_ThreadID(), milliseconds_since_start(), text});
	if (copy_output_to_console) {
		// Colours only where a terminal shows them: "--consolelog > file" gets text.
		const log_msg& m = data->records.back();
		const char* name = printing_thread_name();
		std::cout << (isatty(STDOUT_FILENO) ? m.pretty_print(name) : m.plain_text(name)) << std::endl;
	}
	lock.unlock();
}

void log::new_thread(const char* name)
{
	mutex_lock lock(data->mtx);
	data->thread_names[SDL_ThreadID()] = name;
	lock.unlock();
}

void log::end_thread()
{
	mutex_lock lock(data->mtx);
	data->thread_names.erase(SDL_ThreadID());
	lock.unlock();
}

const char* log::get_thread_name() const
{
	auto it = data->thread_names.find(SDL_ThreadID());
	if (it == data->thread_names.end())
		throw std::runtime_error("no thread name registered for thread! BUG!");
	return it->second;
}

const char* log::printing_thread_name() const
{
	auto it = data->thread_names.find(SDL_ThreadID());
	return it == data->thread_names.end() ? unnamed_thread_name : it->second;
}

void log::write(std::ostream& out, level lvl) const
{
	write_from(out, lvl, 0, true);
}

void log::write_plain(std::ostream& out, level lvl) const
{
	write_from(out, lvl, 0, false);
}

std::size_t log::write_from(std::ostream& out, level lvl, std::size_t first, bool coloured) const
{
	mutex_lock lock(data->mtx);
	const std::size_t count = data->records.size();
	for (std::size_t i = first; i < count; ++i) {
		const log_msg& m = data->records[i];
		if (m.level > lvl)
			continue;
		const char* name = printing_thread_name();
		std::ostringstream oss;
		oss << (coloured ? m.pretty_print(name) : m.plain_text(name)) << "\n";
		out << oss.str() << std::flush;
	}
	lock.unlock();
	return count;
}

void log::write_at_exit(const std::string& filename)
{
	// Colours only where a terminal shows them; a redirected stream and the file get text.
	const bool terminal = isatty(STDERR_FILENO) != 0;
	if (copy_output_to_console) {
		// Every record went to the console as it was appended: showing it again would
		// print each line twice there.
		mutex_lock lock(data->mtx);
		data->reported_to_terminal = data->records.size();
		lock.unlock();
	} else {
		data->reported_to_terminal =
			write_from(std::cerr, level_info, data->reported_to_terminal, terminal);
	}
	// The file keeps every record: saves, hits, sinkings and the displays shown are what
	// tells afterwards how a patrol went, and the terminal report leaves them out.
	std::ofstream file(filename, std::ios::out | std::ios::trunc);
	if (file)
		write_plain(file, level_debug);
}

std::string log::get_last_n_lines(unsigned n) const
{
	std::string result;
	mutex_lock lock(data->mtx);
	const size_t count = data->records.size();
	size_t k = n;
	if (n > count) {
		result.append(n - count, '\n');
		k = count;
	}
	const char* name = printing_thread_name();
	for (size_t i = count - k; i < count; ++i) {
		const log_msg& m = data->records[i];
		std::ostringstream oss;
		oss << console_colour(m.level);
		write_body(oss, name, m);
		oss << "\n";
		result += oss.str();
	}
	lock.unlock();
	return result;
}
