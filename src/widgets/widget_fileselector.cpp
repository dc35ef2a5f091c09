/*
 * Builds a folder browser out of a path label, a list subclass and a name field, then fills the
 * list from a folder. set_path reads the folder into two sorted vectors and skips names that start
 * with a dot. It then fills the list with "[..]", the bracketed folders and the files, in that
 * order. It also records the counts that listclick uses to tell which band a selected line falls
 * in. The list subclass passes each click back to listclick only after the list has moved its
 * selection, so listclick acts on the line under the mouse.
 */
#include "widgets/widget_fileselector.h"

#include "widgets/widget_button.h"
#include "widgets/widget_edit.h"
#include "widgets/widget_list.h"
#include "widgets/widget_text.h"

#include "foundation/filehelper.h"

#include <algorithm>
#include <vector>

/// The browser's list: after its own click handling the browser acts on the selection.
class widget_fileselector::filelist : public widget_list
{
public:
	// The owner is both the list's parent and the widget whose listclick is called back on every
	// click.
	filelist(widget_fileselector& owner_, int x, int y, int w, int h)
		: widget_list(x, y, w, h, &owner_), owner(owner_)
	{
	}
	void on_click(int x, int y, int mask) override
	{
		// The base call goes first, so that get_selected in listclick already returns the line
		// just clicked rather than the previous one.
		widget_list::on_click(x, y, mask);
		owner.listclick();
	}

private:
	widget_fileselector& owner;
};

widget_fileselector::widget_fileselector(int x, int y, int w, int h, const std::string& title, widget* parent_)
	: widget(x, y, w, h, title, parent_)
{
	build();
}

widget_fileselector::widget_fileselector(const xml_elem& elem, widget* parent_) : widget(elem, parent_)
{
	build();
}

widget_fileselector::~widget_fileselector() = default;

void widget_fileselector::build()
{
	using close_button = widget_caller_arg_button<widget, void (widget::*)(int), int>;
	const int w = size.x, h = size.y;
	path_text = new widget_text(120, 40, w - 140, 32, std::string(), this);
	add_child(path_text);
	file_list = new filelist(*this, 120, 80, w - 140, h - 136);
	add_child(file_list);
	name_field = new widget_edit(120, h - 52, w - 140, 32, std::string(), this);
	add_child(name_field);
	add_child(new widget_text(20, 40, 80, 32, "Path:", this));
	// Each button calls close on this browser with its fixed argument, so run returns 1 after Ok
	// and 0 after Cancel.
	add_child(new close_button(this, &widget::close, 1, 20, 80, 80, 32, text_ok, this));
	add_child(new close_button(this, &widget::close, 0, 20, 120, 80, 32, text_cancel, this));
	// Comes last, because set_path writes into path_text and file_list, which must exist by then.
	set_path(get_current_directory());
}

std::string widget_fileselector::get_path() const
{
	return path_text->get_text();
}

std::string widget_fileselector::get_filename() const
{
	return name_field->get_text();
}

void widget_fileselector::set_path(const std::string& path)
{
	// Listed first, so a folder that cannot be read leaves the browser where it was.
	std::vector<std::string> dirs, files;
	{
		directory d(path);
		for (std::string e = d.read(); !e.empty(); e = d.read()) {
			if (e[0] == '.')
				continue;
			(is_directory(path + e) ? dirs : files).push_back(e);
		}
	}
	std::sort(dirs.begin(), dirs.end());
	std::sort(files.begin(), files.end());
	path_text->set_text(path);
	file_list->clear();
	file_list->append_entry("[..]");
	for (const std::string& e : dirs)
		file_list->append_entry("[" + e + "]");
	for (const std::string& e : files)
		file_list->append_entry(e);
	nr_of_dirs = unsigned(dirs.size()) + 1;
	nr_of_files = unsigned(files.size());
}

void widget_fileselector::listclick()
{
	const int s = file_list->get_selected();
	// Rejects -1 (no selection) and any index past the lines that set_path counted.
	if (s < 0 || unsigned(s) >= nr_of_dirs + nr_of_files)
		return;
	std::string path = path_text->get_text();
	if (path.empty())
		return;
	// Paths end in their separator, so the last character tells which separator to use.
	const char separator = path.back();
	if (s == 0) {
		// Up: cut after the separator before the last one; the root stays itself.
		const std::size_t p = path.size() >= 2 ? path.rfind(separator, path.size() - 2) : std::string::npos;
		if (p != std::string::npos)
			path.erase(p + 1);
		set_path(path);
	} else if (unsigned(s) < nr_of_dirs) {
		const std::string entry = file_list->get_selected_entry();
		// Strips the brackets, so "[src]" becomes "src", and appends the separator that set_path
		// expects.
		set_path(path + entry.substr(1, entry.size() - 2) + separator);
	} else {
		name_field->set_text(file_list->get_selected_entry());
	}
}
