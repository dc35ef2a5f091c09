/*
 * Wraps SDL's mutex calls, turning a null handle at creation or a negative result of lock or
 * unlock into sdl_error.
 */
#include "foundation/mutex.h"

#include "foundation/error.h"

#include <SDL.h>

mutex::mutex() : handle(SDL_CreateMutex())
{
	if (!handle)
		throw sdl_error("mutex creation failed");
}

mutex::~mutex()
{
	SDL_DestroyMutex(handle);
}

void mutex::lock()
{
	if (SDL_mutexP(handle) < 0)
		throw sdl_error("mutex lock failed");
}

void mutex::unlock()
{
	if (SDL_mutexV(handle) < 0)
		throw sdl_error("mutex unlock failed");
}
