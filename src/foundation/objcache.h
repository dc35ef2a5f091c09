// A cache of objects loaded from files and shared by name (models, images, textures, fonts,
// description texts). The first request for a name loads the object from the cache's base
// directory; later requests share it and count references; releasing the last reference
// deletes it. The cache takes no lock: it is used on the main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>

template <class T>
class objcachet
{
public:
	/// Holds one reference for the lifetime of its owner.
	class reference
	{
	public:
		/// Takes a reference of `name` (null for an empty name); passes on T's load failure.
		reference(objcachet& cache_, const std::string& name)
			: cache(&cache_), object(cache_.ref(name))
		{
		}
		~reference() { cache->unref(object); }

		reference(const reference&) = delete;
		reference& operator=(const reference&) = delete;

		T* get() const { return object; }
		T* operator->() const { return object; }
		T& operator*() const { return *object; }

	private:
		objcachet* cache;
		T* object;
	};

	/// `basedir` is put in front of every name when an object is loaded; it ends in a slash.
	explicit objcachet(const std::string& basedir_) : basedir(basedir_) {}

	/// Deletes every object, whatever its count; references held elsewhere dangle afterwards.
	~objcachet()
	{
		for (auto& e : entries)
			delete e.second.second;
		entries.clear();
	}

	objcachet(const objcachet&) = delete;
	objcachet& operator=(const objcachet&) = delete;

	/// The object of `name`, loaded as T(basedir + name) on first use; null for an empty
	/// name. When T's constructor throws, nothing is added and the exception passes on.
	T* ref(const std::string& name)
	{
		if (name.empty())
			return nullptr;
		auto it = entries.find(name);
		if (it != entries.end()) {
			++it->second.first;
			return it->second.second;
		}
		T* obj = new T(basedir + name);
		try {
			entries.emplace(name, std::make_pair(std::uint32_t(1), obj));
		} catch (...) {
			delete obj;
			throw;
		}
		return obj;
	}

	/// Offers an object built by the caller under `name`: without an entry of that name the
	/// cache takes it with one reference; with one, the cached object gets one more
	/// reference and the offered one is dropped. Returns the object to use (null for an empty
	/// name or no object).
	T* adopt(const std::string& name, std::unique_ptr<T> obj)
	{
		if (name.empty() || !obj)
			return nullptr;
		auto it = entries.find(name);
		if (it != entries.end()) {
			++it->second.first;
			return it->second.second;
		}
		entries.emplace(name, std::make_pair(std::uint32_t(1), obj.get()));
		return obj.release();
	}

	/// Releases one reference of `name`; the last one deletes the object. Names the cache
	/// doesn't hold are ignored.
	void unref(const std::string& name)
	{
		if (name.empty())
			return;
		auto it = entries.find(name);
		if (it != entries.end())
			release(it);
	}

	/// Releases one reference of the first entry (in name order) that holds `obj`.
	void unref(T* obj)
	{
		if (!obj)
			return;
		for (auto it = entries.begin(); it != entries.end(); ++it) {
			if (it->second.second == obj) {
				release(it);
				return;
			}
		}
	}

	/// The reference count of `name` (0 when there is no entry).
	std::uint32_t count(const std::string& name) const
	{
		auto it = entries.find(name);
		return it == entries.end() ? 0 : it->second.first;
	}
	std::size_t size() const { return entries.size(); }
	const std::string& get_basedir() const { return basedir; }

private:
	using entry_map = std::map<std::string, std::pair<std::uint32_t, T*>>;

	void release(typename entry_map::iterator it)
	{
		if (it->second.first == 0)
			return;
		if (--it->second.first == 0) {
			T* obj = it->second.second;
			entries.erase(it);
			delete obj;
		}
	}

	entry_map entries;
	std::string basedir;
};
