#include "foundation/xml.h"

#include "foundation/error.h"
#include "math/angle.h"
#include "math/quaternion.h"
#include "math/vector2.h"
#include "math/vector3.h"

#include <tinyxml.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

// ---------------------------------------------------------------- xml_doc

xml_doc::xml_doc(std::string filename) : doc(std::make_unique<TiXmlDocument>(filename))
{
}

xml_doc::~xml_doc() = default;

void xml_doc::load()
{
	// The library sizes its buffer with ftell, which on a folder or a device reports
	// nonsense sizes (an allocation of 2^63 bytes for a folder): refuse those up front.
	std::error_code ec;
	const auto st = std::filesystem::status(doc->ValueStr(), ec);
	if (!ec && std::filesystem::exists(st) && !std::filesystem::is_regular_file(st))
		throw xml_error("can't load: not a regular file", doc->ValueStr());
	if (!doc->LoadFile())
		throw xml_error(std::string("can't load: ") + doc->ErrorDesc(), doc->ValueStr());
}

void xml_doc::save()
{
	// The library's own SaveFile() ignores a failing fclose, so a full disk would pass
	// for success and leave a truncated file; check every step here instead.
	const std::string& filename = doc->ValueStr();
	std::FILE* f = std::fopen(filename.c_str(), "w");
	if (!f)
		throw xml_error(std::string("can't save: ") + doc->ErrorDesc(), filename);
	bool ok = doc->SaveFile(f);
	ok = (std::fclose(f) == 0) && ok;
	if (!ok)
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
