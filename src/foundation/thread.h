// Worker threads over SDL's. A worker is a subclass that overrides init(), loop(), deinit()
// and, where its loop can block, request_abort(). start() returns once init() has finished on
// the new thread; the only way to end a worker is destruct(), which asks it to stop, waits for
// it, deletes it and reports the failure that ended it. A failure inside the worker never
// leaves the worker's own thread: it is stored and reported to the owner.
#pragma once

#include "foundation/condvar.h"
#include "foundation/mutex.h"

#include <atomic>
#include <exception>
#include <string>
#include <utility>

struct SDL_Thread;

class thread
{
public:
	template <class T>
	class auto_ptr;

	/// The name is kept as a pointer for the log: pass a literal of eight characters.
	explicit thread(const char* name);
	thread(const thread&) = delete;
	thread& operator=(const thread&) = delete;

	/// Creates the SDL thread and returns once init() has run there. Throws error when an
	/// abort was requested or the thread was started already, sdl_error when SDL cannot create
	/// it, and std::runtime_error ("thread start failed: " / "thread run failed: " + text)
	/// when the worker failed before this call returned.
	void start();

	/// Ends the object whatever its state and deletes it, also when it throws. A worker that
	/// ended by a failure is reported as error "thread aborted with error: " + its text.
	void destruct();

	/// loop() is not called again after the current call; subclasses whose loop can block
	/// override this to wake it too, calling the base.
	virtual void request_abort();

	/// Suspends the calling thread for ms milliseconds.
	static void sleep(unsigned ms);
	/// The calling thread's SDL id.
	static unsigned get_my_id();
	/// The SDL id of this object's thread (0 when not started).
	unsigned get_id() const;
	/// True between a successful init() and the end of the loop.
	bool is_running();

protected:
	/// Only destruct() deletes a thread object.
	virtual ~thread();

	virtual void init() {}
	virtual void loop() {}
	virtual void deinit() {}

	bool abort_requested() const { return abort_request.load(); }

private:
	enum state_t : int
	{
		state_not_started = 0,
		state_running = 1,
		state_finished = 2,
		state_init_failed = 3,
		state_run_failed = 4
	};

	static int thread_entry(void* arg);
	void run();
	void join();
	/// Records the first failure: its text and the failed state, under the state mutex.
	void set_failure(const std::string& text);
	/// Runs one step of run(); a failure it throws is recorded with set_failure and thrown on.
	template <typename F> void recording_failure(F step);
	/// Logs a worker failure that could not be thrown (level 0); never throws.
	static void report_dropped_failure(const char* text) noexcept;

	SDL_Thread* thread_handle = nullptr;
	std::atomic<bool> abort_request{false};
	state_t state = state_not_started;   // guarded by state_mutex
	mutex state_mutex;
	condvar start_cond;                  // signalled when the state leaves 0
	std::string error_message;           // guarded by state_mutex
	const char* myname;
};

/// The owner of one worker: ends it with destruct(), never with delete. Like a
/// std::unique_ptr, but reset() and the destructor let the worker's failure out; a destructor
/// that runs while another exception unwinds cannot throw, and writes the failure to the log
/// instead.
template <class T>
class thread::auto_ptr
{
public:
	auto_ptr() = default;
	explicit auto_ptr(T* p) : ptr(p) {}
	auto_ptr(const auto_ptr&) = delete;
	auto_ptr& operator=(const auto_ptr&) = delete;
	auto_ptr(auto_ptr&& other) noexcept : ptr(other.release()) {}
	auto_ptr& operator=(auto_ptr&& other)
	{
		if (this != &other)
			reset(other.release());
		return *this;
	}
	~auto_ptr() noexcept(false)
	{
		if (!ptr)
			return;
		if (std::uncaught_exceptions() > 0) {
			end_quietly(release());
			return;
		}
		end(release());
	}

	/// Ends the held worker (which may throw its failure), then takes p.
	void reset(T* p = nullptr)
	{
		T* old = std::exchange(ptr, p);
		end(old);
	}
	/// Gives up ownership without ending the worker.
	T* release() { return std::exchange(ptr, nullptr); }

	T* get() const { return ptr; }
	T* operator->() const { return ptr; }
	T& operator*() const { return *ptr; }
	explicit operator bool() const { return ptr != nullptr; }

private:
	static void end(T* p)
	{
		if (p)
			static_cast<thread*>(p)->destruct();
	}
	static void end_quietly(T* p) noexcept
	{
		try {
			end(p);
		} catch (const std::exception& e) {
			report_dropped(e.what());
		} catch (...) {
			report_dropped("UNKNOWN");
		}
	}
	static void report_dropped(const char* text) noexcept { thread::report_dropped_failure(text); }

	T* ptr = nullptr;
};
