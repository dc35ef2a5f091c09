// A thin layer over the host's file system: listing a folder, creating one, and testing
// whether a path is a folder or a readable file.
#pragma once

#include <dirent.h>

#include <string>

/// Lists the names in one folder, "." and ".." included, in the host's order.
class directory
{
public:
	/// Starts listing `path`, which ends with a path separator. Throws `error`
	/// "Can't open directory " + path when the folder can't be listed.
	explicit directory(const std::string& path);
	~directory();

	directory(const directory&) = delete;
	directory& operator=(const directory&) = delete;

	/// The next entry's name (no path); the empty string when none is left, on every call.
	std::string read();

private:
	DIR* handle;
	std::string current;	// the entry fetched ahead for the first read()
	bool first = true;
};

/// The host's path separator.
#ifdef _WIN32
inline constexpr char path_separator = '\\';
#else
inline constexpr char path_separator = '/';
#endif

/// Creates the folder `path` (not its parents); false when it fails or already exists.
bool make_dir(const std::string& path);
/// True when `path` exists and is a folder.
bool is_directory(const std::string& path);
/// True when `path` is a file that can be opened for reading (false for a folder).
bool is_file(const std::string& path);
/// The current working folder followed by the host's path separator.
std::string get_current_directory();
