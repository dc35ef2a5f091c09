// The process-wide instance of a class, reached through singleton<T>::instance(). Used as a
// base class or on its own; it has no fields. No operation takes a lock: an instance must not
// be created on two threads at once.
#pragma once

template <class T>
class singleton
{
public:
	/// The instance, created with T's default constructor on first use. When the constructor
	/// throws, nothing is stored and the next call tries again.
	static T& instance()
	{
		T*& p = instance_ptr();
		if (!p)
			p = new T();
		return *p;
	}

	/// The stored pointer itself (null when there is no instance).
	static T*& instance_ptr()
	{
		static T* ptr = nullptr;
		return ptr;
	}

	/// Installs an instance built with arguments, deleting the current one first.
	/// Installing the instance that is already there changes nothing (deleting it first would
	/// leave the singleton pointing at a dead object).
	static void create_instance(T* p)
	{
		T*& cur = instance_ptr();
		if (p == cur)
			return;
		T* old = cur;
		cur = nullptr;
		delete old;
		cur = p;
	}

	/// Deletes the instance, if any, and leaves the singleton empty.
	static void destroy_instance() { create_instance(nullptr); }

	/// Hands the instance over to the caller without deleting it (null when empty).
	static T* release_instance()
	{
		T*& cur = instance_ptr();
		T* p = cur;
		cur = nullptr;
		return p;
	}

protected:
	singleton() = default;
	~singleton() = default;
};
