/*
 * Tests the life cycle of worker threads built on the thread base class. start runs init and
 * throws if init fails; loop then repeats until an abort is requested, and deinit follows.
 * destruct requests an abort if one is still needed, joins, deletes the worker and throws any
 * failure it recorded; thread::auto_ptr does the same on reset and on destruction. Workers are
 * made with new and are deleted by that ending, so a probe that outlives them records what ran.
 */
#include "foundation/error.h"
#include "foundation/log.h"
#include "foundation/thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>

namespace {

// What a worker did, readable after it is gone.
struct probe
{
	// Atomic, because the worker thread counts while the test thread reads.
	std::atomic<int> inits{0}, loops{0}, deinits{0}, aborts{0}, deleted{0};
	std::atomic<bool> fail_now{false};  // the loop or deinit fails only once this is set
	std::string name_in_loop;           // written by the worker, read after the join
};

enum class failure { none, init_error, init_unknown, loop_error, deinit_error };

// Counts each overridden step in its probe, then either fails or behaves as the chosen failure
// kind asks.
class test_worker : public thread
{
public:
	test_worker(probe& p, failure f = failure::none, bool one_shot = false)
		: thread("testwork"), p(p), f(f), one_shot(one_shot)
	{
	}

	void request_abort() override
	{
		++p.aborts;
		thread::request_abort();
	}

protected:
	// Protected, so a worker cannot live on the stack and must be ended through destruct() or
	// thread::auto_ptr.
	~test_worker() override { ++p.deleted; }

	void init() override
	{
		++p.inits;
		if (f == failure::init_error)
			throw error("no periscope");
		// A non-std exception, which start and destruct report as "UNKNOWN".
		if (f == failure::init_unknown)
			throw 42;
	}

	void loop() override
	{
		// The post-increment tests the old count, so the log name is taken only in the first pass.
		if (p.loops++ == 0)
			p.name_in_loop = log::instance().get_thread_name();
		// Failing only once fail_now is set lets start succeed first.
		if (f == failure::loop_error && p.fail_now)
			throw error("loop broke");
		// A one-shot worker asks for its own end after its first pass.
		if (one_shot)
			request_abort();
		else
			thread::sleep(1);
	}

	void deinit() override
	{
		++p.deinits;
		if (f == failure::deinit_error)
			throw std::runtime_error("deinit broke");
	}

private:
	probe& p;
	failure f;
	bool one_shot;
};

// Waits until the worker has left its loop, without ending it.
void wait_until_stopped(thread& t)
{
	while (t.is_running())
		thread::sleep(1);
}

// destruct also deletes the worker, so t must not be used afterwards.
std::string destruct_failure(thread* t)
{
	try {
		t->destruct();
	} catch (const error& e) {
		return e.what();
	}
	return "no failure";
}

// The text of the error that start() refuses with, or "started" when it does not.
std::string start_refusal(thread* t)
{
	try {
		t->start();
	} catch (const error& e) {
		return e.what();
	}
	return "started";
}

TEST(thread, a_refused_init_is_reported_by_start_and_again_by_destruct)
{
	const struct
	{
		failure f;
		std::string text;
	} cases[] = {
		{failure::init_error, "Ovix error: no periscope"},
		{failure::init_unknown, "UNKNOWN"},
	};
	for (const auto& c : cases) {
		probe p;
		test_worker* w = new test_worker(p, c.f);
		try {
			w->start();
			ADD_FAILURE() << "start() succeeded";
		} catch (const error& e) {
			// This handler comes first, so a start failure thrown as error lands here as a test
			// failure instead of in the next handler.
			ADD_FAILURE() << "a start failure must be a plain std::runtime_error: " << e.what();
		} catch (const std::runtime_error& e) {
			EXPECT_EQ("thread start failed: " + c.text, e.what());
		}
		// The init failure is kept and thrown again, with another prefix, when the worker is
		// ended; loop and deinit never ran.
		EXPECT_EQ("Ovix error: thread aborted with error: " + c.text, destruct_failure(w));
		EXPECT_EQ(1, p.deleted);
		EXPECT_EQ(0, p.loops);
		EXPECT_EQ(0, p.deinits);
	}
}

TEST(thread, start_twice_is_refused_and_leaves_the_worker_running)
{
	probe p;
	test_worker* w = new test_worker(p);
	w->start();
	EXPECT_EQ("Ovix error: thread already started, but start() called again", start_refusal(w));
	EXPECT_TRUE(w->is_running());
	// A running worker has a non-zero id, while one that never started keeps 0.
	EXPECT_NE(0u, w->get_id());
	const int loops = p.loops;
	// Waits for one further pass, so the loop has surely run and recorded its name before the
	// worker is ended.
	while (p.loops == loops)
		thread::sleep(1);
	EXPECT_EQ("no failure", destruct_failure(w));
	// destruct requested the abort exactly once.
	EXPECT_EQ(1, p.aborts);
	EXPECT_EQ(1, p.deinits);
	EXPECT_EQ(1, p.deleted);
	EXPECT_EQ("testwork", p.name_in_loop);
}

TEST(thread, an_abort_before_start_refuses_the_start_and_destruct_just_deletes)
{
	probe p;
	test_worker* w = new test_worker(p);
	w->request_abort();
	// Because an abort was already requested, start refuses and init never runs.
	EXPECT_EQ("Ovix error: thread abort requested, but start() called", start_refusal(w));
	EXPECT_EQ(0u, w->get_id());
	EXPECT_EQ("no failure", destruct_failure(w));
	EXPECT_EQ(0, p.inits);
	EXPECT_EQ(1, p.deleted);

	probe never;
	(new test_worker(never))->destruct();
	EXPECT_EQ(1, never.deleted);
	// A worker that never started is deleted without an abort request.
	EXPECT_EQ(0, never.aborts);
}

TEST(thread, a_failing_loop_or_deinit_is_reported_when_the_worker_is_ended)
{
	const struct
	{
		failure f;
		std::string text;
		int deinits;
	} cases[] = {
		{failure::loop_error, "Ovix error: loop broke", 0},
		{failure::deinit_error, "deinit broke", 1},
	};
	for (const auto& c : cases) {
		probe p;
		test_worker* w = new test_worker(p, c.f);
		w->start();
		// Set after start, so init and the early passes succeed.
		p.fail_now = true;
		if (c.f == failure::deinit_error)
			w->request_abort();
		wait_until_stopped(*w);
		EXPECT_EQ("Ovix error: thread aborted with error: " + c.text, destruct_failure(w));
		// A loop failure ends the thread without deinit.
		EXPECT_EQ(c.deinits, p.deinits);
		EXPECT_EQ(1, p.deleted);
	}
}

TEST(thread, a_finished_one_shot_worker_ends_without_another_abort)
{
	probe p;
	test_worker* w = new test_worker(p, failure::none, true);
	w->start();
	wait_until_stopped(*w);
	EXPECT_EQ(1, p.aborts);
	EXPECT_EQ("no failure", destruct_failure(w));
	// The worker's own abort suffices; destruct adds none.
	EXPECT_EQ(1, p.aborts);
	EXPECT_EQ(1, p.loops);
	EXPECT_EQ(1, p.deinits);
}

TEST(thread, the_starting_thread_keeps_its_main_name_in_the_log)
{
	probe p;
	test_worker* w = new test_worker(p, failure::none, true);
	w->start();
	wait_until_stopped(*w);
	w->destruct();
	EXPECT_EQ("testwork", p.name_in_loop);
	// The log names each thread apart, so the worker's name does not replace that of the thread
	// that started it.
	EXPECT_STREQ("__main__", log::instance().get_thread_name());
}

TEST(thread_auto_ptr, reset_ends_the_worker_and_passes_its_failure_on)
{
	probe p;
	thread::auto_ptr<test_worker> w(new test_worker(p, failure::loop_error));
	w->start();
	p.fail_now = true;
	wait_until_stopped(*w);
	// reset throws the worker's failure, but the pointer is empty and the worker deleted
	// regardless.
	EXPECT_THROW(w.reset(), error);
	EXPECT_FALSE(w);
	EXPECT_EQ(1, p.deleted);

	probe q;
	w.reset(new test_worker(q));
	w->start();
	// Resetting a running worker requests its abort before deleting it.
	w.reset();
	EXPECT_EQ(1, q.aborts);
	EXPECT_EQ(1, q.deleted);
}

TEST(thread_auto_ptr, its_destructor_throws_the_failure_unless_another_exception_unwinds)
{
	probe p;
	EXPECT_THROW(
		{
			thread::auto_ptr<test_worker> w(new test_worker(p, failure::loop_error));
			w->start();
			p.fail_now = true;
			wait_until_stopped(*w);
		},
		error);
	EXPECT_EQ(1, p.deleted);

	// While another exception unwinds, the worker's failure goes to the log instead.
	probe q;
	try {
		thread::auto_ptr<test_worker> w(new test_worker(q, failure::loop_error));
		w->start();
		q.fail_now = true;
		wait_until_stopped(*w);
		// While this exception unwinds, the auto_ptr destructor must not throw, so the worker's
		// failure goes only to the log.
		throw std::logic_error("owner failed");
	} catch (const std::logic_error& e) {
		EXPECT_STREQ("owner failed", e.what());
	}
	EXPECT_EQ(1, q.deleted);
	const std::string last = log::instance().get_last_n_lines(1);
	EXPECT_NE(std::string::npos,
	          last.find("> worker failure dropped while unwinding: Ovix error: thread aborted with error: "
	                    "Ovix error: loop broke\n"))
		<< last;
}

} // namespace
