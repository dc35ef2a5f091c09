#include "foundation/thread.h"

#include "foundation/error.h"
#include "foundation/log.h"

#include <SDL.h>

#include <stdexcept>

thread::thread(const char* name) : myname(name) {}

thread::~thread() = default;

void thread::request_abort()
{
	abort_request = true;
}

void thread::sleep(unsigned ms)
{
	SDL_Delay(ms);
}

unsigned thread::get_my_id()
{
	return SDL_ThreadID();
}

unsigned thread::get_id() const
{
	return thread_handle ? SDL_GetThreadID(thread_handle) : 0;
}

bool thread::is_running()
{
	mutex_lock lock(state_mutex);
	const bool running = state == state_running;
	lock.unlock();
	return running;
}

void thread::start()
{
	if (abort_request)
		throw error("thread abort requested, but start() called");
	// Create the log here, on the starting thread, so that workers never race to create it
	// and the thread that starts workers (the main thread) keeps its "__main__" name.
	log::instance();
	mutex_lock lock(state_mutex);
	if (state != state_not_started)
		throw error("thread already started, but start() called again");
	thread_handle = SDL_CreateThread(&thread_entry, this);
	if (!thread_handle)
		throw sdl_error("thread start failed");
	// The mutex is held since before the creation, so the worker cannot signal before we wait.
	while (state == state_not_started)
		start_cond.wait(state_mutex);
	if (state == state_init_failed)
		throw std::runtime_error("thread start failed: " + error_message);
	if (state == state_run_failed)
		throw std::runtime_error("thread run failed: " + error_message);
	lock.unlock();
}

void thread::set_failure(const std::string& text)
{
	mutex_lock lock(state_mutex);
	if (state == state_not_started) {
		error_message = text;
		state = state_init_failed;
		start_cond.signal();
	} else if (state == state_running) {
		error_message = text;
		state = state_run_failed;
	}
	lock.unlock();
}

template <typename F>
void thread::recording_failure(F step)
{
	try {
		step();
	} catch (const std::exception& e) {
		set_failure(e.what());
		throw;
	} catch (...) {
		set_failure("UNKNOWN");
		throw;
	}
}

void thread::run()
{
	recording_failure([this] {
		log::instance().new_thread(myname);
		init();
	});

	mutex_lock started(state_mutex);
	state = state_running;
	start_cond.signal();
	started.unlock();

	recording_failure([this] {
		while (!abort_request)
			loop();
		deinit();
		log::instance().end_thread();
	});

	mutex_lock finished(state_mutex);
	state = state_finished;
	finished.unlock();
}

int thread::thread_entry(void* arg)
{
	thread* t = static_cast<thread*>(arg);
	// run() has stored a failure of its own steps already; set_failure keeps the first text,
	// so this only records what went wrong in the recording itself. Never let it out.
	try {
		t->run();
		return 0;
	} catch (const std::exception& e) {
		try {
			t->set_failure(e.what());
		} catch (...) {
		}
		return -1;
	} catch (...) {
		try {
			t->set_failure("UNKNOWN");
		} catch (...) {
		}
		return -2;
	}
}

void thread::join()
{
	int result = 0;
	SDL_WaitThread(thread_handle, &result);
	// The worker has ended: nobody else touches the text any more.
	const std::string text = error_message;
	delete this;
	if (result < 0)
		throw error("thread aborted with error: " + text);
}

void thread::destruct()
{
	state_t st = state_not_started;
	try {
		mutex_lock lock(state_mutex);
		st = state;
		lock.unlock();
	} catch (...) {
		// Without the state, treat a created thread as running: ask it to stop and wait.
		st = thread_handle ? state_running : state_not_started;
	}
	if (!thread_handle) {
		delete this;
		return;
	}
	// A thread that exists but never left state 0 (start() failed while waiting) is asked
	// to stop as well, so that the join cannot hang on it.
	if (st == state_running || st == state_not_started) {
		try {
			request_abort();
		} catch (...) {
			abort_request = true;
			join();
			throw;
		}
	}
	join();
}

void thread::report_dropped_failure(const char* text) noexcept
{
	try {
		log::instance().append(log::level_error,
		                       std::string("worker failure dropped while unwinding: ") + text);
	} catch (...) {
	}
}
