/*
 * Tests the process-wide log when several threads use it. One case checks that a log instance
 * created on a worker thread still prints on the main thread. The other checks that four writer
 * threads appending while the main thread reads the tail lose no record. Each case tears the
 * singleton down and recreates it with create_for_main_thread, so the tests that follow find a
 * main thread named "__main__".
 */
#include "foundation/log.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

TEST(log_threads, a_log_created_by_a_worker_still_prints_on_the_main_thread)
{
	log::destroy_instance();
	std::thread creator([] {
		log::instance();
		log::instance().new_thread("worker__");
	});
	creator.join();

	// The main thread has no name yet: printing uses the fallback instead of failing.
	log::instance().append(log::level_error, "first");
	EXPECT_THROW(log::instance().get_thread_name(), std::runtime_error);
	std::ostringstream out;
	log::instance().write(out, log::level_info);
	EXPECT_NE(std::string::npos, out.str().find("[unnamed_] <")) << out.str();

	// The start-up's call names the main thread even though the log exists already.
	log::create_for_main_thread();
	EXPECT_STREQ("__main__", log::instance().get_thread_name());
	const std::string line = log::instance().get_last_n_lines(1);
	EXPECT_EQ(0u, line.find("$ff8080[__main__] <")) << line;

	log::destroy_instance();
	// Leaves a fresh instance with a named main thread for the tests that follow.
	log::create_for_main_thread();
}

TEST(log_threads, threads_append_and_print_concurrently)
{
	class log& lg = log::create_for_main_thread();
	const int per_thread = 200;
	std::vector<std::thread> writers;
	for (int t = 0; t < 4; ++t) {
		writers.emplace_back([&lg] {
			lg.new_thread("writer__");
			for (int i = 0; i < per_thread; ++i)
				lg.append(log::level_info, "line");
			lg.end_thread();
		});
	}
	for (int i = 0; i < 50; ++i)
		lg.get_last_n_lines(3);
	for (std::thread& w : writers)
		w.join();
	std::ostringstream out;
	lg.write(out, log::level_info);
	std::size_t lines = 0;
	for (char ch : out.str())
		lines += ch == '\n';
	// Each of the 4 writers appends 200 records, so there are at least 800 lines; the check is a
	// lower bound because the shared instance may still hold records from earlier tests.
	EXPECT_GE(lines, 4u * per_thread);
}

} // namespace
