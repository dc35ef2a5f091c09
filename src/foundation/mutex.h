// A thin lock over an SDL mutex. There is deliberately no guard class: callers release the
// lock on every way out themselves (try/catch or a local scope guard), and never lock a
// mutex their thread already holds.
#pragma once

struct SDL_mutex;

class mutex
{
public:
	/// Throws sdl_error "mutex creation failed".
	mutex();
	~mutex();
	mutex(const mutex&) = delete;
	mutex& operator=(const mutex&) = delete;

	/// Throws sdl_error "mutex lock failed".
	void lock();
	/// Throws sdl_error "mutex unlock failed".
	void unlock();

private:
	friend class condvar;
	SDL_mutex* handle;
};

/// Holds a mutex locked for a scope. unlock() releases it early and reports a failure; the
/// destructor releases a still-held lock silently, so that it never hides the exception that
/// is unwinding the scope.
class mutex_lock
{
public:
	explicit mutex_lock(mutex& m) : mtx(m) { mtx.lock(); }
	~mutex_lock()
	{
		if (held) {
			try {
				mtx.unlock();
			} catch (...) {
			}
		}
	}
	mutex_lock(const mutex_lock&) = delete;
	mutex_lock& operator=(const mutex_lock&) = delete;

	void unlock()
	{
		held = false;
		mtx.unlock();
	}
	mutex& get() { return mtx; }

private:
	mutex& mtx;
	bool held = true;
};
