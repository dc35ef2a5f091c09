#include "foundation/xml.h"

#include "foundation/error.h"
#include "foundation/filehelper.h"
#include "foundation/str.h"
#include "math/angle.h"
#include "math/quaternion.h"
#include "math/vector2.h"
#include "math/vector3.h"

#include <tinyxml.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string_view>
#include <system_error>

// ---------------------------------------------------------------- xml_doc

xml_doc::xml_doc(std::string filename) : doc(std::make_unique<TiXmlDocument>(filename))
{
}

xml_doc::~xml_doc() = default;

namespace {

/// The offset of the first byte that breaks UTF-8's form (a lead byte and its continuation
/// bytes), or npos when the text is well formed.
std::size_t utf8_fault(const std::string& text)
{
	for (std::size_t i = 0; i < text.size();) {
		const unsigned char c = static_cast<unsigned char>(text[i]);
		const std::size_t len = c < 0x80 ? 1 : c < 0xc2 ? 0 : c < 0xe0 ? 2 : c < 0xf0 ? 3 : c < 0xf5 ? 4 : 0;
		if (len == 0 || i + len > text.size())
			return i;
		for (std::size_t k = 1; k < len; ++k)
			if ((static_cast<unsigned char>(text[i + k]) & 0xc0) != 0x80)
				return i;
		i += len;
	}
	return std::string::npos;
}

/// An encoding's name in lower case without '-' and '_': "ISO-8859-1" gives "iso88591".
std::string encoding_key(const std::string& encoding)
{
	std::string e;
	for (char c : encoding)
		if (c != '-' && c != '_')
			e += char(std::tolower(static_cast<unsigned char>(c)));
	return e;
}

bool is_utf8_name(const std::string& encoding)
{
	const std::string e = encoding_key(encoding);
	return e.empty() || e == "utf8";
}

/// The single-byte encodings a document may declare, read by converting them to UTF-8 before
/// parsing: everything the program writes is UTF-8, so a name or text read from such a file
/// can be written and read again. `upper` gives the code points of the bytes 0x80..0xff;
/// null for ASCII, which has none.
struct single_byte_encoding
{
	const char* const* names;
	char32_t (*upper)(unsigned char);
};

char32_t latin1_upper(unsigned char b)
{
	return b;
}

char32_t latin9_upper(unsigned char b)
{
	switch (b) {
	case 0xa4: return 0x20ac;
	case 0xa6: return 0x160;
	case 0xa8: return 0x161;
	case 0xb4: return 0x17d;
	case 0xb8: return 0x17e;
	case 0xbc: return 0x152;
	case 0xbd: return 0x153;
	case 0xbe: return 0x178;
	default: return b;
	}
}

char32_t windows1252_upper(unsigned char b)
{
	// 0x80..0x9f; the five bytes the code page leaves free keep their Latin-1 meaning.
	static const char16_t c1[32] = {
		0x20ac, 0x81, 0x201a, 0x192, 0x201e, 0x2026, 0x2020, 0x2021, 0x2c6, 0x2030, 0x160, 0x2039, 0x152, 0x8d, 0x17d, 0x8f,
		0x90, 0x2018, 0x2019, 0x201c, 0x201d, 0x2022, 0x2013, 0x2014, 0x2dc, 0x2122, 0x161, 0x203a, 0x153, 0x9d, 0x17e, 0x178};
	return b >= 0x80 && b < 0xa0 ? c1[b - 0x80] : b;
}

const char* const latin1_names[] = {"iso88591", "latin1", "l1", "cp819", "isolatin1", nullptr};
const char* const latin9_names[] = {"iso885915", "latin9", nullptr};
const char* const windows1252_names[] = {"windows1252", "cp1252", nullptr};
const char* const ascii_names[] = {"usascii", "ascii", nullptr};
const single_byte_encoding single_byte_encodings[] = {
	{latin1_names, latin1_upper}, {latin9_names, latin9_upper}, {windows1252_names, windows1252_upper},
	{ascii_names, nullptr}};

const single_byte_encoding* find_single_byte_encoding(const std::string& encoding)
{
	const std::string key = encoding_key(encoding);
	for (const single_byte_encoding& e : single_byte_encodings)
		for (const char* const* n = e.names; *n; ++n)
			if (key == *n)
				return &e;
	return nullptr;
}

/// Whether any attribute value, attribute name or text below `n` fails `bad`. Only character
/// references put there what the text itself may not hold: the character 0, or (in a
/// document the library reads byte by byte) a code above 255 cut to one byte, which is no
/// UTF-8 and would make every file written from the document unreadable.
template <class pred>
bool holds_value(const TiXmlNode* n, const pred& bad)
{
	if (bad(n->ValueStr()))
		return true;
	if (const TiXmlElement* e = n->ToElement())
		for (const TiXmlAttribute* a = e->FirstAttribute(); a; a = a->Next())
			if (bad(a->ValueStr()) || bad(a->NameTStr()))
				return true;
	for (const TiXmlNode* c = n->FirstChild(); c; c = c->NextSibling())
		if (holds_value(c, bad))
			return true;
	return false;
}

/// Deeper documents are refused before the library parses them: it parses in time that grows
/// with the square of the depth and recurses once per level, so tens of thousands of levels
/// take minutes and overflow the stack. Our files nest a dozen levels at most.
constexpr std::size_t max_nesting_depth = 256;

/// Walks a text the way the parser reads it, to find the deepest element nesting before the
/// parser runs. Wherever the parser takes markup as content (or content as markup) the walk
/// must do the same, or markup hidden from one of them lets a document nest deeper than it
/// counts. Where the parser would stop with an error, the walk may go on: what it counts
/// after that only makes the depth larger.
///
/// How the parser steps: in text and in quoted attribute values a UTF-8 lead byte takes its
/// continuation bytes with it, whatever they are, and a numeric character reference runs to
/// the first ';' as long as its last digits end at an 'x' or '#'; names, tags, comments,
/// CDATA and other "<!"/"<?" markup go byte by byte to their end; "<?xml" anywhere is a
/// declaration, whose values may hide a ">".
class markup_walk
{
public:
	/// utf8: how the parser reads characters; it decides that from the declaration, which
	/// it has not read yet, so both ways are walked.
	markup_walk(const std::string& text, bool utf8) : text(text), utf8(utf8) {}

	/// The deepest nesting; throws xml_error naming `fn` for a declaration whose end the
	/// walk can't be sure of.
	std::size_t deepest_nesting(const std::string& fn)
	{
		const std::size_t n = text.size();
		std::size_t depth = 0, deepest = 0;
		for (std::size_t i = 0; i < n;) {
			if (text[i] != '<') {
				i = next_char(i);
				continue;
			}
			if (starts(i, "<!--")) {
				i = past(i + 4, "-->");
				continue;
			}
			if (starts(i, "<![CDATA[")) {
				i = past(i + 9, "]]>");
				continue;
			}
			const unsigned char kind = i + 1 < n ? static_cast<unsigned char>(text[i + 1]) : 0;
			if (kind == '?' && is_xml_declaration(i)) {
				i = past_declaration(i, fn);
			} else if (kind == '/') {
				depth -= depth > 0;
				i = past(i, ">");
			} else if (kind == '_' || kind >= 127 || std::isalpha(kind)) {
				const std::size_t end = start_tag_end(i);
				if (!(end < n && text[end - 1] == '/'))
					deepest = std::max(deepest, ++depth);
				i = end + 1;
			} else {
				// Anything else ("<!DOCTYPE", "<?name", "< ", "<1") is one node up to the
				// first '>', which nests nothing.
				i = past(i, ">");
			}
		}
		return deepest;
	}

private:
	static constexpr std::size_t npos = std::string::npos;

	bool starts(std::size_t i, const char* s) const { return text.compare(i, std::strlen(s), s) == 0; }

	/// The offset behind the first `s` at or after `from` (the end of the text without one).
	std::size_t past(std::size_t from, const char* s) const
	{
		const std::size_t e = text.find(s, from);
		return e == npos ? text.size() : e + std::strlen(s);
	}

	/// "<?xml" at i, in any case, as the parser recognises a declaration.
	bool is_xml_declaration(std::size_t i) const
	{
		if (i + 5 > text.size())
			return false;
		for (std::size_t k = 2; k < 5; ++k)
			if (std::tolower(static_cast<unsigned char>(text[i + k])) != "<?xml"[k])
				return false;
		return true;
	}

	/// The offset behind the declaration at i. The parser skips a ">" inside the quoted value
	/// of an attribute it knows ("version", "encoding", "standalone"), so the walk can't tell
	/// its end from the first ">" alone: it takes that ">" only when no quote that could open
	/// a value (one after '=') closes beyond it, and when nothing before it could make the
	/// parser step differently (a reference, a byte of a UTF-8 sequence). Our declarations
	/// are short plain ASCII.
	std::size_t past_declaration(std::size_t i, const std::string& fn) const
	{
		const std::size_t gt = text.find('>', i);
		const std::size_t end = gt == npos ? text.size() : gt;
		char before = 0;  // the last character before k that is not white space
		for (std::size_t k = i; k < end; ++k) {
			const unsigned char c = static_cast<unsigned char>(text[k]);
			if (c >= 0x80 || c == '&')
				throw xml_error("can't load: malformed XML declaration", fn);
			// Every such quote, also one that closes a value already seen: the parser
			// pairs quotes by the attribute names it knows, not from the left.
			if ((c == '"' || c == '\'') && before == '=') {
				const std::size_t close = text.find(char(c), k + 1);
				if (close == npos || close > end)
					throw xml_error("can't load: malformed XML declaration", fn);
			}
			if (!std::isspace(c))
				before = char(c);
		}
		return gt == npos ? text.size() : gt + 1;
	}

	/// The offset of the '>' that ends the start tag at i (the end of the text without one):
	/// byte by byte, except inside quoted values, which the parser reads as text.
	std::size_t start_tag_end(std::size_t i)
	{
		const std::size_t n = text.size();
		std::size_t j = i + 1;
		for (char quote = 0; j < n;) {
			const char c = text[j];
			if (quote) {
				if (c == quote) {
					quote = 0;
					++j;
				} else {
					j = next_char(j);
				}
			} else if (c == '"' || c == '\'') {
				quote = c;
				++j;
			} else if (c == '>') {
				break;
			} else {
				++j;
			}
		}
		return j;
	}

	/// The offset behind the character at i of text or a quoted value.
	std::size_t next_char(std::size_t i)
	{
		const unsigned char c = static_cast<unsigned char>(text[i]);
		if (c == '&')
			return past_reference(i);
		if (!utf8 || c < 0xc2 || c > 0xf4)
			return i + 1;
		return i + (c < 0xe0 ? 2 : c < 0xf0 ? 3 : 4);
	}

	/// The offset behind "&#...;" or "&#x...;" at i as the parser takes it: up to the first
	/// ';' (or zero byte, which ends the parse), valid when the digits before that ';' reach
	/// back to a '#' (decimal) or an 'x' (hexadecimal), whatever lies before them. Anything
	/// else steps one byte.
	std::size_t past_reference(std::size_t i)
	{
		const std::size_t n = text.size();
		if (i + 2 >= n || text[i + 1] != '#' || text[i + 2] == '\0')
			return i + 1;
		const bool hex = text[i + 2] == 'x';
		const std::size_t from = i + (hex ? 3 : 2);
		if (from >= n)
			return i + 1;
		const std::size_t stop = stop_at_or_after(from);
		if (stop == npos || text[stop] != ';')
			return i + 1;
		return digits_reach(stop, hex) ? stop + 1 : i + 1;
	}

	/// The first ';' or zero byte at or after `from`. The walk asks for ever later offsets,
	/// so a stop found once serves every reference before it and the search stays linear.
	std::size_t stop_at_or_after(std::size_t from)
	{
		if (!stop_known || from < stop_from || (stop != npos && from > stop)) {
			stop = text.find_first_of(std::string_view(";\0", 2), from);
			stop_from = from;
			stop_known = true;
		}
		return stop;
	}

	/// Whether the digits right before the ';' at `stop` reach back to an 'x' (hexadecimal)
	/// or a '#' (decimal); found once per stop.
	bool digits_reach(std::size_t semicolon, bool hex)
	{
		reach& r = hex ? hex_reach : dec_reach;
		if (r.semicolon != semicolon) {
			const auto digit = [hex](char c) {
				return (c >= '0' && c <= '9') || (hex && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')));
			};
			std::size_t k = semicolon;
			while (k > 0 && digit(text[k - 1]))
				--k;
			r.semicolon = semicolon;
			r.valid = k > 0 && text[k - 1] == (hex ? 'x' : '#');
		}
		return r.valid;
	}

	const std::string& text;
	const bool utf8;
	bool stop_known = false;
	std::size_t stop = npos, stop_from = 0;
	struct reach
	{
		std::size_t semicolon = npos;
		bool valid = false;
	};
	reach hex_reach, dec_reach;
};

} // namespace

void xml_doc::load()
{
	const std::string& fn = doc->ValueStr();
	// Asking a folder or a device for its size gives nonsense (2^63 bytes for a folder):
	// refuse those up front.
	std::error_code ec;
	const auto st = std::filesystem::status(fn, ec);
	if (!ec && std::filesystem::exists(st) && !std::filesystem::is_regular_file(st))
		throw xml_error("can't load: not a regular file", fn);
	std::ifstream in(fn, std::ios::binary);
	if (!in)
		throw xml_error("can't load: Failed to open file", fn);
	std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
	if (in.bad())
		throw xml_error("can't load: read error", fn);
	// Line ends become "\n" as the library's own file reading makes them.
	std::string lf;
	lf.reserve(text.size() + 16);
	for (std::size_t i = 0; i < text.size(); ++i) {
		if (text[i] == '\r') {
			lf += '\n';
			if (i + 1 < text.size() && text[i + 1] == '\n')
				++i;
		} else {
			lf += text[i];
		}
	}
	// The parser reads UTF-8 or single bytes as the declaration says, which it has not read
	// yet: the depth must stay in bounds either way.
	if (const std::size_t depth = std::max(markup_walk(lf, true).deepest_nesting(fn),
					       markup_walk(lf, false).deepest_nesting(fn));
	    depth > max_nesting_depth)
		throw xml_error("can't load: elements nested " + std::to_string(depth) + " deep, more than "
					+ std::to_string(max_nesting_depth),
				fn);
	// A few zero bytes beyond the terminator: the parser looks ahead of a name it reads.
	lf.append(8, '\0');
	doc->Clear();
	doc->Parse(lf.c_str(), nullptr, TIXML_DEFAULT_ENCODING);
	if (doc->Error())
		throw xml_error(std::string("can't load: ") + doc->ErrorDesc(), fn);
	// The library takes a declaration's attribute values up to the next quote, across lines
	// and markup, and writes them back unescaped: such a document would not read again
	// after a save. Well-formed values are names like "1.0", "UTF-8" or "yes".
	// A declaration may stand inside an element too: the library reads and writes it there.
	// The document's own declarations, at its top, name its encoding.
	std::string encoding;
	const auto check_declarations = [&](const TiXmlNode* parent, const auto& self) -> void {
		for (const TiXmlNode* n = parent->FirstChild(); n; n = n->NextSibling()) {
			if (const TiXmlDeclaration* d = n->ToDeclaration()) {
				for (const char* v : {d->Version(), d->Encoding(), d->Standalone()})
					for (const char* c = v; *c; ++c)
						if (!std::isalnum(static_cast<unsigned char>(*c)) && !std::strchr("._-", *c))
							throw xml_error("can't load: malformed XML declaration", fn);
				if (parent == doc.get())
					encoding = d->Encoding();
			}
			self(n, self);
		}
	};
	check_declarations(doc.get(), check_declarations);
	// In UTF-8 the parser steps over a lead byte's whole sequence, quotes and brackets
	// included when the sequence is broken, and such a document reads differently after a
	// save.
	if (is_utf8_name(encoding)) {
		if (const std::size_t at = utf8_fault(text); at != std::string::npos)
			throw xml_error("can't load: not UTF-8 text at byte " + std::to_string(at), fn);
	} else if (const single_byte_encoding* sb = find_single_byte_encoding(encoding)) {
		// What the program writes is UTF-8 and declares nothing: a single-byte document is
		// converted before it is parsed, so that its texts stay readable in every file
		// written from them. The nesting walk above counted it byte by byte already.
		std::string utf8;
		utf8.reserve(lf.size() + lf.size() / 8);
		for (std::size_t i = 0; i < lf.size(); ++i) {
			const unsigned char b = static_cast<unsigned char>(lf[i]);
			if (b < 0x80) {
				utf8 += char(b);
			} else if (!sb->upper) {
				throw xml_error("can't load: not " + encoding + " text at byte " + std::to_string(i), fn);
			} else {
				append_utf8(utf8, sb->upper(b));
			}
		}
		doc->Clear();
		doc->Parse(utf8.c_str(), nullptr, TIXML_ENCODING_UTF8);
		if (doc->Error())
			throw xml_error(std::string("can't load: ") + doc->ErrorDesc(), fn);
		for (TiXmlNode* n = doc->FirstChild(); n; n = n->NextSibling())
			if (TiXmlDeclaration* d = n->ToDeclaration())
				*d = TiXmlDeclaration(d->Version(), "UTF-8", d->Standalone());
	} else {
		throw xml_error("can't load: unknown character encoding \"" + encoding + "\" (UTF-8, ISO-8859-1, "
				"ISO-8859-15, windows-1252 and US-ASCII are read)", fn);
	}
	// One walk over the values for both faults.
	const char* fault = nullptr;
	if (holds_value(doc.get(), [&fault](const std::string& v) {
		    if (v.find('\0') != std::string::npos)
			    fault = "a character reference to the character 0 (\"&#0;\")";
		    else if (utf8_fault(v) != std::string::npos)
			    fault = "a character reference that gives no UTF-8 character";
		    return fault != nullptr;
	    }))
		throw xml_error(std::string("can't load: ") + fault, fn);
}

void xml_doc::save()
{
	// The library's own SaveFile() ignores a failing fclose, so a full disk would pass for
	// success; the writer checks every step and keeps what was saved before.
	const std::string& filename = doc->ValueStr();
	if (!write_file_replacing(filename, "w", [&](std::FILE* f) { return doc->SaveFile(f); }))
		throw xml_error(std::string("can't save: ") + doc->ErrorDesc(), filename);
}

xml_elem xml_doc::child(const std::string& name)
{
	TiXmlElement* e = doc->FirstChildElement(name);
	if (!e)
		throw xml_elem_error(name, doc->ValueStr());
	return xml_elem(e);
}

xml_elem xml_doc::first_child()
{
	TiXmlElement* e = doc->FirstChildElement();
	if (!e)
		throw xml_elem_error("<first-child>", doc->ValueStr());
	return xml_elem(e);
}

xml_elem xml_doc::add_child(const std::string& name)
{
	TiXmlElement* e = new TiXmlElement(name);
	doc->LinkEndChild(e);
	return xml_elem(e);
}

std::string xml_doc::get_filename() const
{
	return doc->ValueStr();
}

// ---------------------------------------------------------------- xml_elem, structure

bool xml_elem::has_child(const std::string& name) const
{
	return elem->FirstChildElement(name) != nullptr;
}

xml_elem xml_elem::child(const std::string& name) const
{
	TiXmlElement* e = elem->FirstChildElement(name);
	if (!e)
		throw xml_elem_error(name, doc_name());
	return xml_elem(e);
}

xml_elem xml_elem::add_child(const std::string& name)
{
	TiXmlElement* e = new TiXmlElement(name);
	elem->LinkEndChild(e);
	return xml_elem(e);
}

std::string xml_elem::get_name() const
{
	return elem->ValueStr();
}

std::string xml_elem::doc_name() const
{
	const TiXmlDocument* d = elem->GetDocument();
	if (!d)
		throw xml_error("can't get document name for node " + elem->ValueStr(), "???");
	return d->ValueStr();
}

std::string xml_elem::child_text() const
{
	const TiXmlNode* n = elem->FirstChild();
	if (!n)
		throw xml_error("child of " + elem->ValueStr() + " is no text node", doc_name());
	return n->ValueStr();
}

void xml_elem::add_child_text(const std::string& text)
{
	elem->LinkEndChild(new TiXmlText(text));
}

xml_elem::iterator xml_elem::iterate(const std::string& name) const
{
	return iterator(*this, elem->FirstChildElement(name), true);
}

xml_elem::iterator xml_elem::iterate() const
{
	return iterator(*this, elem->FirstChildElement(), false);
}

// ---------------------------------------------------------------- xml_elem, attributes

bool xml_elem::has_attr(const std::string& name) const
{
	return elem->Attribute(name) != nullptr;
}

std::string xml_elem::attr(const std::string& name) const
{
	const std::string* v = elem->Attribute(name);
	return v ? *v : std::string();
}

int xml_elem::attri(const std::string& name) const
{
	const std::string* v = elem->Attribute(name);
	return v ? std::atoi(v->c_str()) : 0;
}

unsigned xml_elem::attru(const std::string& name) const
{
	return unsigned(attri(name));
}

double xml_elem::attrf(const std::string& name) const
{
	const std::string* v = elem->Attribute(name);
	return v ? std::atof(v->c_str()) : 0.0;
}

bool xml_elem::attrb(const std::string& name) const
{
	return attri(name) != 0;
}

vector3t<double> xml_elem::attrv3() const
{
	return vector3t<double>(attrf("x"), attrf("y"), attrf("z"));
}

vector2t<double> xml_elem::attrv2() const
{
	return vector2t<double>(attrf("x"), attrf("y"));
}

quaterniont<double> xml_elem::attrq() const
{
	return quaterniont<double>(attrf("s"), attrv3());
}

angle xml_elem::attra() const
{
	return angle(attrf("angle"));
}

namespace {

/// The number a text writes in decimal, with blanks around it allowed; false for anything
/// else, "nan" and "inf" included.
bool parse_decimal(const std::string& text, double& v)
{
	const char* b = text.data();
	const char* e = b + text.size();
	while (b < e && std::isspace(static_cast<unsigned char>(*b)))
		++b;
	while (e > b && std::isspace(static_cast<unsigned char>(e[-1])))
		--e;
	if (b < e && *b == '+')
		++b;
	const auto r = std::from_chars(b, e, v, std::chars_format::general);
	return r.ec == std::errc() && r.ptr == e && std::isfinite(v);
}

std::string number_text(double v)
{
	char buf[64];
	std::snprintf(buf, sizeof buf, "%g", v);
	return buf;
}

} // namespace

void xml_elem::refuse(const std::string& what, const std::string& why) const
{
	throw xml_error("element " + get_name() + ", " + what + ": " + why, doc_name());
}

double xml_elem::attrf(const std::string& name, double least, double most) const
{
	const std::string* t = elem->Attribute(name);
	double v = 0.0;
	if (t && !parse_decimal(*t, v))
		refuse("attribute " + name + " \"" + *t + "\"", "not a number");
	if (!(v >= least && v <= most))
		refuse("attribute " + name + " \"" + (t ? *t : std::string()) + "\"",
		       "outside " + number_text(least) + " .. " + number_text(most));
	return v;
}

int xml_elem::attri(const std::string& name, int least, int most) const
{
	const std::string* t = elem->Attribute(name);
	double v = 0.0;
	if (t && (!parse_decimal(*t, v) || v != std::trunc(v)))
		refuse("attribute " + name + " \"" + *t + "\"", "not a whole number");
	if (!(v >= least && v <= most))
		refuse("attribute " + name + " \"" + (t ? *t : std::string()) + "\"",
		       "outside " + std::to_string(least) + " .. " + std::to_string(most));
	return int(v);
}

vector3t<double> xml_elem::attrv3(double limit) const
{
	return vector3t<double>(attrf("x", -limit, limit), attrf("y", -limit, limit), attrf("z", -limit, limit));
}

quaterniont<double> xml_elem::attrq_unit() const
{
	constexpr double length_tolerance = rotation_length_tolerance;
	const double s = attrf("s", -1.0 - length_tolerance, 1.0 + length_tolerance);
	const vector3t<double> v = attrv3(1.0 + length_tolerance);
	const double length = std::sqrt(s * s + v.square_length());
	if (!(std::abs(length - 1.0) <= length_tolerance))
		refuse("rotation s=\"" + attr("s") + "\" x=\"" + attr("x") + "\" y=\"" + attr("y") + "\" z=\"" + attr("z") + "\"",
		       "not of unit length");
	return quaterniont<double>(s, v);
}

void xml_elem::set_attr(const std::string& value, const std::string& name)
{
	elem->SetAttribute(name, value);
}

void xml_elem::set_attr(unsigned value, const std::string& name)
{
	set_attr(int(value), name);
}

void xml_elem::set_attr(int value, const std::string& name)
{
	elem->SetAttribute(name, value);
}

void xml_elem::set_attr(double value, const std::string& name)
{
	// Large enough for "%f" of any finite double (up to 309 digits before the point), so
	// no value is ever written cut short.
	char buf[400];
	std::snprintf(buf, sizeof(buf), "%f", value);
	std::string s(buf);
	if (s.find('.') != std::string::npos) {	// "inf" and "nan" have no point to trim to
		while (!s.empty() && s.back() == '0')
			s.pop_back();
		if (!s.empty() && s.back() == '.')
			s.pop_back();
	}
	elem->SetAttribute(name, s);
}

void xml_elem::set_attr(bool value, const std::string& name)
{
	elem->SetAttribute(name, value ? "1" : "0");
}

void xml_elem::set_attr(const vector3t<double>& v)
{
	set_attr(v.x, "x");
	set_attr(v.y, "y");
	set_attr(v.z, "z");
}

void xml_elem::set_attr(const vector2t<double>& v)
{
	set_attr(v.x, "x");
	set_attr(v.y, "y");
}

void xml_elem::set_attr(const quaterniont<double>& q)
{
	set_attr(q.s, "s");
	set_attr(q.v);
}

void xml_elem::set_attr(angle a)
{
	// Setters never fail; an angle that is not finite cannot be reduced and is written as is.
	set_attr(std::isfinite(a.raw()) ? a.value() : a.raw(), "angle");
}

// ---------------------------------------------------------------- xml_elem::iterator

xml_elem xml_elem::iterator::elem() const
{
	if (!e)
		throw xml_error("elem() on empty iterator", parent.doc_name());
	return xml_elem(e);
}

void xml_elem::iterator::next()
{
	if (!e)
		throw xml_error("next() on empty iterator", parent.doc_name());
	e = samename ? e->NextSiblingElement(e->ValueStr()) : e->NextSiblingElement();
}
