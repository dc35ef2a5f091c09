/*
 * Holds the data directory in a function-local static and builds the object index: the constructor
 * scans five kind folders below "objects/" recursively, recording each ".data" file's folder in
 * rel_paths and its name in that kind's list; the getters join the data directory, that folder and
 * the name.
 */
#include "foundation/datadirs.h"

#include "foundation/error.h"
#include "foundation/filehelper.h"

#include <algorithm>

namespace {
// Folders below the data directory that the object scan enters at most, "objects/" included.
constexpr long max_folder_depth = 32;

// Function-local so that it is ready whenever another static object asks for it.
std::string& global_datadir()
{
	static std::string dir = "./data/";
	return dir;
}
}

const std::string& get_data_dir()
{
	return global_datadir();
}

void set_data_dir(const std::string& dir)
{
	global_datadir() = dir;
}

std::string get_sound_dir()
{
	return get_data_dir() + "sounds/";
}

std::string get_texture_dir()
{
	return get_data_dir() + "textures/";
}

data_file_handler::data_file_handler()
{
	struct kind {
		const char* folder;
		std::list<std::string>& list;
	};
	const kind kinds[] = {
		{"airplanes/", airplanes}, {"ships/", ships}, {"submarines/", submarines},
		{"torpedoes/", torpedoes}, {"props/", props},
	};
	for (const kind& k : kinds) {
		std::string path = std::string("objects/") + k.folder;
		// A missing kind folder throws before the remaining kinds are scanned.
		if (!is_directory(get_data_dir() + path))
			throw error("Can't open directory " + get_data_dir() + path
				+ " (the object index needs this folder in the data directory)");
		parse_for_data_files(path, k.list);
	}
}

void data_file_handler::parse_for_data_files(std::string path, std::list<std::string>& list)
{
	// A link that points back up the tree would make the scan recurse without end.
	const auto depth = std::count(path.begin(), path.end(), '/');
	// Depth counts the '/' characters in the relative path: "objects/ships/" is 2, so up to 30
	// levels of subfolders fit below a kind folder.
	if (depth > max_folder_depth)
		throw error("object folder nested too deeply (a link loop?): " + get_data_dir() + path);
	directory dir(get_data_dir() + path);
	// read() gives an empty name when the folder has no more entries, which ends the loop.
	for (std::string name = dir.read(); !name.empty(); name = dir.read()) {
		// Skips ".", "..", hidden folders and files, and version-control folders.
		if (name[0] == '.' || name == "CVS")
			continue;
		if (is_directory(get_data_dir() + path + name)) {
			parse_for_data_files(path + name + "/", list);
		} else if (name.size() > data_file_ext.size()
			   && name.compare(name.size() - data_file_ext.size(), data_file_ext.size(),
					   data_file_ext) == 0) {
			std::string object = name.substr(0, name.size() - data_file_ext.size());
			// A name found twice keeps the later folder here but is pushed onto a list each time
			// it is found.
			rel_paths[object] = path;
			list.push_back(object);
		}
	}
}

const std::string& data_file_handler::get_rel_path(const std::string& name) const
{
	auto it = rel_paths.find(name);
	if (it == rel_paths.end())
		throw error("can't find path for object '" + name + "'");
	return it->second;
}

std::string data_file_handler::get_rel_filename(const std::string& name) const
{
	return get_rel_path(name) + name + data_file_ext;
}

std::string data_file_handler::get_filename(const std::string& name) const
{
	return get_data_dir() + get_rel_filename(name);
}

std::string data_file_handler::get_path(const std::string& name) const
{
	return get_data_dir() + get_rel_path(name);
}
