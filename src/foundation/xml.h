// Every XML file of the program is read and written through these two classes: `xml_doc`
// owns one document named after its file, `xml_elem` is a handle on one element in it.
// Required look-ups throw `xml_elem_error` / `xml_error` naming the file; attribute getters
// never fail (a missing attribute reads as "", 0, 0.0 or false). Setters take the value
// first and the attribute name second.
#pragma once

#include <memory>
#include <string>

class TiXmlDocument;
class TiXmlElement;
class xml_elem;
class angle;
template <class T> class vector2t;
template <class T> class vector3t;
template <class T> class quaterniont;

class xml_doc
{
public:
	/// An empty document for `filename`; nothing is read yet.
	explicit xml_doc(std::string filename);
	~xml_doc();
	xml_doc(const xml_doc&) = delete;
	xml_doc& operator=(const xml_doc&) = delete;

	/// Parses the file named at construction; throws `xml_error` "can't load: ...".
	void load();
	/// Writes the whole document to the file named at construction; throws `xml_error`
	/// "can't save: ..." when the file cannot be opened or written completely.
	void save();
	/// The first root-level element named `name`; throws `xml_elem_error`.
	xml_elem child(const std::string& name);
	/// The first root-level element of any name; throws `xml_elem_error` for "<first-child>".
	xml_elem first_child();
	/// Appends a new empty root-level element.
	xml_elem add_child(const std::string& name);
	std::string get_filename() const;

private:
	std::unique_ptr<TiXmlDocument> doc;
};

class xml_elem
{
public:
	class iterator;

	bool has_child(const std::string& name) const;
	/// The first child element named `name`; throws `xml_elem_error`.
	xml_elem child(const std::string& name) const;
	/// Appends a new empty child element as the last child.
	xml_elem add_child(const std::string& name);
	std::string get_name() const;
	/// The file name of the document that holds the element.
	std::string doc_name() const;
	/// The value of the first child node (its text, or the tag name of a child element);
	/// throws `xml_error` when there is no child node.
	std::string child_text() const;
	/// Appends a plain text node.
	void add_child_text(const std::string& text);
	/// Walks the child elements named `name`.
	iterator iterate(const std::string& name) const;
	/// Walks all child elements.
	iterator iterate() const;

	bool has_attr(const std::string& name) const;
	std::string attr(const std::string& name) const;
	int attri(const std::string& name) const;
	unsigned attru(const std::string& name) const;
	double attrf(const std::string& name) const;
	/// True when atoi of the text is not 0 ("true" and "yes" read as false).
	bool attrb(const std::string& name) const;
	/// ("x", "y", "z") read with attrf.
	vector3t<double> attrv3() const;
	/// ("x", "y") read with attrf.
	vector2t<double> attrv2() const;
	/// Scalar part "s", vector part ("x", "y", "z").
	quaterniont<double> attrq() const;
	/// "angle" in degrees, as stored (not reduced).
	angle attra() const;

	// Checked readers for saved games, missions and settings: the number must be written out
	// in decimal ("nan", "inf", "0x1p3", "12abc" and an empty text are refused, where the
	// plain getters read them as they are) and lie within its range. A refusal is an
	// `xml_error` naming the element, the attribute, its text and the file. A missing
	// attribute reads as 0, which must lie within the range too.
	/// The attribute as a number within [least, most].
	double attrf(const std::string& name, double least, double most) const;
	/// The attribute as a whole number within [least, most].
	int attri(const std::string& name, int least, int most) const;
	/// ("x", "y", "z"), each within [-limit, limit].
	vector3t<double> attrv3(double limit) const;
	/// ("s", "x", "y", "z") of a rotation: of unit length to within
	/// `rotation_length_tolerance`; returned as stored, so that a state saves as it loaded.
	quaterniont<double> attrq_unit() const;
	/// How far from 1 the length of a stored rotation may be: the game builds rotations from
	/// sine and cosine tables, whose pairs miss the unit circle by up to about 1e-5.
	static constexpr double rotation_length_tolerance = 1e-3;
	/// Refuses with the same message as the readers above: `what` of this element (e.g.
	/// "speed 30000 knots") is out of range for it ("more than the ship's 18 knots").
	[[noreturn]] void refuse(const std::string& what, const std::string& why) const;

	void set_attr(const std::string& value, const std::string& name);
	/// Written through the int writer: values above 2147483647 come out negative and
	/// attru reads them back to the same bits.
	void set_attr(unsigned value, const std::string& name);
	void set_attr(int value, const std::string& name);
	/// "%f" with trailing zeros and a trailing point cut: 2.5, 3, -0.25, 0.
	void set_attr(double value, const std::string& name);
	/// "1" or "0".
	void set_attr(bool value, const std::string& name);
	/// Keeps string literals away from the bool overload.
	void set_attr(const char* value, const std::string& name) { set_attr(std::string(value), name); }
	/// "x", "y", "z" in that order through the double setter.
	void set_attr(const vector3t<double>& v);
	/// "x", "y" through the double setter.
	void set_attr(const vector2t<double>& v);
	/// "s", then "x", "y", "z", through the double setter.
	void set_attr(const quaterniont<double>& q);
	/// "angle": the degrees reduced into [0, 360).
	void set_attr(angle a);

private:
	friend class xml_doc;
	explicit xml_elem(TiXmlElement* e) : elem(e) {}

	TiXmlElement* elem;	// not owned; lives as long as its document
};

class xml_elem::iterator
{
public:
	/// True when there is no current element.
	bool end() const { return e == nullptr; }
	/// The current element; throws `xml_error` at the end.
	xml_elem elem() const;
	/// Moves to the next sibling (of the same name when made for a name); throws at the end.
	void next();

private:
	friend class xml_elem;
	iterator(const xml_elem& parent_, TiXmlElement* e_, bool samename_)
		: parent(parent_), e(e_), samename(samename_) {}

	// A copy of the handle (one pointer), not a reference: a loop over the children of a
	// temporary handle, e.g. doc.child("a").iterate("b"), must still name the file when
	// elem() or next() throws at the end.
	xml_elem parent;
	TiXmlElement* e;
	bool samename;
};
