// Hands requests from any thread to one receiving thread, which executes them in the order
// of sending. A sender chooses per request whether to wait for the result.
#pragma once

#include "foundation/condvar.h"
#include "foundation/mutex.h"

#include <cstddef>
#include <list>
#include <memory>

/// One request; eval() does its work on the receiving thread.
class message
{
public:
	virtual void eval() const = 0;
	virtual ~message() = default;

	/// Runs eval(): the result is true only when it completed. A std::exception is dropped
	/// (result false); anything else passes on.
	void evaluate() const;
	bool get_result() const { return result; }

private:
	friend class message_queue;
	// Both changed by the queue under its mutex; the result also by the const evaluate().
	mutable bool answer_wanted = false;
	mutable bool result = false;
};

class message_queue
{
public:
	message_queue();
	/// Answers (false) or deletes what is still queued and returns only after every waiting
	/// sender has collected its answer.
	~message_queue();
	message_queue(const message_queue&) = delete;
	message_queue& operator=(const message_queue&) = delete;

	/// Queues msg (not null) and takes it over. Without wait: true at once. With wait: blocks
	/// until the receiver has executed it and returns whether eval() completed.
	bool send(std::unique_ptr<message> msg, bool wait = true);

	/// Takes everything queued, oldest first; the caller owns the messages until it
	/// acknowledges them. On an empty queue with wait set, waits once for a message or a
	/// wake-up; an empty result is a wake-up without work.
	std::list<message*> receive(bool wait);

	/// The receiver's report that msg was executed: its waiting sender is answered, or it is
	/// deleted when nobody waits. Throws error for a null pointer.
	void acknowledge(message* msg);

	/// The receiver's whole step: receive, then evaluate and acknowledge each in order.
	void process_messages(bool wait);

	/// Makes a receiver waiting in receive(true) return; kept pending when it is not waiting.
	void wakeup_receiver();

	/// The number of messages sent and not yet received.
	std::size_t size() const;

private:
	std::list<message*> queue;          // owned
	mutable mutex mtx;                  // guards every field and the flags of queued messages
	condvar receiver_cond;
	condvar sender_cond;
	bool wakeup = false;
	std::list<message*> answered;       // executed, owned until their senders collect them
};
