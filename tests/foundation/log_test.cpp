#include "foundation/log.h"

#include "support/scratch_folder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>

namespace {

const std::string esc = "\x1b";

// A printed log with every time stamp "<digits>" replaced by "<T>"; a stamp with anything
// but decimal digits is left as it is, so that the comparison shows it.
std::string without_times(const std::string& text)
{
	std::string result;
	for (std::size_t i = 0; i < text.size(); ++i) {
		const std::size_t close = text.find('>', i);
		if (text[i] == '<' && close != std::string::npos && close > i + 1) {
			bool digits = true;
			for (std::size_t j = i + 1; j < close; ++j)
				digits = digits && std::isdigit(static_cast<unsigned char>(text[j]));
			if (digits) {
				result += "<T>";
				i = close;
				continue;
			}
		}
		result += text[i];
	}
	return result;
}

TEST(log, pretty_print_colours_each_level)
{
	const struct
	{
		int level;
		std::string colour;
	} cases[] = {
		{0, esc + "[1;31m"}, {1, esc + "[1;34m"}, {2, esc + "[1;33m"},
		{3, esc + "[1;32m"}, {7, esc + "[0m"},    {-1, esc + "[0m"},
	};
	for (const auto& c : cases) {
		const log_msg m{c.level, 42, 1234, "periscope up"};
		EXPECT_EQ(c.colour + "[music___] <1234> periscope up" + esc + "[0m", m.pretty_print("music___"))
			<< "level " << c.level;
	}
}

TEST(log, write_prints_levels_up_to_the_limit_in_order)
{
	class log lg;
	lg.append(log::level_error, "e");
	lg.append(log::level_debug, "d");
	lg.append(static_cast<log::level>(-2), "negative");
	lg.append(log::level_warning, "w");
	lg.append(static_cast<log::level>(7), "seven");
	std::ostringstream out;
	lg.write(out, log::level_info);
	EXPECT_EQ(esc + "[1;31m[__main__] <T> e" + esc + "[0m\n" +
	          esc + "[0m[__main__] <T> negative" + esc + "[0m\n" +
	          esc + "[1;34m[__main__] <T> w" + esc + "[0m\n",
	          without_times(out.str()));
}

TEST(log, time_stamps_are_decimal_whatever_the_target_stream_base)
{
	class log lg;
	lg.append(log::level_error, "x");
	std::ostringstream out;
	out << std::hex << std::uppercase;
	lg.write(out, log::level_error);
	EXPECT_EQ(esc + "[1;31m[__main__] <T> x" + esc + "[0m\n", without_times(out.str()));
}

TEST(log, empty_log_prints_nothing_and_pads_the_console)
{
	class log lg;
	std::ostringstream out;
	lg.write(out, log::level_debug);
	EXPECT_EQ("", out.str());
	EXPECT_EQ("\n\n\n\n\n", lg.get_last_n_lines(5));
	EXPECT_EQ("", lg.get_last_n_lines(0));
}

TEST(log, last_n_lines_pads_with_blank_lines_then_shows_the_newest_oldest_first)
{
	class log lg;
	lg.append(log::level_error, "one");
	lg.append(log::level_info, "two");
	lg.append(static_cast<log::level>(7), "three");
	EXPECT_EQ("\n\n"
	          "$ff8080[__main__] <T> one\n"
	          "$ffff00[__main__] <T> two\n"
	          "$c0c0c0[__main__] <T> three\n",
	          without_times(lg.get_last_n_lines(5)));
	lg.append(log::level_warning, "four");
	lg.append(log::level_debug, "five");
	EXPECT_EQ("$c0c0ff[__main__] <T> four\n"
	          "$b0ffb0[__main__] <T> five\n",
	          without_times(lg.get_last_n_lines(2)));
}

TEST(log, thread_names_are_replaced_and_removed)
{
	class log lg;
	EXPECT_STREQ("__main__", lg.get_thread_name());
	lg.new_thread("first___");
	lg.new_thread("second__");
	EXPECT_STREQ("second__", lg.get_thread_name());
	lg.end_thread();
	EXPECT_THROW(lg.get_thread_name(), std::runtime_error);
	lg.end_thread();  // no entry: nothing happens

	// A printing thread without a name gets a fallback instead of failing the print.
	lg.append(log::level_error, "still printed");
	std::ostringstream out;
	lg.write(out, log::level_error);
	EXPECT_EQ(esc + "[1;31m[unnamed_] <T> still printed" + esc + "[0m\n", without_times(out.str()));
	EXPECT_EQ("$ff8080[unnamed_] <T> still printed\n", without_times(lg.get_last_n_lines(1)));
}

/// What `append` echoes while standard output is a pseudo-terminal (terminal true) or a
/// file; nothing when the system offers no pseudo-terminal.
std::optional<std::string> echo_of(class log& lg, const std::string& text, bool terminal)
{
	const scratch_folder dir;
	int target = -1, master = -1;
	if (terminal) {
		master = posix_openpt(O_RDWR | O_NOCTTY);
		if (master < 0)
			return std::nullopt;
		if (grantpt(master) != 0 || unlockpt(master) != 0
		    || (target = open(ptsname(master), O_RDWR | O_NOCTTY)) < 0) {
			close(master);
			return std::nullopt;
		}
		// Raw: the line discipline would turn each "\n" into "\r\n".
		termios mode{};
		tcgetattr(target, &mode);
		cfmakeraw(&mode);
		tcsetattr(target, TCSANOW, &mode);
	} else {
		target = open(dir.path("stdout.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
		if (target < 0)
			return std::nullopt;
	}
	std::cout.flush();
	std::fflush(stdout);
	const int saved = dup(STDOUT_FILENO);
	dup2(target, STDOUT_FILENO);
	log::copy_output_to_console = true;
	lg.append(log::level_info, text);
	log::copy_output_to_console = false;
	std::fflush(stdout);
	dup2(saved, STDOUT_FILENO);
	close(saved);
	close(target);
	if (!terminal)
		return scratch_folder::read(dir.path("stdout.txt"));
	std::string got;
	char buffer[256];
	pollfd p{master, POLLIN, 0};
	while (poll(&p, 1, 1000) > 0) {
		const ssize_t n = read(master, buffer, sizeof buffer);
		if (n <= 0)
			break;
		got.append(buffer, std::size_t(n));
	}
	close(master);
	return got;
}

TEST(log, console_echo_prints_each_record_as_it_is_appended_coloured_only_on_a_terminal)
{
	const struct
	{
		bool terminal;
		std::string expected;
	} cases[] = {
		{true, esc + "[1;33m[__main__] <T> echo" + esc + "[0m\n"},
		// "--consolelog > file": a file gets no colour switches.
		{false, "[__main__] <T> echo\n"},
	};
	for (const auto& c : cases) {
		class log lg;
		const std::optional<std::string> echoed = echo_of(lg, "echo", c.terminal);
		if (!echoed) {
			ADD_FAILURE() << "no " << (c.terminal ? "pseudo-terminal" : "file") << " for standard output";
			continue;
		}
		EXPECT_EQ(c.expected, without_times(*echoed)) << (c.terminal ? "terminal" : "file");
	}
}

TEST(log, the_exit_report_rewrites_the_file_and_shows_the_terminal_each_record_once)
{
	const scratch_folder dir;
	const std::string file = dir.path("log.txt");
	std::ofstream(file) << "old content\n";

	// Both go to files here, which get plain text: no colour switches.
	class log lg;
	lg.append(log::level_info, "kept");
	lg.append(log::level_debug, "game saved: patrol.sav");
	testing::internal::CaptureStderr();
	lg.write_at_exit(file);
	const std::string err = testing::internal::GetCapturedStderr();
	const std::string written = scratch_folder::read(file);
	const std::string expected = "[__main__] <T> kept\n";
	EXPECT_EQ(expected, without_times(err)) << "the terminal leaves the details out";
	// The file keeps them: saves, hits and sinkings are logged as details.
	const std::string saved = "[__main__] <T> game saved: patrol.sav\n";
	EXPECT_EQ(expected + saved, without_times(written));

	// A second report (a quit request, then the shutdown) shows the terminal only what is
	// new, and rewrites the whole log into the file.
	lg.append(log::level_warning, "later");
	testing::internal::CaptureStderr();
	lg.write_at_exit(file);
	const std::string later = "[__main__] <T> later\n";
	EXPECT_EQ(later, without_times(testing::internal::GetCapturedStderr()));
	EXPECT_EQ(expected + saved + later, without_times(scratch_folder::read(file)));

	// An empty log empties the file; a file that cannot be opened is skipped.
	class log empty;
	empty.write_at_exit(file);
	EXPECT_EQ(0u, std::filesystem::file_size(file));
	EXPECT_NO_THROW(empty.write_at_exit(dir.path("missing/log.txt")));
}

TEST(log, records_echoed_to_the_console_are_not_reported_again_at_exit)
{
	const scratch_folder dir;
	class log lg;
	testing::internal::CaptureStdout();
	log::copy_output_to_console = true;
	lg.append(log::level_info, "quit requested by the window system");
	testing::internal::CaptureStderr();
	lg.write_at_exit(dir.path("log.txt"));
	log::copy_output_to_console = false;
	const std::string err = testing::internal::GetCapturedStderr();
	const std::string out = testing::internal::GetCapturedStdout();
	EXPECT_EQ("", err) << "echoed already: " << out;
	EXPECT_EQ("[__main__] <T> quit requested by the window system\n",
		  without_times(scratch_folder::read(dir.path("log.txt"))));
}

TEST(log, time_stamps_count_from_the_program_start_and_never_go_back)
{
	// SDL is not started in this test: its clock would read nonsense here.
	class log lg;
	lg.append(log::level_info, "first");
	lg.append(log::level_info, "second");
	std::ostringstream out;
	lg.write_plain(out, log::level_info);
	const std::string text = out.str();
	const auto a = text.find('<'), b = text.find('<', a + 1);
	ASSERT_NE(b, std::string::npos) << text;
	const unsigned long t1 = std::stoul(text.substr(a + 1)), t2 = std::stoul(text.substr(b + 1));
	EXPECT_LE(t1, t2);
	// a test program runs for minutes at most, not since some arbitrary epoch
	EXPECT_LT(t2, 3600u * 1000u) << text;
}

} // namespace
