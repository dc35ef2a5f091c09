// Runs the built program on the test's X display and watches it from outside (what it writes,
// the files it leaves behind, its exit code) while a player drives it through the X server's
// test extension: pointer moves, clicks, the wheel and key presses.
#pragma once

#include "render/picture_fixture.h"
#include "support/scratch_folder.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace program_fixture {

// The waits below end when the program shows or logs what they wait for, or when it ends;
// on a busy machine a step may take long. This only stops a program that hangs for good
// (the program is built with sanitizers and draws with a software renderer), well inside the
// test runner's own limit, so that a hang fails with the program's log in the report.
inline constexpr auto hang_limit = std::chrono::seconds(180);

/// One run of the program in its own working folder, its standard output read through a pipe.
class program_run
{
public:
	/// Starts the program in `workdir`; `leak_check` off turns the sanitizer's leak report off.
	/// `environment` holds variables (name, value) set for the program alone.
	program_run(const std::string& workdir, const std::vector<std::string>& args, bool leak_check = true,
		    const std::vector<std::pair<std::string, std::string>>& environment = {})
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
			const int err = open("stderr.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
			if (err >= 0) {
				dup2(err, STDERR_FILENO);
				close(err);
			}
			if (!leak_check) {
				const char* asan = getenv("ASAN_OPTIONS");
				const std::string options = std::string(asan ? asan : "") + ":detect_leaks=0";
				setenv("ASAN_OPTIONS", options.c_str(), 1);
			}
			for (const auto& [name, value] : environment)
				setenv(name.c_str(), value.c_str(), 1);
			std::vector<char*> argv{const_cast<char*>(KELVANE_PROGRAM)};
			for (const auto& a : args)
				argv.push_back(const_cast<char*>(a.c_str()));
			argv.push_back(nullptr);
			execv(KELVANE_PROGRAM, argv.data());
			_exit(127);
		}
		close(fds[1]);
		out_fd = fds[0];
		stderr_file = workdir + "/stderr.txt";
	}

	~program_run()
	{
		if (pid > 0) {
			kill(pid, SIGKILL);
			waitpid(pid, nullptr, 0);
		}
		close(out_fd);
	}

	/// Reads standard output until it contains `text` `times` times; false when the program
	/// closes its output first (it ended) or nothing came within `limit`.
	bool wait_for_output(const std::string& text, unsigned times = 1,
			     std::chrono::milliseconds limit = hang_limit)
	{
		const auto end = std::chrono::steady_clock::now() + limit;
		while (occurrences(text) < times) {
			const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
				end - std::chrono::steady_clock::now());
			if (left.count() <= 0 || !read_some(int(left.count())))
				return false;
		}
		return true;
	}

	/// The exit code after a normal exit; -1000 - signal after a signal, -2000 when the
	/// program still runs after hang_limit.
	int wait_for_exit()
	{
		const auto end = std::chrono::steady_clock::now() + hang_limit;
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

	/// How often `text` stands in what the program wrote so far.
	unsigned count(const std::string& text) const { return occurrences(text); }

	void send(int signal) const { kill(pid, signal); }
	/// What the program wrote to its standard error stream.
	std::string errors() const { return scratch_folder::read(stderr_file); }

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

	unsigned occurrences(const std::string& text) const
	{
		unsigned n = 0;
		for (auto at = output.find(text); at != std::string::npos; at = output.find(text, at + 1))
			++n;
		return n;
	}

	pid_t pid = -1;
	int out_fd = -1;
	std::string stderr_file;
};

/// The program's window on the test's X display, driven through the X server's test
/// extension as a player would: pointer moves, button clicks and key presses.
class x_player
{
public:
	x_player()
	{
		dpy = XOpenDisplay(nullptr);
		if (!dpy)
			throw std::runtime_error("no X display");
	}
	~x_player() { XCloseDisplay(dpy); }
	x_player(const x_player&) = delete;
	x_player& operator=(const x_player&) = delete;

	/// Finds the program's window (the top-level window of the given size) and its place.
	bool find_window(unsigned w, unsigned h)
	{
		Window root_return, parent, *children = nullptr;
		unsigned n = 0;
		XQueryTree(dpy, DefaultRootWindow(dpy), &root_return, &parent, &children, &n);
		bool found = false;
		for (unsigned i = 0; i < n && !found; ++i) {
			XWindowAttributes a;
			if (XGetWindowAttributes(dpy, children[i], &a) && a.map_state == IsViewable
			    && unsigned(a.width) == w && unsigned(a.height) == h) {
				Window child;
				XTranslateCoordinates(dpy, children[i], DefaultRootWindow(dpy), 0, 0, &origin_x, &origin_y,
						      &child);
				found = true;
			}
		}
		if (children)
			XFree(children);
		return found;
	}

	/// Waits until the window shows a picture: some pixel of a coarse grid is not black.
	/// False when nothing is drawn within hang_limit.
	bool wait_until_drawn(unsigned w, unsigned h)
	{
		const auto end = std::chrono::steady_clock::now() + hang_limit;
		while (std::chrono::steady_clock::now() < end) {
			XImage* shot = XGetImage(dpy, DefaultRootWindow(dpy), origin_x, origin_y, w, h, AllPlanes, ZPixmap);
			bool drawn = false;
			for (unsigned y = 0; shot && y < h && !drawn; y += 16)
				for (unsigned x = 0; x < w && !drawn; x += 16)
					drawn = (XGetPixel(shot, int(x), int(y)) & 0xffffff) != 0;
			if (shot)
				XDestroyImage(shot);
			if (drawn)
				return true;
			std::this_thread::sleep_for(std::chrono::milliseconds(100));
		}
		return false;
	}

	/// A click at (x, y) of the window, with the left button unless another is named (3: right).
	void click(int x, int y, unsigned button = 1)
	{
		XTestFakeMotionEvent(dpy, -1, origin_x + x, origin_y + y, 0);
		XSync(dpy, False);
		std::this_thread::sleep_for(std::chrono::milliseconds(100));
		XTestFakeButtonEvent(dpy, button, True, 0);
		XTestFakeButtonEvent(dpy, button, False, 0);
		XSync(dpy, False);
	}

	/// What the window shows, as RGB bytes row by row; empty when it can't be read.
	std::vector<uint8_t> grab(unsigned w, unsigned h)
	{
		std::vector<uint8_t> rgb;
		XImage* shot = XGetImage(dpy, DefaultRootWindow(dpy), origin_x, origin_y, w, h, AllPlanes, ZPixmap);
		if (!shot)
			return rgb;
		rgb.reserve(size_t(w) * h * 3);
		for (unsigned y = 0; y < h; ++y)
			for (unsigned x = 0; x < w; ++x) {
				const unsigned long p = XGetPixel(shot, int(x), int(y));
				rgb.insert(rgb.end(), {uint8_t((p & shot->red_mask) >> 16), uint8_t((p & shot->green_mask) >> 8),
						       uint8_t(p & shot->blue_mask)});
			}
		XDestroyImage(shot);
		return rgb;
	}

	/// Waits until the window shows something else than `before` (the program has shown a
	/// new frame since); false when nothing changed within `limit`.
	bool wait_until_changed(const std::vector<uint8_t>& before, unsigned w, unsigned h,
				std::chrono::seconds limit = std::chrono::seconds(20))
	{
		const auto end = std::chrono::steady_clock::now() + limit;
		while (std::chrono::steady_clock::now() < end) {
			if (grab(w, h) != before)
				return true;
			std::this_thread::sleep_for(std::chrono::milliseconds(100));
		}
		return false;
	}

	/// Waits until what the window shows makes `shown` true (it is handed the RGB bytes row by
	/// row, as grab gives them): the frames drawn before the program has handled an input
	/// still differ from one another while the sea or the clock moves, so only the awaited
	/// picture itself ends the wait. The last picture looked at; `shown` is false for it when
	/// nothing showed that within `limit`.
	template <class Shown>
	std::vector<uint8_t> wait_until_shown(unsigned w, unsigned h, Shown shown,
					      std::chrono::seconds limit = std::chrono::seconds(120))
	{
		const auto end = std::chrono::steady_clock::now() + limit;
		std::vector<uint8_t> rgb = grab(w, h);
		while (!(!rgb.empty() && shown(rgb)) && std::chrono::steady_clock::now() < end) {
			std::this_thread::sleep_for(std::chrono::milliseconds(100));
			rgb = grab(w, h);
		}
		return rgb;
	}

	/// Turns the mouse wheel up `clicks` times with the pointer at (x, y) of the window.
	void wheel_up(int x, int y, unsigned clicks) { wheel(x, y, clicks, 4); }
	/// Turns it down.
	void wheel_down(int x, int y, unsigned clicks) { wheel(x, y, clicks, 5); }

	/// Writes what the window shows as a PNG picture.
	void save_picture(const std::string& file, unsigned w, unsigned h)
	{
		const std::vector<uint8_t> rgb = grab(w, h);
		ASSERT_FALSE(rgb.empty());
		picture_fixture::write_png(file, w, h, picture_fixture::png_kind::rgb, rgb);
	}

	/// Presses the keys in order, then lets go of them in reverse order.
	void keys(std::initializer_list<KeySym> syms)
	{
		for (KeySym s : syms)
			XTestFakeKeyEvent(dpy, XKeysymToKeycode(dpy, s), True, 0);
		for (auto it = std::rbegin(syms); it != std::rend(syms); ++it)
			XTestFakeKeyEvent(dpy, XKeysymToKeycode(dpy, *it), False, 0);
		XSync(dpy, False);
		// SDL takes a release followed within 2 ms by a press of the same key for the
		// keyboard's own repeat and drops both: the next press comes later.
		std::this_thread::sleep_for(std::chrono::milliseconds(20));
	}

private:
	/// X numbers the wheel's turns as buttons: 4 up, 5 down.
	void wheel(int x, int y, unsigned clicks, unsigned button)
	{
		XTestFakeMotionEvent(dpy, -1, origin_x + x, origin_y + y, 0);
		for (unsigned i = 0; i < clicks; ++i) {
			XTestFakeButtonEvent(dpy, button, True, 0);
			XTestFakeButtonEvent(dpy, button, False, 0);
		}
		XSync(dpy, False);
	}

	Display* dpy = nullptr;
	int origin_x = 0, origin_y = 0;
};

/// Waits until the program shows its main menu in its window of w x h, drawn; false when it
/// doesn't.
inline bool main_menu_shown(program_run& run, x_player& x, unsigned w, unsigned h)
{
	return run.wait_for_output("screen shown: main menu") && x.find_window(w, h) && x.wait_until_drawn(w, h);
}

/// A fresh working folder with the three user folders, and the program's arguments for it.
struct user_folders
{
	scratch_folder work;
	std::vector<std::string> args;

	user_folders()
	{
		for (const char* dir : {"config", "save", "highscores"})
			std::filesystem::create_directory(work.path(dir));
		args = {"--nofullscreen", "--consolelog", "--datadir", KELVANE_TEST_DATA_DIR, "--configdir",
			work.path("config"), "--savegamedir", work.path("save"), "--highscoredir", work.path("highscores")};
	}
};

// Where the screens put what the player clicks: the middle of a menu's entry n (from 1)
// for a menu at y0 whose places are 40 high and `spacing` apart.
inline int entry_y(int y0, int n, int spacing)
{
	return y0 + n * (40 + spacing) + 20;
}

// Places on the screens, in the 1024 x 768 layout the 2D screens are drawn in.
// The menus: the main menu's entries from y 172, 8 apart; the single-mission menu's from 224,
// 16 apart.
inline const int single_mission_y = entry_y(172, 1, 8), convoy_battle_y = entry_y(224, 2, 16);
// The convoy battle's lists (lines 19 high below a frame of 4): the time of day at (760, 90),
// its line 2 "day"; the periods at (40, 340), line 5 January to May 1943.
inline constexpr int day_x = 860, day_y = 90 + 4 + 2 * 19 + 9, period_x = 200, period_y = 340 + 4 + 5 * 19 + 9;
// The rows of buttons at the foot of the full-screen dialogues (the set-up screens, the
// load/save/quit dialogue): from x 40, 944 wide, at y 700 and 40 high, 16 apart; n buttons
// whose labels are short enough share the width equally. The middle of button k (from 0).
inline int row_button_x(int n, int k)
{
	const int w = (944 - (n - 1) * 16) / n;
	return 40 + k * (w + 16) + w / 2;
}
// The set-up screens' back and start buttons.
inline const int back_x = row_button_x(2, 0), start_x = row_button_x(2, 1);
inline constexpr int row_y = 700 + 40 / 2;

}
