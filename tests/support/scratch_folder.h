// A fresh temporary folder for one test, removed with everything in it afterwards.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

class scratch_folder
{
public:
	scratch_folder()
	{
		std::string pattern = (std::filesystem::temp_directory_path() / "kelvane_XXXXXX").string();
		if (!mkdtemp(pattern.data()))
			throw std::runtime_error("can't create a temporary folder");
		root = pattern;
	}
	~scratch_folder()
	{
		std::error_code ec;
		std::filesystem::remove_all(root, ec);
	}
	scratch_folder(const scratch_folder&) = delete;
	scratch_folder& operator=(const scratch_folder&) = delete;

	/// The folder's path with a trailing slash.
	std::string dir() const { return root.string() + "/"; }

	/// Writes `content` as the file `name` (folders created as needed); returns its path.
	std::string write(const std::string& name, const std::string& content) const
	{
		std::filesystem::path p = root / name;
		std::filesystem::create_directories(p.parent_path());
		std::ofstream f(p, std::ios::binary);
		f << content;
		return p.string();
	}

	/// The path of `name` inside the folder (nothing is created).
	std::string path(const std::string& name) const { return (root / name).string(); }

	/// Writes `content` as the file at `path`, replacing it.
	static void store(const std::string& path, const std::string& content)
	{
		std::ofstream(path, std::ios::binary) << content;
	}

	/// The whole content of the file at `path` ("" when it can't be read).
	static std::string read(const std::string& path)
	{
		std::ifstream f(path, std::ios::binary);
		return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
	}

private:
	std::filesystem::path root;
};
