// The data directory every data file is named against, and the index of the object
// definition files (one "<name>.data" XML file per vessel or prop type below "objects/").
#pragma once

#include "foundation/singleton.h"

#include <list>
#include <map>
#include <string>

/// The extension of object definition files.
inline const std::string data_file_ext = ".data";

/// The data directory, "./data/" until set; it ends with a path separator.
const std::string& get_data_dir();
/// Replaces the data directory; `dir` must end with a separator. Call it before the object
/// index is built and before any data file is named.
void set_data_dir(const std::string& dir);
/// get_data_dir() + "sounds/".
std::string get_sound_dir();
/// get_data_dir() + "textures/".
std::string get_texture_dir();

/// Index of the object definition files by object name, built once by scanning
/// "objects/airplanes/", "ships/", "submarines/", "torpedoes/" and "props/" (all five must exist).
class data_file_handler : public singleton<data_file_handler>
{
public:
	/// Scans the data directory; throws `error` naming a missing object folder.
	data_file_handler();

	/// The object's folder relative to the data directory, ending in "/"; throws `error`
	/// "can't find path for object '<name>'" for a name that isn't indexed.
	const std::string& get_rel_path(const std::string& name) const;
	/// get_rel_path(name) + name + ".data".
	std::string get_rel_filename(const std::string& name) const;
	/// The definition file's full name: data directory + get_rel_filename(name).
	std::string get_filename(const std::string& name) const;
	/// The object's folder: data directory + get_rel_path(name).
	std::string get_path(const std::string& name) const;

	// Object names per kind, in the order the scan found them.
	std::list<std::string> airplanes;
	std::list<std::string> ships;
	std::list<std::string> submarines;
	std::list<std::string> torpedoes;
	std::list<std::string> props;

private:
	void parse_for_data_files(std::string path, std::list<std::string>& list);

	std::map<std::string, std::string> rel_paths;
};
