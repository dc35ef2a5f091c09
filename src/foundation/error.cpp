/*
 * Each exception adds its own wording and passes the text up the constructor chain, so only the
 * root class adds the "Ovix error: " prefix; the SDL variant also takes SDL's current error text
 * at construction.
 */
#include "foundation/error.h"

#include <SDL.h>

error::error(const std::string& text) : std::runtime_error("Ovix error: " + text) {}
error::~error() = default;

// SDL's error text is taken now: later SDL failures must not change what this one reports.
static std::string sdl_error_text(const std::string& text)
{
	const char* sdl_text = SDL_GetError();
	// When SDL_GetError gives null, nothing is appended, so the message still ends with ", SDL: ".
	return "SDL error: " + text + ", SDL: " + (sdl_text ? sdl_text : "");
}

sdl_error::sdl_error(const std::string& text) : error(sdl_error_text(text)) {}
sdl_error::~sdl_error() = default;

file_read_error::file_read_error(const std::string& filename) : error("failed to load: " + filename) {}
file_read_error::~file_read_error() = default;

xml_error::xml_error(const std::string& text, const std::string& filename)
	: error("xml error: " + text + ", file: " + filename)
{
}
xml_error::~xml_error() = default;

// For example, element "date" gives "Ovix error: xml error: failed to get element date, file: "
// plus the file name.
xml_elem_error::xml_elem_error(const std::string& elementname, const std::string& filename)
	: xml_error("failed to get element " + elementname, filename)
{
}
xml_elem_error::~xml_elem_error() = default;
