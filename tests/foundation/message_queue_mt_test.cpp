#include "foundation/error.h"
#include "foundation/message_queue.h"
#include "foundation/thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace {

// Records its id in the receiver's order list when executed; may fail.
class step_msg : public message
{
public:
	step_msg(std::vector<int>* order, int id, bool fail = false) : order(order), id(id), fail(fail) {}
	void eval() const override
	{
		if (order)
			order->push_back(id);
		if (fail)
			throw error("no torpedo loaded");
	}

private:
	std::vector<int>* order;
	int id;
	bool fail;
};

// Fails with something that is not a std::exception.
class odd_msg : public message
{
public:
	void eval() const override { throw 42; }
};

std::unique_ptr<message> step(std::vector<int>* order, int id, bool fail = false)
{
	return std::make_unique<step_msg>(order, id, fail);
}

// The receiving side as the music player runs it: serve the queue until asked to stop.
class receiver : public thread
{
public:
	explicit receiver(message_queue& q) : thread("receiver"), q(q) {}
	void request_abort() override
	{
		thread::request_abort();
		q.wakeup_receiver();
	}

protected:
	void loop() override { q.process_messages(true); }

private:
	message_queue& q;
};

void wait_for_queued(const message_queue& q, std::size_t n)
{
	while (q.size() < n)
		thread::sleep(1);
}

TEST(message_queue, a_sender_that_does_not_wait_gets_true_even_when_the_request_fails)
{
	message_queue q;
	std::vector<int> order;
	EXPECT_TRUE(q.send(step(&order, 1, true), false));
	EXPECT_TRUE(q.send(step(&order, 2), false));
	q.process_messages(false);
	EXPECT_EQ((std::vector<int>{1, 2}), order);
	EXPECT_EQ(0u, q.size());
}

TEST(message_queue, a_waiting_sender_gets_the_result_of_its_request_in_sending_order)
{
	message_queue q;
	std::vector<int> order;  // touched by the receiver only while the main thread waits
	thread::auto_ptr<receiver> r(new receiver(q));
	r->start();
	EXPECT_TRUE(q.send(step(&order, 1), false));
	EXPECT_TRUE(q.send(step(&order, 2), false));
	EXPECT_TRUE(q.send(step(&order, 3), true));
	EXPECT_FALSE(q.send(step(&order, 4, true), true));
	EXPECT_TRUE(q.send(step(&order, 5), true));
	EXPECT_EQ((std::vector<int>{1, 2, 3, 4, 5}), order);
	r.reset();  // an idle receiver is woken by the abort request and ends
}

TEST(message_queue, two_waiting_senders_each_get_their_own_result)
{
	message_queue q;
	std::atomic<int> result_ok{-1}, result_failed{-1};
	std::thread a([&] { result_ok = q.send(step(nullptr, 1), true); });
	std::thread b([&] { result_failed = q.send(step(nullptr, 2, true), true); });
	// Both senders have queued and are waiting once the receiver holds both messages.
	std::vector<message*> batch;
	while (batch.size() < 2) {
		for (message* m : q.receive(true))
			batch.push_back(m);
	}
	for (message* m : batch)
		m->evaluate();
	// Answer in the opposite order of arrival: each sender must pick out its own.
	q.acknowledge(batch[1]);
	q.acknowledge(batch[0]);
	a.join();
	b.join();
	EXPECT_EQ(1, result_ok);
	EXPECT_EQ(0, result_failed);
}

TEST(message_queue, receive_returns_at_once_when_empty_without_wait_or_after_a_wakeup)
{
	message_queue q;
	EXPECT_TRUE(q.receive(false).empty());
	q.wakeup_receiver();
	EXPECT_TRUE(q.receive(true).empty());

	// The wake-up was used up: the next receive(true) waits for the message.
	std::thread late([&] {
		thread::sleep(30);
		q.send(step(nullptr, 1), false);
	});
	std::list<message*> got = q.receive(true);
	late.join();
	ASSERT_EQ(1u, got.size());
	q.acknowledge(got.front());

	// A wake-up given while messages are queued is cleared with them.
	q.send(step(nullptr, 2), false);
	q.wakeup_receiver();
	got = q.receive(true);
	ASSERT_EQ(1u, got.size());
	q.acknowledge(got.front());
	std::thread later([&] {
		thread::sleep(30);
		q.send(step(nullptr, 3), false);
	});
	got = q.receive(true);
	later.join();
	ASSERT_EQ(1u, got.size());
	q.acknowledge(got.front());
}

TEST(message_queue, destroying_the_queue_answers_a_waiting_sender_with_false)
{
	auto q = std::make_unique<message_queue>();
	std::vector<int> order;
	std::atomic<int> result{-1};
	q->send(step(&order, 1), false);  // nobody waits for this one: just deleted
	std::thread sender([&] { result = q->send(step(&order, 2), true); });
	wait_for_queued(*q, 2);
	q.reset();
	sender.join();
	EXPECT_EQ(0, result);
	EXPECT_TRUE(order.empty());
}

TEST(message_queue, send_and_acknowledge_need_a_message)
{
	message_queue q;
	try {
		q.acknowledge(nullptr);
		ADD_FAILURE() << "acknowledge(nullptr) succeeded";
	} catch (const error& e) {
		EXPECT_STREQ("Ovix error: acknowledge without message called", e.what());
	}
	// A null request is refused before anything is queued, so no waiting sender can hang.
	try {
		q.send(nullptr, true);
		ADD_FAILURE() << "send(nullptr) succeeded";
	} catch (const error& e) {
		EXPECT_STREQ("Ovix error: send without message called", e.what());
	}
	EXPECT_EQ(0u, q.size());
}

TEST(message_queue, a_foreign_exception_in_a_request_still_answers_the_whole_batch)
{
	message_queue q;
	std::atomic<int> first{-1}, second{-1};
	std::thread a([&] { first = q.send(std::make_unique<odd_msg>(), true); });
	wait_for_queued(q, 1);
	std::thread b([&] { second = q.send(step(nullptr, 2), true); });
	wait_for_queued(q, 2);
	EXPECT_THROW(q.process_messages(false), int);
	a.join();
	b.join();
	EXPECT_EQ(0, first);
	EXPECT_EQ(0, second);
}

} // namespace
