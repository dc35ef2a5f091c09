/*
 * Wraps an SDL condition variable made in the constructor and destroyed in the destructor; every
 * failing SDL call throws sdl_error, and the waits pass the mutex's SDL handle directly.
 */
#include "foundation/condvar.h"

#include "foundation/error.h"
#include "foundation/mutex.h"

#include <SDL.h>

condvar::condvar() : handle(SDL_CreateCond())
{
	if (!handle)
		throw sdl_error("condvar creation failed");
}

condvar::~condvar()
{
	SDL_DestroyCond(handle);
}

void condvar::wait(mutex& m)
{
	if (SDL_CondWait(handle, m.handle) < 0)
		throw sdl_error("condvar wait failed");
}

bool condvar::timed_wait(mutex& m, unsigned ms)
{
	const int result = SDL_CondWaitTimeout(handle, m.handle, ms);
	if (result < 0)
		throw sdl_error("condvar timed_wait failed");
	// SDL returns 0 when signalled and a positive value on time-out.
	return result == 0;
}

void condvar::signal()
{
	if (SDL_CondBroadcast(handle) < 0)
		throw sdl_error("condvar signal failed");
}
