// What every fuzz target shares: the input as a file in a private folder (most readers take a
// file name), the check that a refused input was refused the way every reader promises, and a
// clean log after each input.
#pragma once

#include "foundation/error.h"
#include "foundation/log.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace fuzz {

/// A folder of this process's own, removed at exit; ends with '/'.
inline const std::string& scratch_dir()
{
	struct folder
	{
		std::string path;
		folder()
		{
			// Every input is written once: in memory it costs a tenth of what the disk takes.
			std::error_code ec;
			const std::filesystem::path base = std::filesystem::is_directory("/dev/shm", ec)
								   ? std::filesystem::path("/dev/shm")
								   : std::filesystem::temp_directory_path();
			std::string pattern = (base / "kelvane_fuzz_XXXXXX").string();
			if (!mkdtemp(pattern.data()))
				std::abort();
			path = pattern + "/";
		}
		~folder()
		{
			std::error_code ec;
			std::filesystem::remove_all(path, ec);
		}
	};
	static const folder f;
	return f.path;
}

/// Writes the bytes as scratch_dir() + name (folders made as needed); returns the path.
inline std::string write_file(const std::string& name, const void* data, std::size_t size)
{
	const std::filesystem::path p = scratch_dir() + name;
	std::filesystem::create_directories(p.parent_path());
	std::ofstream f(p, std::ios::binary | std::ios::trunc);
	f.write(static_cast<const char*>(data), std::streamsize(size));
	if (!f)
		std::abort();
	return p.string();
}

inline std::string write_file(const std::string& name, const std::string& content)
{
	return write_file(name, content.data(), content.size());
}

/// A refusal must name the file it refuses: stop the run (a finding) when it does not.
inline void require_named(const error& e, const std::string& filename)
{
	const std::string what = e.what();
	if (what.find(filename) == std::string::npos) {
		std::fprintf(stderr, "refusal without the file name %s: %s\n", filename.c_str(), what.c_str());
		std::abort();
	}
}

/// Forgets what the input wrote to the log, so that a long run keeps a constant size.
inline void drop_log()
{
	singleton<class log>::destroy_instance();
}

} // namespace fuzz
