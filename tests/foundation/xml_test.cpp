#include "foundation/xml.h"

#include "foundation/error.h"
#include "math/angle.h"
#include "math/quaternion.h"
#include "math/vector2.h"
#include "math/vector3.h"

#include "support/exception_text.h"
#include "support/scratch_folder.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <csignal>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <sys/resource.h>

namespace {

/// `part` n times over.
std::string repeat(const std::string& part, int n)
{
	std::string r;
	for (int i = 0; i < n; ++i)
		r += part;
	return r;
}

/// A document and how loading it is refused.
struct nesting
{
	const char* what;
	std::string document;
	std::string refusal;  // empty: the document loads
};

namespace fs = std::filesystem;

unsigned xml_doc_version(const std::string& fn)
{
	xml_doc doc(fn);
	doc.load();
	return doc.first_child().attru("version");
}

TEST(xml, getters_convert_like_the_c_library)
{
	xml_doc doc("mem.xml");
	xml_elem e = doc.add_child("e");
	struct bool_case { const char* text; bool expected; };
	const bool_case bools[] = {
		{"true", false}, {"yes", false}, {"", false}, {"0", false},
		{"1", true}, {"2", true}, {"-1", true},
	};
	for (const bool_case& c : bools) {
		e.set_attr(std::string(c.text), "b");
		EXPECT_EQ(c.expected, e.attrb("b")) << '"' << c.text << '"';
	}
	EXPECT_FALSE(e.attrb("missing"));

	e.set_attr("12abc", "i");
	EXPECT_EQ(12, e.attri("i"));
	e.set_attr("abc", "i");
	EXPECT_EQ(0, e.attri("i"));
	EXPECT_EQ(0, e.attri("missing"));
	e.set_attr("1e3", "f");
	EXPECT_EQ(1000.0, e.attrf("f"));
	EXPECT_EQ(0.0, e.attrf("missing"));
	EXPECT_EQ("", e.attr("missing"));
	EXPECT_FALSE(e.has_attr("missing"));
	e.set_attr("", "empty");
	EXPECT_TRUE(e.has_attr("empty"));
}

TEST(xml, setters_write_the_fixed_text_forms)
{
	xml_doc doc("mem.xml");
	xml_elem e = doc.add_child("e");
	struct double_case { double value; const char* text; };
	const double_case doubles[] = {
		{2.5, "2.5"}, {3.0, "3"}, {100.0, "100"}, {-0.25, "-0.25"}, {0.0, "0"},
		{1e-7, "0"}, {-0.0, "-0"}, {0.1, "0.1"}, {10.24f, "10.24"}, {1.0 / 3.0, "0.333333"},
		{0.9999996, "1"},
	};
	for (const double_case& c : doubles) {
		e.set_attr(c.value, "d");
		EXPECT_EQ(c.text, e.attr("d")) << c.value;
	}
	// A value whose "%f" text is longer than a small buffer is still written whole.
	const double big = std::ldexp(1.0, 200);	// exact in binary, 61 digits in decimal
	e.set_attr(big, "big");
	EXPECT_EQ("1606938044258990275541962092341162602522202993782792835301376", e.attr("big"));
	EXPECT_EQ(big, e.attrf("big"));

	e.set_attr(true, "t");
	e.set_attr(false, "f");
	EXPECT_EQ("1", e.attr("t"));
	EXPECT_EQ("0", e.attr("f"));
	e.set_attr(-42, "i");
	EXPECT_EQ("-42", e.attr("i"));
	e.set_attr(4294967295u, "u");
	EXPECT_EQ("-1", e.attr("u"));
	EXPECT_EQ(4294967295u, e.attru("u"));
	// A string literal is text, not a pointer taken as true.
	e.set_attr("abc", "s");
	EXPECT_EQ("abc", e.attr("s"));
}

TEST(xml, vectors_quaternions_and_angles_use_fixed_names)
{
	xml_doc doc("mem.xml");
	xml_elem r = doc.add_child("r");
	xml_elem q = r.add_child("q");
	q.set_attr(quaterniont<double>(0.5, 1.0, -2.25, 0.0));
	EXPECT_EQ("0.5", q.attr("s"));
	EXPECT_EQ("-2.25", q.attr("y"));
	const quaterniont<double> qb = q.attrq();
	EXPECT_EQ(0.5, qb.s);
	EXPECT_EQ(1.0, qb.v.x);
	EXPECT_EQ(-2.25, qb.v.y);
	EXPECT_EQ(0.0, qb.v.z);

	xml_elem v = r.add_child("v");
	v.set_attr(vector3t<double>(1.5, 2.0, -3.0));
	EXPECT_EQ("-3", v.attr("z"));
	const vector3t<double> vb = v.attrv3();
	EXPECT_EQ(1.5, vb.x);
	EXPECT_EQ(-3.0, vb.z);
	xml_elem w = r.add_child("w");
	w.set_attr(vector2t<double>(0.25, 7.0));
	EXPECT_EQ(0.25, w.attrv2().x);
	EXPECT_EQ(7.0, w.attrv2().y);
	EXPECT_FALSE(w.has_attr("z"));

	struct angle_case { double degrees; const char* text; };
	for (const angle_case& c : {angle_case{-30.0, "330"}, {720.0, "0"}, {45.5, "45.5"}, {360.0, "0"}}) {
		xml_elem a = r.add_child("a");
		a.set_attr(angle(c.degrees));
		EXPECT_EQ(c.text, a.attr("angle")) << c.degrees;
	}
	xml_elem stored = r.add_child("b");
	stored.set_attr(std::string("-30"), "angle");
	EXPECT_EQ(-30.0, stored.attra().raw());	// read as stored, not reduced
}

TEST(xml, quaternion_attributes_follow_existing_ones_in_order_s_x_y_z)
{
	scratch_folder tmp;
	xml_doc doc(tmp.path("q.xml"));
	xml_elem e = doc.add_child("e");
	e.set_attr(std::string("keep"), "y");	// an existing attribute keeps its place
	e.set_attr(quaterniont<double>(1.0, 2.0, 3.0, 4.0));
	doc.save();
	EXPECT_NE(std::string::npos, scratch_folder::read(tmp.path("q.xml")).find("<e y=\"3\" s=\"1\" x=\"2\" z=\"4\" />"))
		<< scratch_folder::read(tmp.path("q.xml"));
}

TEST(xml, attributes_keep_their_place_and_markup_survives_a_file)
{
	scratch_folder tmp;
	const std::string name = tmp.path("a.xml");
	{
		xml_doc doc(name);
		xml_elem e = doc.add_child("root").add_child("e");
		e.set_attr(1, "a");
		e.set_attr(2, "b");
		e.set_attr(3, "a");	// replaced in place
		e.set_attr("<\"&'>", "c");
		e.add_child_text("x < y & z");
		doc.save();
	}
	const std::string text = scratch_folder::read(name);
	EXPECT_NE(std::string::npos, text.find("<e a=\"3\" b=\"2\" c=")) << text;

	xml_doc doc(name);
	doc.load();
	EXPECT_EQ(name, doc.get_filename());
	xml_elem e = doc.child("root").child("e");
	EXPECT_EQ("<\"&'>", e.attr("c"));
	EXPECT_EQ("x < y & z", e.child_text());
	EXPECT_EQ(name, e.doc_name());
}

TEST(xml, white_space_in_text_is_condensed_on_reading)
{
	scratch_folder tmp;
	const std::string name = tmp.path("w.xml");
	scratch_folder::store(name, "<r><t>a   b\n\n c</t></r>");
	xml_doc doc(name);
	doc.load();
	EXPECT_EQ("a b c", doc.first_child().child("t").child_text());
}

TEST(xml, child_text_is_the_first_child_node)
{
	xml_doc doc("mem.xml");
	xml_elem r = doc.add_child("r");
	xml_elem empty = r.add_child("empty");
	EXPECT_EQ("Ovix error: xml error: child of empty is no text node, file: mem.xml",
	          exception_text<xml_error>([&] { empty.child_text(); }));
	xml_elem holder = r.add_child("holder");
	holder.add_child("inner");
	EXPECT_EQ("inner", holder.child_text());
}

TEST(xml, iterators_walk_children_by_name_or_all)
{
	xml_doc doc("mem.xml");
	xml_elem r = doc.add_child("r");
	r.add_child("x").set_attr(1, "n");
	r.add_child("y").set_attr(2, "n");
	r.add_child("x").set_attr(3, "n");

	auto visit = [](xml_elem::iterator it) {
		std::vector<int> seen;
		for (; !it.end(); it.next())
			seen.push_back(it.elem().attri("n"));
		return seen;
	};
	EXPECT_EQ((std::vector<int>{1, 3}), visit(r.iterate("x")));
	EXPECT_EQ((std::vector<int>{1, 2, 3}), visit(r.iterate()));

	xml_elem::iterator none = r.iterate("z");
	EXPECT_TRUE(none.end());
	EXPECT_EQ("Ovix error: xml error: elem() on empty iterator, file: mem.xml",
	          exception_text<xml_error>([&] { none.elem(); }));
	EXPECT_EQ("Ovix error: xml error: next() on empty iterator, file: mem.xml",
	          exception_text<xml_error>([&] { none.next(); }));
	EXPECT_TRUE(r.has_child("y"));
	EXPECT_FALSE(r.has_child("z"));

	// An iterator over the children of a temporary handle outlives that handle and still
	// names the file when it runs past the end.
	xml_elem::iterator of_temporary = doc.child("r").iterate("x");
	std::vector<int> seen;
	for (; !of_temporary.end(); of_temporary.next())
		seen.push_back(of_temporary.elem().attri("n"));
	EXPECT_EQ((std::vector<int>{1, 3}), seen);
	EXPECT_EQ("Ovix error: xml error: next() on empty iterator, file: mem.xml",
	          exception_text<xml_error>([&] { of_temporary.next(); }));
}

TEST(xml, required_lookups_throw_naming_the_file)
{
	xml_doc doc("empty.xml");
	EXPECT_EQ("Ovix error: xml error: failed to get element <first-child>, file: empty.xml",
	          exception_text<xml_elem_error>([&] { doc.first_child(); }));
	EXPECT_EQ("Ovix error: xml error: failed to get element root, file: empty.xml",
	          exception_text<xml_elem_error>([&] { doc.child("root"); }));
	xml_elem r = doc.add_child("root");
	EXPECT_EQ("Ovix error: xml error: failed to get element hull, file: empty.xml",
	          exception_text<xml_elem_error>([&] { r.child("hull"); }));
	EXPECT_EQ("root", doc.first_child().get_name());
}

TEST(xml, load_failures_name_the_file_and_the_fault)
{
	scratch_folder tmp;
	const std::string missing = tmp.path("missing.xml");
	EXPECT_EQ("Ovix error: xml error: can't load: Failed to open file, file: " + missing,
	          exception_text<xml_error>([&] { xml_doc(missing).load(); }));

	EXPECT_EQ("Ovix error: xml error: can't load: not a regular file, file: " + tmp.path(""),
	          exception_text<xml_error>([&] { xml_doc(tmp.path("")).load(); }));

	const std::string broken = tmp.path("broken.xml");
	scratch_folder::store(broken, "<root><a></root>");
	const std::string msg = exception_text<xml_error>([&] { xml_doc(broken).load(); });
	EXPECT_EQ(0u, msg.find("Ovix error: xml error: can't load: ")) << msg;
	EXPECT_NE(std::string::npos, msg.find(broken)) << msg;

	// A declaration value running on to the next quote takes markup with it, and would be
	// written back unescaped: refused, where well-formed values are read.
	const std::string decl = tmp.path("decl.xml");
	scratch_folder::store(decl, "<?xml version=\"1.0\" encoding=\"U>\n<!-- x -->\n<r a=\"1\"/>\n<s/>");
	EXPECT_EQ("Ovix error: xml error: can't load: malformed XML declaration, file: " + decl,
	          exception_text<xml_error>([&] { xml_doc(decl).load(); }));
	// The same inside an element, where the library reads a declaration too.
	scratch_folder::store(decl, "<?xml version=\"1.0\"?><r><?xml version=\"<s file=\"a\"/></r>");
	EXPECT_EQ("Ovix error: xml error: can't load: malformed XML declaration, file: " + decl,
	          exception_text<xml_error>([&] { xml_doc(decl).load(); }));
	scratch_folder::store(decl, "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><r/>");
	EXPECT_NO_THROW(xml_doc(decl).load());

	// A broken UTF-8 sequence would swallow the quote after it; a declared 8-bit encoding is
	// read into UTF-8.
	const std::string bytes = tmp.path("bytes.xml");
	scratch_folder::store(bytes, "<r x=\"pac\xa3ing\xe6\" y=\"2\"/>");
	EXPECT_EQ("Ovix error: xml error: can't load: not UTF-8 text at byte 9, file: " + bytes,
	          exception_text<xml_error>([&] { xml_doc(bytes).load(); }));
	scratch_folder::store(bytes, "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<r x=\"Gr\xfc\xdf\"\r>a\r\nb\rc</r>");
	xml_doc latin(bytes);
	ASSERT_NO_THROW(latin.load());
	EXPECT_EQ("Gr\u00fc\u00df", latin.first_child().attr("x"));
}

// Everything the program writes is UTF-8 without a declaration: a document declared in a
// single-byte encoding is read into UTF-8, so that what is written from it reads again; an
// encoding the reader does not know is refused by its name.
TEST(xml, declared_encodings_are_read_into_utf8_or_refused_by_name)
{
	scratch_folder tmp;
	struct encoded
	{
		const char* encoding;
		std::string bytes;	// the attribute's text in that encoding
		const char* utf8;	// what it reads as
	};
	const encoded cases[] = {
		{"ISO-8859-1", "Gr\xfc\xdf \xa4", "Gr\u00fc\u00df \u00a4"},
		{"latin1", "K\xe4pt'n", "K\u00e4pt'n"},
		{"ISO-8859-15", "5 \xa4", "5 \u20ac"},
		{"windows-1252", "\x80 \x93" "a\x94", "\u20ac \u201c" "a\u201d"},
		{"US-ASCII", "plain", "plain"},
	};
	for (const encoded& c : cases) {
		const std::string file = tmp.path("enc.xml");
		scratch_folder::store(file, std::string("<?xml version=\"1.0\" encoding=\"") + c.encoding +
						    "\"?>\n<r name=\"" + c.bytes + "\">" + c.bytes + "</r>");
		xml_doc d(file);
		ASSERT_NO_THROW(d.load()) << c.encoding;
		EXPECT_EQ(c.utf8, d.first_child().attr("name")) << c.encoding;
		EXPECT_EQ(c.utf8, d.first_child().child_text()) << c.encoding;
		// Written again (the document itself, and a new one from its text), it reads the same.
		d.save();
		xml_doc again(file);
		ASSERT_NO_THROW(again.load()) << c.encoding << ": " << scratch_folder::read(file);
		EXPECT_EQ(c.utf8, again.first_child().attr("name")) << c.encoding;
	}
	const std::pair<const char*, const char*> refused[] = {
		{"<?xml version=\"1.0\" encoding=\"utf9\"?><r/>", "unknown character encoding \"utf9\""},
		{"<?xml version=\"1.0\" encoding=\"EBCDIC\"?><r/>", "unknown character encoding \"EBCDIC\""},
		{"<?xml version=\"1.0\" encoding=\"US-ASCII\"?><r a=\"\xe4\"/>", "not US-ASCII text at byte"},
	};
	for (const auto& [text, fault] : refused) {
		const std::string file = tmp.path("refused.xml");
		scratch_folder::store(file, text);
		const std::string what = exception_text<xml_error>([&] { xml_doc(file).load(); });
		EXPECT_NE(std::string::npos, what.find(fault)) << what;
		EXPECT_NE(std::string::npos, what.find(file)) << what;
	}
}

// The character 0 is no XML character; a reference to it would cut every message that quotes
// the value short before the file's name.
TEST(xml, a_reference_to_the_character_0_is_refused_naming_the_file)
{
	scratch_folder tmp;
	for (const char* text : {"<date day=\"1941&#0;/01/01\"/>", "<r><position x=\"&#x0;\"/></r>", "<r>a&#00;b</r>"}) {
		const std::string file = tmp.path("nul.xml");
		scratch_folder::store(file, text);
		const std::string what = exception_text<xml_error>([&] { xml_doc(file).load(); });
		EXPECT_EQ("Ovix error: xml error: can't load: a character reference to the character 0 (\"&#0;\"), file: " + file,
			  what) << text;
	}
}

TEST(xml, a_reference_that_the_reader_cannot_keep_as_utf8_is_refused_naming_the_file)
{
	// Without a declaration the library reads bytes and cuts a reference above 255 to one
	// byte: every file written from that document would be refused as no UTF-8.
	scratch_folder tmp;
	const std::string file = tmp.path("cut.xml");
	scratch_folder::store(file, "< ><b>&#xaaaa0;</b></r>");
	const std::string what = exception_text<xml_error>([&] { xml_doc(file).load(); });
	EXPECT_NE(what.find("no UTF-8 character"), std::string::npos) << what;
	EXPECT_NE(what.find(file), std::string::npos) << what;
}

TEST(xml, documents_nested_too_deep_are_refused_before_parsing)
{
	const std::vector<nesting> cases = {
		{"256 levels", repeat("<a>", 256) + repeat("</a>", 256), ""},
		{"257 levels", repeat("<a>", 257) + repeat("</a>", 257), "nested 257 deep, more than 256"},
		{"a stack-breaking depth", repeat("<a>", 60000), "nested 60000 deep"},
		{"many empty siblings", "<r>" + repeat("<a x='1'/>", 1000) + "</r>", ""},
		{"a \"/>\" inside quotes", repeat("<a x=\"/>\">", 300) + repeat("</a>", 300), "nested 300 deep"},
		{"markup inside a comment", "<r><!--" + repeat("<a>", 300) + "--></r>", ""},
		{"markup inside CDATA", "<r><![CDATA[" + repeat("<a>", 300) + "]]></r>", ""},
		// Read as UTF-8, each lead byte takes the "</" after it as part of its character.
		{"end tags swallowed by UTF-8 lead bytes", "<r>" + repeat("<a>\xe0</a>", 300) + "</r>", "nested 301 deep"},
	};
	scratch_folder tmp;
	const std::string fn = tmp.path("deep.xml");
	for (const nesting& c : cases) {
		scratch_folder::store(fn, c.document);
		const std::string got = exception_text<xml_error>([&] { xml_doc(fn).load(); });
		if (c.refusal.empty())
			EXPECT_EQ("(no exception)", got) << c.what;
		else
			EXPECT_EQ(0u, got.find("Ovix error: xml error: can't load: elements " + c.refusal)) << c.what << ": " << got;
	}
}

// Markup that the parser takes as content, or content that it takes as markup: each
// document nests as deep as its parsed tree shows, and a walk that missed the difference
// would count it shallow and let the parser run into any depth.
TEST(xml, markup_hidden_from_the_depth_count_is_counted_as_the_parser_reads_it)
{
	const std::string utf8 = "<?xml version=\"1.0\"?>";
	const std::vector<nesting> cases = {
		{"a reference running over an end tag to its ';'", "<r>" + repeat("<a>&#x</a>x41;", 300),
		 "elements nested 301 deep"},
		{"a decimal reference running over an end tag", "<r>" + repeat("<a>&#</a>#65;", 300), "elements nested 301 deep"},
		{"a reference running over the quote that ends a value", "<r>" + repeat("<a b=\"&#x\"/></a>x41;\">", 300),
		 "elements nested 301 deep"},
		{"a '<' of no element that a quote does not hide", "<r>" + repeat("<1 \"><a>\"/>", 300),
		 "elements nested 301 deep"},
		{"a '<!' node that ends byte by byte within a UTF-8 sequence",
		 utf8 + "<r>" + repeat("<!x\xe0><a>y\xe0</a>", 300), "elements nested 301 deep"},
		{"a tag name that ends byte by byte within a UTF-8 sequence",
		 utf8 + "<r>" + repeat("<a\xe0><b>y\xe0</b>", 150), "elements nested 301 deep"},
		{"a declaration whose value hides '>'", "<r>" + repeat("<a><?xml version=\"></a>\"?>", 300),
		 "malformed XML declaration"},
		{"a declaration whose value hides '>' after a quote the walk could pair wrongly",
		 "<?xml x=\"a version=\"b><!--\" ?><r>" + repeat("<a>", 300) + "-->", "malformed XML declaration"},
	};
	scratch_folder tmp;
	const std::string fn = tmp.path("hidden.xml");
	for (const nesting& c : cases) {
		// The library itself builds the deep tree from the document.
		TiXmlDocument parsed;
		parsed.Parse(c.document.c_str());
		std::size_t depth = 0;
		std::vector<std::pair<const TiXmlElement*, std::size_t>> open;
		for (const TiXmlElement* e = parsed.FirstChildElement(); e; e = e->NextSiblingElement())
			open.emplace_back(e, 1);
		while (!open.empty()) {
			const auto [e, d] = open.back();
			open.pop_back();
			depth = std::max(depth, d);
			for (const TiXmlElement* k = e->FirstChildElement(); k; k = k->NextSiblingElement())
				open.emplace_back(k, d + 1);
		}
		EXPECT_GT(depth, 256u) << c.what;

		scratch_folder::store(fn, c.document);
		const std::string got = exception_text<xml_error>([&] { xml_doc(fn).load(); });
		EXPECT_EQ(0u, got.find("Ovix error: xml error: can't load: " + c.refusal)) << c.what << ": " << got;
	}
}

TEST(xml, save_failures_are_reported)
{
	scratch_folder tmp;
	xml_doc nodir(tmp.path("no/such/dir.xml"));
	nodir.add_child("r");
	EXPECT_EQ("Ovix error: xml error: can't save: , file: " + tmp.path("no/such/dir.xml"),
	          exception_text<xml_error>([&] { nodir.save(); }));

	// Writing succeeds into the buffer but fails when it is flushed: still a failure.
	if (fs::exists("/dev/full")) {
		xml_doc full("/dev/full");
		full.add_child("r").add_child_text("some text");
		EXPECT_THROW(full.save(), xml_error);
	}
}

TEST(xml, a_failed_save_keeps_the_file_saved_before)
{
	scratch_folder tmp;
	const std::string fn = tmp.path("options.xml");
	{
		xml_doc first(fn);
		first.add_child("options").set_attr(1u, "version");
		first.save();
	}
	fs::permissions(fn, fs::perms::owner_read | fs::perms::owner_write);
	const std::string before = scratch_folder::read(fn);

	// A file size limit fails the write part-way, as a full disk would.
	xml_doc big(fn);
	big.add_child("options").add_child_text(std::string(100000, 'x'));
	rlimit old{};
	ASSERT_EQ(0, getrlimit(RLIMIT_FSIZE, &old));
	const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
	rlimit small = old;
	small.rlim_cur = 4096;
	ASSERT_EQ(0, setrlimit(RLIMIT_FSIZE, &small));
	const std::string msg = exception_text<xml_error>([&] { big.save(); });
	setrlimit(RLIMIT_FSIZE, &old);
	std::signal(SIGXFSZ, old_handler);
	EXPECT_EQ("Ovix error: xml error: can't save: , file: " + fn, msg);
	EXPECT_EQ(before, scratch_folder::read(fn));
	EXPECT_EQ(1u, std::distance(fs::directory_iterator(tmp.dir()), fs::directory_iterator()));

	// A successful save replaces the file, keeps its permissions and leaves nothing beside it;
	// through a link the linked file is replaced and the link stays.
	const std::string link = tmp.path("link.xml");
	fs::create_symlink(fn, link);
	xml_doc again(link);
	again.add_child("options").set_attr(2u, "version");
	again.save();
	EXPECT_TRUE(fs::is_symlink(link));
	EXPECT_EQ(2u, xml_doc_version(fn));
	EXPECT_EQ(fs::perms::owner_read | fs::perms::owner_write, fs::status(fn).permissions());
	EXPECT_EQ(2u, std::distance(fs::directory_iterator(tmp.dir()), fs::directory_iterator()));
}

}	// namespace
