#include "foundation/message_queue.h"

#include "foundation/error.h"
#include "foundation/thread.h"

#include <algorithm>
#include <exception>

void message::evaluate() const
{
	result = false;
	try {
		eval();
		result = true;
	} catch (const std::exception&) {
		// A failed request is answered with false; it is not a failure of the queue.
	}
}

message_queue::message_queue() = default;

message_queue::~message_queue()
{
	try {
		mutex_lock lock(mtx);
		for (message* msg : queue) {
			if (msg->answer_wanted) {
				msg->result = false;
				answered.push_back(msg);
			} else {
				delete msg;
			}
		}
		queue.clear();
		sender_cond.signal();
		bool empty = answered.empty();
		lock.unlock();
		// Each waiting sender removes its own entry when it wakes.
		while (!empty) {
			thread::sleep(10);
			mutex_lock look(mtx);
			empty = answered.empty();
			look.unlock();
		}
	} catch (...) {
		// A failing lock leaves no safe way to hand the answers over; nothing may leave a
		// destructor.
	}
}

bool message_queue::send(std::unique_ptr<message> msg, bool wait)
{
	if (!msg)
		throw error("send without message called");
	msg->answer_wanted = wait;
	msg->result = false;
	mutex_lock lock(mtx);
	const bool was_empty = queue.empty();
	message* mine = msg.get();
	queue.push_back(mine);
	msg.release();
	// The receiver takes the whole queue at once, so it can only be waiting when it was empty.
	if (was_empty)
		receiver_cond.signal();
	if (!wait) {
		lock.unlock();
		return true;
	}
	while (true) {
		sender_cond.wait(mtx);
		auto it = std::find(answered.begin(), answered.end(), mine);
		if (it != answered.end()) {
			const bool result = mine->result;
			answered.erase(it);
			delete mine;
			lock.unlock();
			return result;
		}
	}
}

std::list<message*> message_queue::receive(bool wait)
{
	std::list<message*> result;
	mutex_lock lock(mtx);
	if (queue.empty() && wait && !wakeup)
		receiver_cond.wait(mtx);
	wakeup = false;
	result.swap(queue);
	lock.unlock();
	return result;
}

void message_queue::acknowledge(message* msg)
{
	if (!msg)
		throw error("acknowledge without message called");
	mutex_lock lock(mtx);
	if (msg->answer_wanted) {
		answered.push_back(msg);
		sender_cond.signal();
	} else {
		delete msg;
	}
	lock.unlock();
}

void message_queue::process_messages(bool wait)
{
	std::list<message*> batch = receive(wait);
	while (!batch.empty()) {
		message* msg = batch.front();
		batch.pop_front();
		try {
			msg->evaluate();
		} catch (...) {
			// Something that is not a std::exception ends the receiver's loop. Answer this
			// message and the rest of the batch with false first, so no sender waits forever.
			acknowledge(msg);
			for (message* rest : batch)
				acknowledge(rest);
			throw;
		}
		acknowledge(msg);
	}
}

void message_queue::wakeup_receiver()
{
	mutex_lock lock(mtx);
	wakeup = true;
	receiver_cond.signal();
	lock.unlock();
}

std::size_t message_queue::size() const
{
	mutex_lock lock(mtx);
	const std::size_t n = queue.size();
	lock.unlock();
	return n;
}
