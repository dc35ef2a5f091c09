#include "foundation/filehelper.h"

#include "foundation/error.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

namespace {
// The name of the next entry, or "" when the listing is over (an error of the host ends it too).
std::string next_entry(DIR* handle)
{
	errno = 0;
	const dirent* entry = readdir(handle);
	return entry ? std::string(entry->d_name) : std::string();
}
}

directory::directory(const std::string& path)
	: handle(opendir(path.c_str()))
{
	if (!handle)
		throw error("Can't open directory " + path);
	current = next_entry(handle);
}

directory::~directory()
{
	closedir(handle);
}

std::string directory::read()
{
	if (first) {
		first = false;
		return current;
	}
	// Once the listing has ended, stay at the end rather than asking the host again.
	if (current.empty())
		return current;
	current = next_entry(handle);
	return current;
}

bool make_dir(const std::string& path)
{
	return mkdir(path.c_str(), 0777) == 0;
}

bool is_directory(const std::string& path)
{
	struct stat st;
	return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool is_file(const std::string& path)
{
	// The host lets a folder be opened for reading, so rule folders out first.
	if (is_directory(path))
		return false;
	// Without O_NONBLOCK, opening a named pipe that nobody writes to would wait for ever.
	const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
	if (fd < 0)
		return false;
	::close(fd);
	return true;
}

std::string get_current_directory()
{
	std::vector<char> buf(256, 0);
	while (!getcwd(buf.data(), buf.size())) {
		if (errno != ERANGE)
			throw error(std::string("can't read the current directory: ") + std::strerror(errno));
		buf.assign(buf.size() * 2, 0);
	}
	return std::string(buf.data()) + path_separator;
}

bool write_file_replacing(const std::string& path, const char* mode, const std::function<bool(std::FILE*)>& write)
{
	// Every step is checked: a failing fclose is how a full disk shows when the writes
	// only filled the buffer.
	std::error_code ec;
	const auto st = std::filesystem::status(path, ec);
	const bool in_place = !ec && std::filesystem::exists(st) && !std::filesystem::is_regular_file(st);
	std::string real = path;
	if (!in_place && std::filesystem::is_symlink(std::filesystem::symlink_status(path, ec)))
		if (const auto c = std::filesystem::canonical(path, ec); !ec)
			real = c.string();
	const std::string target = in_place ? path : real + ".saving";
	const auto fail = [&] {
		if (!in_place)
			std::filesystem::remove(target, ec);
		return false;
	};
	std::FILE* f = std::fopen(target.c_str(), mode);
	if (!f)
		return fail();
	bool ok = write(f);
	ok = (std::fflush(f) == 0) && ok;
	ok = (std::fclose(f) == 0) && ok;
	if (!ok)
		return fail();
	if (!in_place) {
		if (std::filesystem::exists(st))
			std::filesystem::permissions(target, st.permissions(), ec);
		std::filesystem::rename(target, real, ec);
		if (ec)
			return fail();
	}
	return true;
}
