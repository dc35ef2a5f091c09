// A list that owns the objects its pointers point to. Elements are destroyed from the
// first to the last.
#pragma once

#include <cstddef>
#include <list>

template <class T>
class ptrlist
{
public:
	using iterator = typename std::list<T*>::iterator;
	using const_iterator = typename std::list<T*>::const_iterator;

	ptrlist() = default;
	~ptrlist() { clear(); }
	ptrlist(const ptrlist&) = delete;
	ptrlist& operator=(const ptrlist&) = delete;

	/// Appends p and owns it; p is deleted when the list cannot grow.
	void push_back(T* p)
	{
		try {
			data.push_back(p);
		} catch (...) {
			delete p;
			throw;
		}
	}
	void push_front(T* p)
	{
		try {
			data.push_front(p);
		} catch (...) {
			delete p;
			throw;
		}
	}

	std::size_t size() const { return data.size(); }
	bool empty() const { return data.empty(); }
	T* front() const { return data.front(); }
	T* back() const { return data.back(); }

	iterator begin() { return data.begin(); }
	iterator end() { return data.end(); }
	const_iterator begin() const { return data.begin(); }
	const_iterator end() const { return data.end(); }

	/// Deletes the element at it and removes its node; returns the next position.
	iterator erase(iterator it)
	{
		T* p = *it;
		it = data.erase(it);
		delete p;
		return it;
	}

	/// Deletes the first element and removes its node.
	void pop_front() { erase(data.begin()); }

	/// Deletes the elements first to last and empties the list.
	void clear()
	{
		while (!data.empty()) {
			T* p = data.front();
			data.pop_front();
			delete p;
		}
	}

private:
	std::list<T*> data;
};
