// A directory browser: the current path, a list with "[..]", the folders in brackets and
// the files, a name field, and Ok / Cancel buttons that close it with 1 / 0. Clicking a
// folder line enters it, "[..]" goes up, a file line is copied into the name field.
#pragma once

#include "widgets/widget.h"

class widget_edit;
class widget_list;
class widget_text;

class widget_fileselector : public widget
{
public:
	/// Starts in the current working folder. Throws `error` when it cannot be listed.
	widget_fileselector(int x, int y, int w, int h, const std::string& title, widget* parent = nullptr);
	widget_fileselector(const xml_elem& elem, widget* parent = nullptr);
	~widget_fileselector() override;

	/// The folder shown, ending in a separator.
	std::string get_path() const;
	/// The name in the name field.
	std::string get_filename() const;
	/// Shows another folder (ending in a separator). Throws `error` when it cannot be listed.
	void set_path(const std::string& path);

	const widget_list& get_file_list() const { return *file_list; }
	unsigned get_nr_of_dirs() const { return nr_of_dirs; }
	unsigned get_nr_of_files() const { return nr_of_files; }

protected:
	class filelist;

	void build();
	/// Acts on the line just selected in the list.
	void listclick();

	widget_list* file_list = nullptr;   ///< children, owned as such
	widget_edit* name_field = nullptr;
	widget_text* path_text = nullptr;
	unsigned nr_of_dirs = 0;
	unsigned nr_of_files = 0;
};
