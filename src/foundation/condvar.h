// A condition variable over SDL's, used together with a `mutex`. signal() wakes every
// waiter, so each waiter must test its own condition again after waking.
#pragma once

struct SDL_cond;
class mutex;

class condvar
{
public:
	/// Throws sdl_error "condvar creation failed".
	condvar();
	~condvar();
	condvar(const condvar&) = delete;
	condvar& operator=(const condvar&) = delete;

	/// The caller holds m: releases it, waits for a signal and locks it again.
	void wait(mutex& m);
	/// Like wait() but gives up after ms milliseconds: false on time-out, true when signalled.
	bool timed_wait(mutex& m, unsigned ms);
	/// Wakes all waiters.
	void signal();

private:
	SDL_cond* handle;
};
