// The program's own exceptions. Every failure that our code detects is thrown as one of
// these; they differ only in how they compose the message, and every message starts with
// the "Ovix error: " prefix exactly once, whatever the depth of the class.
#pragma once

#include <stdexcept>
#include <string>

/// Root of the family: "Ovix error: " + text.
class error : public std::runtime_error
{
public:
	explicit error(const std::string& text);
	~error() override;
};

/// A failed call into SDL: "SDL error: " + text + ", SDL: " + SDL's error text at construction.
class sdl_error : public error
{
public:
	explicit sdl_error(const std::string& text);
	~sdl_error() override;
};

/// A file that cannot be opened or read: "failed to load: " + file name.
class file_read_error : public error
{
public:
	explicit file_read_error(const std::string& filename);
	~file_read_error() override;
};

/// A failure within an XML document: "xml error: " + text + ", file: " + file name.
class xml_error : public error
{
public:
	xml_error(const std::string& text, const std::string& filename);
	~xml_error() override;
};

/// A required child element missing from an XML document.
class xml_elem_error : public xml_error
{
public:
	xml_elem_error(const std::string& elementname, const std::string& filename);
	~xml_elem_error() override;
};
