// Starts the built program on the test's X display and watches it from outside: what it
// writes, the files it leaves behind and its exit code.
#include "support/scratch_folder.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

// Generous: the program is built with sanitizers and draws with a software renderer.
constexpr auto start_timeout = std::chrono::seconds(90);
constexpr auto exit_timeout = std::chrono::seconds(60);

/// One run of the program in its own working folder, its standard output read through a pipe.
class program_run
{
public:
	/// Starts the program in `workdir`; `leak_check` off turns the sanitizer's leak report off.
	program_run(const std::string& workdir, const std::vector<std::string>& args, bool leak_check = true)
	{
		int fds[2];
		if (pipe(fds) != 0)
			throw std::runtime_error("pipe failed");
		pid = fork();
		if (pid < 0)
			throw std::runtime_error("fork failed");
		if (pid == 0) {
			dup2(fds[1], STDOUT_FILENO);
			close(fds[0]);
			close(fds[1]);
			if (chdir(workdir.c_str()) != 0)
				_exit(126);
			if (!leak_check) {
				const char* asan = getenv("ASAN_OPTIONS");
				const std::string options = std::string(asan ? asan : "") + ":detect_leaks=0";
				setenv("ASAN_OPTIONS", options.c_str(), 1);
			}
			std::vector<char*> argv{const_cast<char*>(KELVANE_PROGRAM)};
			for (const auto& a : args)
				argv.push_back(const_cast<char*>(a.c_str()));
			argv.push_back(nullptr);
			execv(KELVANE_PROGRAM, argv.data());
			_exit(127);
		}
		close(fds[1]);
		out_fd = fds[0];
	}

	~program_run()
	{
		if (pid > 0) {
			kill(pid, SIGKILL);
			waitpid(pid, nullptr, 0);
		}
		close(out_fd);
	}

	/// Reads standard output until it contains `text` or the time is up.
	bool wait_for_output(const std::string& text, std::chrono::seconds timeout)
	{
		const auto end = std::chrono::steady_clock::now() + timeout;
		while (output.find(text) == std::string::npos) {
			const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
				end - std::chrono::steady_clock::now());
			if (left.count() <= 0 || !read_some(int(left.count())))
				return false;
		}
		return true;
	}

	/// The exit code after a normal exit; -1000 - signal after a signal, -2000 on a timeout.
	int wait_for_exit(std::chrono::seconds timeout)
	{
		const auto end = std::chrono::steady_clock::now() + timeout;
		while (std::chrono::steady_clock::now() < end) {
			read_some(0);
			int status = 0;
			if (waitpid(pid, &status, WNOHANG) == pid) {
				pid = -1;
				while (read_some(0)) {
				}
				if (WIFEXITED(status))
					return WEXITSTATUS(status);
				return -1000 - WTERMSIG(status);
			}
			std::this_thread::sleep_for(std::chrono::milliseconds(50));
		}
		return -2000;
	}

	void send(int signal) const { kill(pid, signal); }

	std::string output;

private:
	/// False at the end of the stream or when nothing came within the time.
	bool read_some(int timeout_ms)
	{
		pollfd p{out_fd, POLLIN, 0};
		if (poll(&p, 1, timeout_ms) <= 0)
			return false;
		char buffer[4096];
		const ssize_t n = read(out_fd, buffer, sizeof(buffer));
		if (n <= 0)
			return false;
		output.append(buffer, size_t(n));
		return true;
	}

	pid_t pid = -1;
	int out_fd = -1;
};

const std::string crash_notice = "SIGSEGV catching not supported on Win32 and MacOSX systems.\n";

} // namespace

TEST(startup, runs_the_title_screen_until_the_window_system_asks_to_quit)
{
	const scratch_folder work;
	for (const char* dir : {"config", "save", "highscores"})
		std::filesystem::create_directory(work.path(dir));
	// A configuration of two options: it is read at start-up and written whole at shutdown.
	work.write("config/config", "<ovix-cfg><screen_res_x value=\"800\" /><screen_res_y value=\"600\" /></ovix-cfg>");
	// Closing the window unloads the GL driver after it has drawn, and what the driver keeps
	// for good is then reported from a library the suppressions can no longer name. Every
	// start draws (the loading screen at least); the runs that end before the window keep
	// the leak check.
	program_run run(work.dir(),
			{"--nofullscreen", "--consolelog", "--datadir", KELVANE_TEST_DATA_DIR, "--configdir",
			 work.path("config"), "--savegamedir", work.path("save"), "--highscoredir", work.path("highscores")},
			false);
	ASSERT_TRUE(run.wait_for_output("title screen shown", start_timeout)) << run.output;
	EXPECT_NE(run.output.find("display opened at 800x600"), std::string::npos) << run.output;

	// SDL turns the signal into a quit request from the window system.
	run.send(SIGTERM);
	EXPECT_EQ(run.wait_for_exit(exit_timeout), 0) << run.output;

	EXPECT_EQ(run.output.rfind(crash_notice, 0), 0u) << run.output;
	const std::string config = scratch_folder::read(work.path("config/config"));
	EXPECT_NE(config.find("<ovix-cfg"), std::string::npos) << config;
	EXPECT_NE(config.find("<screen_res_x value=\"800\""), std::string::npos);
	EXPECT_NE(config.find("KEY_TAKE_SCREENSHOT"), std::string::npos);
	const std::string log = scratch_folder::read(work.path("log.txt"));
	EXPECT_NE(log.find("title screen shown"), std::string::npos) << log;
	EXPECT_NE(log.find("quit requested by the window system"), std::string::npos) << log;
}

TEST(startup, first_start_creates_the_user_folders_and_the_configuration)
{
	// No folder options: the defaults below the working folder are made. The loading screen
	// draws, so the leak check is off as above.
	const scratch_folder work;
	program_run run(work.dir(), {"--nofullscreen", "--datadir", KELVANE_TEST_DATA_DIR, "--editor"}, false);
	EXPECT_EQ(run.wait_for_exit(start_timeout), 0) << run.output;
	EXPECT_NE(run.output.find("The mission editor is not available yet.\n"), std::string::npos) << run.output;
	for (const char* dir : {"save", "config", "highscores"})
		EXPECT_TRUE(std::filesystem::is_directory(work.path(dir))) << dir;
	EXPECT_NE(scratch_folder::read(work.path("config/config")).find("<ovix-cfg"), std::string::npos);
	EXPECT_TRUE(std::filesystem::exists(work.path("log.txt")));
}

TEST(startup, help_and_bad_folders_end_before_any_window)
{
	const scratch_folder work;
	{
		program_run run(work.dir(), {"--help"});
		EXPECT_EQ(run.wait_for_exit(exit_timeout), 0);
		EXPECT_EQ(run.output.rfind(crash_notice + "*** Kelvane ***\nusage:\n", 0), 0u) << run.output;
	}
	{
		program_run run(work.dir(), {"--configdir", work.path("missing")});
		EXPECT_EQ(run.wait_for_exit(exit_timeout), 255);	// -1
		EXPECT_EQ(run.output, crash_notice + "ERROR: config directory is no directory!\n");
	}
	// Only the log is written; no configuration.
	EXPECT_TRUE(std::filesystem::exists(work.path("log.txt")));
	EXPECT_FALSE(std::filesystem::exists(work.path("config")));
}
