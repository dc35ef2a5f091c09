// A thin layer over the host's file system: listing a folder, creating one, and testing
// whether a path is a folder or a readable file.
#pragma once

#include <dirent.h>

#include <cstdio>
#include <functional>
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

/// Writes the file `path` through `write` (opened with fopen `mode`) so that a failure keeps
/// what it held before: a regular file, or a new one, is written beside itself and renamed
/// over the old one only when complete, keeping the old one's permissions; through a link
/// the file it names is replaced and the link stays; anything else (a device, a pipe) is
/// written in place. False when the file cannot be opened, `write` returns false, flushing
/// or closing fails (a full disk) or the rename fails; nothing is left beside the file then.
bool write_file_replacing(const std::string& path, const char* mode, const std::function<bool(std::FILE*)>& write);
