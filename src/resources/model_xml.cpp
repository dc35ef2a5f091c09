// The XML model format (root "ovix-model"): materials with colours, maps and skins or a pair
// of shader files, meshes with their number lists, and the object tree. The reader takes
// every version up to 1.21 alike; the writer writes version 1.1.
//
// Number lists of vertices, texture coordinates and normals are cut at single blanks (the
// XML layer has condensed the white space) and read like atof; indices, vectors, constraints
// and colours are read with a stream. A list shorter than its count is refused with the
// element's name, whatever way it is read.
#include "resources/model.h"

#include "foundation/error.h"
#include "foundation/xml.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <stdexcept>

namespace {

/// The highest format version the reader accepts.
constexpr double max_version = 1.21;
/// What a colour component times 255 may lack of the next byte and still give it.
constexpr float color_allowance = 0.001f;
/// "No position" of next_part_of_string: the text is used up.
constexpr unsigned no_pos = 4294967295u;

/// The text from pos up to the next blank; pos moves behind the blank, or becomes no_pos at
/// the end of the text. std::out_of_range when pos lies beyond the text (used up).
std::string next_part_of_string(const std::string& s, unsigned& pos)
{
	if (pos > s.size())
		throw std::out_of_range("basic_string::substr");
	const std::size_t p = s.find(' ', pos);
	if (p == std::string::npos) {
		std::string part = s.substr(pos);
		pos = no_pos;
		return part;
	}
	std::string part = s.substr(pos, p - pos);
	pos = (p + 1 == s.size()) ? no_pos : unsigned(p + 1);
	return part;
}

/// `count` numbers of the element's text, cut at blanks and read like atof.
std::vector<float> read_float_list(const xml_elem& e, std::size_t count, const std::string& where)
{
	const std::string text = e.child_text();
	// n numbers with their blanks need at least 2n - 1 characters; checked before any memory
	// is taken for a count the text cannot hold.
	std::vector<float> values;
	if (count > text.size() / 2 + 1)
		throw xml_error(e.get_name() + " holds fewer than " + std::to_string(count) + " numbers, " + where,
				e.doc_name());
	values.reserve(count);
	unsigned pos = 0;
	try {
		for (std::size_t i = 0; i < count; ++i)
			values.push_back(float(std::atof(next_part_of_string(text, pos).c_str())));
	} catch (const std::out_of_range&) {
		throw xml_error(e.get_name() + " holds fewer than " + std::to_string(count) + " numbers, " + where,
				e.doc_name());
	}
	return values;
}

/// Reads the numbers of a text with a stream; `error` naming the place when there are fewer.
template <class T, std::size_t N>
std::array<T, N> read_stream_numbers(const std::string& text, const std::string& what, const std::string& filename)
{
	std::istringstream in(text);
	std::array<T, N> values{};
	for (T& v : values)
		if (!(in >> v))
			throw xml_error(what + " needs " + std::to_string(N) + " numbers", filename);
	return values;
}

/// The general number format with 6 significant digits, as printf's %g.
std::string number_text(double v)
{
	char buf[32];
	std::snprintf(buf, sizeof(buf), "%g", v);
	return buf;
}

/// Each number followed by one blank.
template <class It, class F>
std::string list_text(It begin, It end, F each)
{
	std::string text;
	for (It it = begin; it != end; ++it)
		each(text, *it);
	return text;
}

} // namespace

// ---- reading

model::material::map::map(const xml_elem& parent)
{
	if (!parent.has_attr("filename"))
		throw xml_error("no filename given for materialmap!", parent.doc_name());
	filename = parent.attr("filename");
	for (auto it = parent.iterate("skin"); !it.end(); it.next()) {
		const xml_elem s = it.elem();
		const std::string layout = s.attr("layout");
		if (skins.count(layout))
			throw xml_error("layout names not unique", parent.doc_name());
		skins[layout].filename = s.attr("filename");
	}
}

color model::read_color_from_ovix_model_file(const xml_elem& parent, const std::string& type) const
{
	const xml_elem e = parent.child(type);
	if (!e.has_attr("color"))
		throw xml_error("no color information given", e.doc_name());
	const auto rgb = read_stream_numbers<float, 3>(e.attr("color"), "color of " + type, e.doc_name());
	// Clamped first: 1.5 would otherwise wrap around to a dark byte. The bytes are truncated
	// (0.5 gives 127); the small allowance lets a byte written as byte / 255 at six digits
	// (127 as 0.498039, 126.99995 when multiplied back) read back as the same byte.
	auto byte = [](float c) { return uint8_t(std::clamp(c, 0.0f, 1.0f) * 255.0f + color_allowance); };
	return color(byte(rgb[0]), byte(rgb[1]), byte(rgb[2]), 255);
}

void model::read_objects(const xml_elem& elem, object& parent)
{
	for (auto it = elem.iterate("object"); !it.end(); it.next()) {
		const xml_elem e = it.elem();
		object obj(e.attru("id"), e.attr("name"));
		const std::string where = "object " + obj.name;
		if (e.has_attr("mesh")) {
			const unsigned m = e.attru("mesh");
			if (m >= meshes.size())
				throw xml_error("illegal mesh id in object node", e.doc_name());
			obj.mymesh = meshes[m].get();
		}
		if (e.has_child("translation")) {
			const xml_elem t = e.child("translation");
			if (t.has_attr("vector")) {
				const auto v = read_stream_numbers<float, 3>(t.attr("vector"), "translation of " + where,
									     e.doc_name());
				obj.translation = vector3f(v[0], v[1], v[2]);
			}
			if (t.has_attr("constraint")) {
				std::istringstream in(t.attr("constraint"));
				std::string axis;
				if (!(in >> axis >> obj.trans_val_min >> obj.trans_val_max))
					throw xml_error("constraint of " + where + " needs an axis and two numbers", e.doc_name());
				obj.translation_constraint_axis = axis == "x" ? 0 : (axis == "y" ? 1 : 2);
			}
		}
		if (e.has_child("rotation")) {
			const xml_elem r = e.child("rotation");
			if (r.has_attr("axis")) {
				const auto a = read_stream_numbers<float, 3>(r.attr("axis"), "rotation axis of " + where,
									     e.doc_name());
				obj.rotat_axis = vector3f(a[0], a[1], a[2]);
			}
			// The angles go to the trigonometric tables, which take no infinite angle.
			auto angle = [&](const char* name) {
				const float a = float(r.attrf(name));
				if (!std::isfinite(a))
					throw xml_error(std::string(name) + " of " + where + " is no finite number", e.doc_name());
				return a;
			};
			obj.rotat_angle = angle("angle");
			obj.rotat_angle_min = angle("minangle");
			obj.rotat_angle_max = angle("maxangle");
		}
		read_objects(e, obj);
		parent.children.push_back(std::move(obj));
	}
}

void model::read_ovix_model_file(const std::string& fn)
{
	xml_doc doc(fn);
	doc.load();
	const xml_elem root = doc.child("ovix-model");
	if (double(float(root.attrf("version"))) > max_version)
		throw xml_error("model file format version unknown ", fn);

	// Meshes refer to materials by the file's ids; a later material takes over an id.
	std::map<unsigned, material*> material_ids;
	unsigned nr_objecttrees = 0;
	for (auto it = root.iterate(); !it.end(); it.next()) {
		const xml_elem e = it.elem();
		const std::string tag = e.get_name();
		if (tag == "material") {
			std::unique_ptr<material> mat;
			material_glsl* glsl = nullptr;
			if (e.has_child("shader")) {
				const xml_elem sh = e.child("shader");
				auto g = std::make_unique<material_glsl>(e.attr("name"), sh.attr("vertex"), sh.attr("fragment"));
				glsl = g.get();
				mat = std::move(g);
			} else {
				mat = std::make_unique<material>(e.attr("name"));
				mat->diffuse = read_color_from_ovix_model_file(e, "diffuse");
				mat->specular = read_color_from_ovix_model_file(e, "specular");
			}
			for (auto mit = e.iterate("map"); !mit.end(); mit.next()) {
				const xml_elem me = mit.elem();
				const std::string type = me.attr("type");
				if (glsl) {
					if (glsl->nr_of_texture_maps == material_glsl::max_texture_maps)
						throw xml_error("too many material maps for glsl material " + type, fn);
					glsl->texmaps[glsl->nr_of_texture_maps] = std::make_unique<material::map>(me);
					glsl->texnames[glsl->nr_of_texture_maps] = type;
					++glsl->nr_of_texture_maps;
				} else if (type == "diffuse") {
					mat->colormap = std::make_unique<material::map>(me);
				} else if (type == "normal") {
					mat->normalmap = std::make_unique<material::map>(me);
				} else if (type == "specular") {
					mat->specularmap = std::make_unique<material::map>(me);
				} else {
					throw xml_error("unknown material map type " + type, fn);
				}
			}
			if (glsl) {
				glsl->compute_texloc();
			} else if (e.has_child("shininess")) {
				const xml_elem sh = e.child("shininess");
				if (!sh.has_attr("exponent"))
					throw xml_error("shininess defined but no exponent given!", fn);
				mat->shininess = float(sh.attrf("exponent"));
			}
			material_ids[e.attru("id")] = mat.get();
			materials.push_back(std::move(mat));
		} else if (tag == "mesh") {
			meshes.push_back(std::make_unique<mesh>(e.attr("name")));
			mesh& m = *meshes.back();
			const std::string where = "mesh " + m.name;
			if (e.has_attr("material")) {
				auto found = material_ids.find(e.attru("material"));
				if (found == material_ids.end())
					throw xml_error("referenced unknown material id, " + where, fn);
				m.mymaterial = found->second;
			}

			const xml_elem ve = e.child("vertices");
			const unsigned nr_vertices = ve.attru("nr");
			const std::vector<float> coords = read_float_list(ve, std::size_t(nr_vertices) * 3, where);
			m.vertices.reserve(nr_vertices);
			for (unsigned i = 0; i < nr_vertices; ++i)
				m.vertices.emplace_back(coords[3 * i], coords[3 * i + 1], coords[3 * i + 2]);

			const xml_elem ie = e.child("indices");
			const unsigned nr_indices = ie.attru("nr");
			const std::string type = ie.has_attr("type") ? ie.attr("type") : "triangles";
			if (type == "triangles")
				m.set_indices_type(mesh::triangles);
			else if (type == "triangle_strip")
				m.set_indices_type(mesh::triangle_strip);
			else
				throw xml_error("invalid indices type, " + where, fn);
			const std::string index_text = ie.child_text();
			if (nr_indices > index_text.size() / 2 + 1)
				throw xml_error("indices hold fewer than " + std::to_string(nr_indices) + " numbers, " + where, fn);
			std::istringstream in(index_text);
			m.indices.reserve(nr_indices);
			for (unsigned i = 0; i < nr_indices; ++i) {
				unsigned idx = 0;
				if (!(in >> idx))
					throw xml_error("indices hold fewer than " + std::to_string(nr_indices) + " numbers, " + where,
							fn);
				if (idx >= nr_vertices)
					throw xml_error("vertex index out of range, " + where, fn);
				m.indices.push_back(idx);
			}
			// Everything after the reader walks the triangles, and an index list too short
			// for one would only fail there, without the file's name.
			if (nr_indices < 3)
				throw xml_error("indices make no triangle, " + where, fn);

			if (m.mymaterial) {
				const std::vector<float> uv = read_float_list(e.child("texcoords"), std::size_t(nr_vertices) * 2, where);
				m.texcoords.reserve(nr_vertices);
				for (unsigned i = 0; i < nr_vertices; ++i)
					m.texcoords.emplace_back(uv[2 * i], uv[2 * i + 1]);
			}
			if (e.has_child("normals")) {
				const std::vector<float> n = read_float_list(e.child("normals"), std::size_t(nr_vertices) * 3, where);
				m.normals.reserve(nr_vertices);
				for (unsigned i = 0; i < nr_vertices; ++i)
					m.normals.emplace_back(n[3 * i], n[3 * i + 1], n[3 * i + 2]);
			}
		} else if (tag == "objecttree") {
			if (++nr_objecttrees > 1)
				throw xml_error("more than one object tree defined!", fn);
		} else {
			throw xml_error("unknown tag type " + tag, fn);
		}
	}
	if (root.has_child("objecttree"))
		read_objects(root.child("objecttree"), scene);
}

// ---- writing

void model::write_color_to_ovix_model_file(xml_elem& parent, const color& c, const std::string& type) const
{
	xml_elem e = parent.add_child(type);
	e.set_attr(number_text(c.r / 255.0) + " " + number_text(c.g / 255.0) + " " + number_text(c.b / 255.0), "color");
}

void model::material::map::write_to_ovix_model_file(xml_elem& parent, const std::string& type) const
{
	xml_elem e = parent.add_child("map");
	e.set_attr(type, "type");
	e.set_attr(filename, "filename");
	// std::map keeps the layouts in byte order.
	for (const auto& [layout, s] : skins) {
		xml_elem se = e.add_child("skin");
		se.set_attr(s.filename, "filename");
		se.set_attr(layout, "layout");
	}
}

namespace {

void write_objects(xml_elem& parent, const model::object& obj, const model& m)
{
	for (const model::object& child : obj.children) {
		xml_elem e = parent.add_child("object");
		e.set_attr(child.id, "id");
		e.set_attr(child.name, "name");
		for (unsigned k = 0; k < m.meshes.size(); ++k)
			if (m.meshes[k].get() == child.mymesh)
				e.set_attr(k, "mesh");
		const vector3f& t = child.translation;
		xml_elem te = e.add_child("translation");
		te.set_attr(number_text(t.x) + " " + number_text(t.y) + " " + number_text(t.z), "vector");
		const char* axis = child.translation_constraint_axis == 0 ? "x"
				   : (child.translation_constraint_axis == 1 ? "y" : "z");
		te.set_attr(std::string(axis) + " " + number_text(child.trans_val_min) + " "
				    + number_text(child.trans_val_max),
			    "constraint");
		const vector3f& a = child.rotat_axis;
		xml_elem re = e.add_child("rotation");
		re.set_attr(number_text(a.x) + " " + number_text(a.y) + " " + number_text(a.z), "axis");
		re.set_attr(double(child.rotat_angle), "angle");
		re.set_attr(double(child.rotat_angle_min), "minangle");
		re.set_attr(double(child.rotat_angle_max), "maxangle");
		write_objects(e, child, m);
	}
}

} // namespace

void model::write_to_ovix_model_file(const std::string& fn, bool store_normals) const
{
	xml_doc doc(fn);
	xml_elem root = doc.add_child("ovix-model");
	root.set_attr(1.1, "version");

	for (unsigned i = 0; i < materials.size(); ++i) {
		const material& mat = *materials[i];
		xml_elem e = root.add_child("material");
		e.set_attr(mat.name, "name");
		e.set_attr(i, "id");
		if (const auto* glsl = dynamic_cast<const material_glsl*>(&mat)) {
			xml_elem sh = e.add_child("shader");
			sh.set_attr(glsl->vertex_shader_file, "vertex");
			sh.set_attr(glsl->fragment_shader_file, "fragment");
			for (unsigned k = 0; k < glsl->nr_of_texture_maps; ++k)
				if (glsl->texmaps[k])
					glsl->texmaps[k]->write_to_ovix_model_file(e, glsl->texnames[k]);
		} else {
			write_color_to_ovix_model_file(e, mat.diffuse, "diffuse");
			write_color_to_ovix_model_file(e, mat.specular, "specular");
			e.add_child("shininess").set_attr(double(mat.shininess), "exponent");
			if (mat.colormap)
				mat.colormap->write_to_ovix_model_file(e, "diffuse");
			if (mat.normalmap)
				mat.normalmap->write_to_ovix_model_file(e, "normal");
			if (mat.specularmap)
				mat.specularmap->write_to_ovix_model_file(e, "specular");
		}
	}

	auto floats = [](std::string& text, float v) { text += number_text(v) + " "; };
	for (unsigned j = 0; j < meshes.size(); ++j) {
		const mesh& m = *meshes[j];
		xml_elem e = root.add_child("mesh");
		e.set_attr(m.name, "name");
		e.set_attr(j, "id");
		if (m.mymaterial)
			for (unsigned k = 0; k < materials.size(); ++k)
				if (materials[k].get() == m.mymaterial)
					e.set_attr(k, "material");
		xml_elem ve = e.add_child("vertices");
		ve.set_attr(unsigned(m.vertices.size()), "nr");
		ve.add_child_text(list_text(m.vertices.begin(), m.vertices.end(), [&](std::string& t, const vector3f& v) {
			floats(t, v.x);
			floats(t, v.y);
			floats(t, v.z);
		}));
		xml_elem ie = e.add_child("indices");
		ie.set_attr(unsigned(m.indices.size()), "nr");
		ie.set_attr(m.name_primitive_type(), "type");
		ie.add_child_text(list_text(m.indices.begin(), m.indices.end(),
					    [](std::string& t, unsigned i) { t += std::to_string(i) + " "; }));
		if (m.mymaterial) {
			xml_elem te = e.add_child("texcoords");
			te.add_child_text(list_text(m.texcoords.begin(), m.texcoords.end(), [&](std::string& t, const vector2f& v) {
				floats(t, v.x);
				floats(t, v.y);
			}));
		}
		if (store_normals) {
			xml_elem ne = e.add_child("normals");
			ne.add_child_text(list_text(m.normals.begin(), m.normals.end(), [&](std::string& t, const vector3f& v) {
				floats(t, v.x);
				floats(t, v.y);
				floats(t, v.z);
			}));
		}
	}

	// The object tree too, so that a written model reads back whole.
	if (!scene.children.empty()) {
		xml_elem tree = root.add_child("objecttree");
		write_objects(tree, scene, *this);
	}
	doc.save();
}
