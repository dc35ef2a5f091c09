/*
 * Exercises condvar with mutex across threads: a timed wait that nobody signals returns false
 * after about its timeout, a signalled one returns true, and one signal releases two waiters at
 * once. Every waiter holds the mutex when it calls timed_wait.
 */
#include "foundation/condvar.h"
#include "foundation/mutex.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <thread>

namespace {

TEST(condvar, timed_wait_gives_up_after_the_time)
{
	mutex m;
	condvar c;
	m.lock();
	const Uint32 before = SDL_GetTicks();
	EXPECT_FALSE(c.timed_wait(m, 50));
	const Uint32 waited = SDL_GetTicks() - before;
	m.unlock();
	// The bound of 45 rather than 50 leaves 5 ms of slack for tick granularity.
	EXPECT_GE(waited, 45u);
}

TEST(condvar, timed_wait_returns_true_when_signalled)
{
	mutex m;
	condvar c;
	m.lock();
	// The signaller needs the mutex, which this thread gives up only inside the wait.
	std::thread signaller([&] {
		m.lock();
		c.signal();
		m.unlock();
	});
	EXPECT_TRUE(c.timed_wait(m, 10000));
	m.unlock();
	signaller.join();
}

TEST(condvar, one_signal_wakes_every_waiter)
{
	mutex m;
	condvar c;
	int waiting = 0;
	bool woken[2] = {false, false};
	auto waiter = [&](int i) {
		m.lock();
		++waiting;
		woken[i] = c.timed_wait(m, 10000);
		m.unlock();
	};
	std::thread a(waiter, 0), b(waiter, 1);
	// Each waiter counts itself in and calls timed_wait without letting go of the mutex, so once
	// this loop sees 2, both are already inside the wait when the signal comes.
	for (bool both = false; !both;) {
		m.lock();
		both = waiting == 2;
		m.unlock();
		SDL_Delay(1);
	}
	m.lock();
	c.signal();
	m.unlock();
	a.join();
	b.join();
	EXPECT_TRUE(woken[0]);
	EXPECT_TRUE(woken[1]);
}

} // namespace
