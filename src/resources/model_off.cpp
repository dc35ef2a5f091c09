// Loading a model from its file: finding the file (the name given, then the shared "models/"
// folder), the reader by extension, the derived data and the physical data next to the file.
// Also the OFF polygon format (triangles only) in both directions.
#include "resources/model.h"

#include "foundation/datadirs.h"
#include "foundation/error.h"
#include "foundation/filehelper.h"

#include <cstdio>
#include <fstream>
#include <limits>

model::model(const std::string& fn, bool use_material) : filename(fn), scene(no_object, "<scene>")
{
	count_in();
	try {
		const std::size_t slash = fn.rfind('/');
		const std::size_t name_start = slash == std::string::npos ? 0 : slash + 1;
		const std::size_t dot = fn.rfind('.');
		const std::string extension = tolower(dot == std::string::npos ? std::string() : fn.substr(dot));
		basepath = fn.substr(0, name_start);
		const std::size_t name_end = (dot == std::string::npos || dot < name_start) ? fn.size() : dot;
		basename = fn.substr(name_start, name_end - name_start);

		std::string found = fn;
		if (!is_file(found)) {
			found = get_data_dir() + "models/" + fn.substr(name_start);
			if (!is_file(found))
				throw error("could not open model file " + found);
		}

		if (extension == ".off")
			read_off_file(found);
		else if (extension == ".xml" || extension == ".ovxml")
			read_ovix_model_file(found);
		else
			throw error("model: unknown extension or file format: " + found);

		if (!use_material) {
			for (auto& m : meshes)
				m->mymaterial = nullptr;
			materials.clear();
		}
		compute_bounds();
		compute_normals();
		compile();
		// The coarse versions as well, here rather than in the first frame that shows the
		// model small on the screen, where building them all costs tens of milliseconds.
		get_lod();
		read_phys_file(found);
	} catch (...) {
		// No model results: give back the GL objects and the count of the shared shaders.
		meshes.clear();
		materials.clear();
		count_out();
		throw;
	}
}

std::string model::tolower(const std::string& s)
{
	// Only A to Z change, as in the C locale; bytes of other characters stay as they are.
	std::string r(s);
	for (char& c : r)
		if (c >= 'A' && c <= 'Z')
			c = char(c - 'A' + 'a');
	return r;
}

// ---- OFF files

namespace {

[[noreturn]] void off_error(const std::string& fn, const std::string& what)
{
	throw error("OFF file " + fn + ": " + what);
}

} // namespace

void model::read_off_file(const std::string& fn)
{
	std::ifstream in(fn, std::ios::binary);
	if (!in)
		return;
	in.seekg(0, std::ios::end);
	const auto file_size = std::size_t(in.tellg());
	in.seekg(0);

	std::string keyword;
	unsigned nr_vertices = 0, nr_faces = 0, nr_edges = 0;
	if (!(in >> keyword) || keyword != "OFF")
		off_error(fn, "the file does not start with the keyword OFF");
	if (!(in >> nr_vertices >> nr_faces >> nr_edges))
		off_error(fn, "the header lacks the vertex, face and edge counts");
	if (nr_faces == 0)
		off_error(fn, "no faces");
	// Every number takes at least a byte: counts that the file is too short for are refused
	// before any memory is taken for them.
	if (std::size_t(nr_vertices) * 3 + std::size_t(nr_faces) * 4 > file_size)
		off_error(fn, "the file is too short for " + std::to_string(nr_vertices) + " vertices and "
				      + std::to_string(nr_faces) + " faces");

	auto m = std::make_unique<mesh>(basename);
	m->vertices.resize(nr_vertices);
	m->indices.resize(std::size_t(nr_faces) * 3);
	for (unsigned i = 0; i < nr_vertices; ++i) {
		vector3f& v = m->vertices[i];
		if (!(in >> v.x >> v.y >> v.z))
			off_error(fn, "vertex " + std::to_string(i) + " is not three numbers");
	}
	for (unsigned f = 0; f < nr_faces; ++f) {
		unsigned corners = 0;
		if (!(in >> corners))
			off_error(fn, "face " + std::to_string(f) + " is missing");
		if (corners != 3)
			off_error(fn, "face " + std::to_string(f) + " has " + std::to_string(corners)
					      + " corners; only triangles are read");
		for (unsigned k = 0; k < 3; ++k) {
			unsigned idx = 0;
			if (!(in >> idx))
				off_error(fn, "face " + std::to_string(f) + " lacks its vertex indices");
			if (idx >= nr_vertices)
				off_error(fn, "face " + std::to_string(f) + " refers to vertex " + std::to_string(idx)
						      + " of " + std::to_string(nr_vertices));
			m->indices[std::size_t(f) * 3 + k] = idx;
		}
	}
	meshes.push_back(std::move(m));
}

void model::mesh::write_off_file(const std::string& fn) const
{
	std::FILE* f = std::fopen(fn.c_str(), "wb");
	if (!f)
		return;
	const unsigned nr_triangles = get_nr_of_triangles();
	std::fprintf(f, "OFF\n%u %u 0\n", unsigned(vertices.size()), nr_triangles);
	for (const vector3f& v : vertices)
		std::fprintf(f, "%g %g %g\n", double(v.x), double(v.y), double(v.z));
	for (unsigned i = 0; i < nr_triangles; ++i) {
		unsigned idx[3];
		triangle(i, idx);
		std::fprintf(f, "3 %u %u %u\n", idx[0], idx[1], idx[2]);
	}
	std::fclose(f);
}
