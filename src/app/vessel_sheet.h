// What the vessel viewer reads of a vessel's specification file: the name of its model file
// ("classification", attribute "modelname", relative to the vessel's folder) and its one-line
// description in a language (the first "near" of "description" with that "lang"). The root
// element may have any name; the rest of the file belongs to the vessel classes.
#pragma once

#include <optional>
#include <string>

struct vessel_sheet
{
	std::string modelname;
	/// None when the file has no description in the language.
	std::optional<std::string> description;
};

/// Throws `error` naming the file when it cannot be read, lacks "classification" or
/// "description", names no model, or has an empty "near" for the language.
vessel_sheet read_vessel_sheet(const std::string& specfile, const std::string& lang);
