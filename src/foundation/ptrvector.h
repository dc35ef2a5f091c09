// A vector that owns the objects its pointers point to. Slots may be null. Elements are
// destroyed from the first slot to the last.
#pragma once

#include <cstddef>
#include <vector>

template <class T>
class ptrvector
{
public:
	using iterator = typename std::vector<T*>::iterator;
	using const_iterator = typename std::vector<T*>::const_iterator;

	ptrvector() = default;
	/// n slots, all null.
	explicit ptrvector(std::size_t n) : data(n, nullptr) {}
	~ptrvector() { clear(); }
	ptrvector(const ptrvector&) = delete;
	ptrvector& operator=(const ptrvector&) = delete;

	/// Appends p and owns it; when the vector cannot grow, p is deleted before the failure
	/// passes on, so the object is never lost.
	void push_back(T* p)
	{
		try {
			data.push_back(p);
		} catch (...) {
			delete p;
			throw;
		}
	}

	/// Deletes the element in slot i (when not null) and stores p (which may be null).
	/// Storing the element that the slot already holds changes nothing.
	void reset(std::size_t i, T* p = nullptr)
	{
		T* old = data[i];
		if (old == p)
			return;
		data[i] = p;
		delete old;
	}

	/// Growing adds null slots; shrinking deletes the elements of the slots it removes.
	void resize(std::size_t n)
	{
		for (std::size_t i = n; i < data.size(); ++i) {
			delete data[i];
			data[i] = nullptr;
		}
		data.resize(n, nullptr);
	}

	std::size_t size() const { return data.size(); }
	bool empty() const { return data.empty(); }
	T* operator[](std::size_t i) const { return data[i]; }
	T* at(std::size_t i) const { return data.at(i); }
	T* front() const { return data.front(); }
	T* back() const { return data.back(); }

	iterator begin() { return data.begin(); }
	iterator end() { return data.end(); }
	const_iterator begin() const { return data.begin(); }
	const_iterator end() const { return data.end(); }

	/// Moves the non-null pointers to the front, keeping their order, and drops the rest.
	void compact()
	{
		std::size_t j = 0;
		for (std::size_t i = 0; i < data.size(); ++i) {
			if (data[i]) {
				T* p = data[i];
				data[i] = nullptr;
				data[j++] = p;
			}
		}
		data.resize(j);
	}

	/// Deletes every element, first to last, and empties the vector.
	void clear()
	{
		for (T*& p : data) {
			delete p;
			p = nullptr;
		}
		data.clear();
	}

private:
	std::vector<T*> data;
};
