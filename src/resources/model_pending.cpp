// Members whose real definitions are still being written: each throws until its own source
// file (drawing, the XML and OFF readers, the physical data) replaces it here.
#include "resources/model.h"

#include "foundation/datadirs.h"

#include <stdexcept>

namespace {

// Marked [[noreturn]], so the members below that return a value, such as a color, can end with
// this call and need no return statement.
[[noreturn]] void not_built(const char* what)
{
	// The thrown message is the member's name followed by ": not built yet", for example
	// "model::display: not built yet".
	throw std::logic_error(std::string(what) + ": not built yet");
}

}

// drawing
void model::render_init() {}
// This and render_init above do nothing and return normally; every other drawing member in this
// group throws when it is called.
void model::render_deinit() {}
void model::display(const texture*) const { not_built("model::display"); }
void model::display_mirror_clip() const { not_built("model::display_mirror_clip"); }
void model::object::display(const texture*) const { not_built("model::object::display"); }
void model::object::display_mirror_clip() const { not_built("model::object::display_mirror_clip"); }
void model::mesh::display(const texture*) const { not_built("model::mesh::display"); }
void model::mesh::display_mirror_clip() const { not_built("model::mesh::display_mirror_clip"); }
void model::material::set_gl_values(const texture*) const { not_built("model::material::set_gl_values"); }
void model::material::set_gl_values_mirror_clip() const { not_built("model::material::set_gl_values_mirror_clip"); }
// This constructor is the one real body here: it keeps the bare shader file names and builds
// shadersetup from the data directory, "shaders/" and each name. A material_glsl can therefore be
// created, but compute_texloc and set_gl_values throw as soon as it is used.
model::material_glsl::material_glsl(const std::string& nm, const std::string& vsfn, const std::string& fsfn)
	: material(nm), vertex_shader_file(vsfn), fragment_shader_file(fsfn),
	  shadersetup(get_data_dir() + "shaders/" + vsfn, get_data_dir() + "shaders/" + fsfn)
{
}
void model::material_glsl::compute_texloc() { not_built("model::material_glsl::compute_texloc"); }
void model::material_glsl::set_gl_values(const texture*) const { not_built("model::material_glsl::set_gl_values"); }
void model::material_glsl::set_gl_values_mirror_clip() const { not_built("model::material_glsl::set_gl_values_mirror_clip"); }
void model::material::map::set_gl_texture(const glsl_shader_setup&, unsigned, unsigned) const { not_built("map::set_gl_texture"); }
void model::material::map::set_gl_texture(const glsl_program&, unsigned, unsigned) const { not_built("map::set_gl_texture"); }
void model::material::map::set_gl_texture() const { not_built("map::set_gl_texture"); }

// files
model::model(const std::string& fn, bool) : filename(fn), scene(no_object, "<scene>") { not_built("model::model(file)"); }
void model::read_ovix_model_file(const std::string&) { not_built("model::read_ovix_model_file"); }
void model::write_to_ovix_model_file(const std::string&, bool) const { not_built("model::write_to_ovix_model_file"); }
void model::read_objects(const xml_elem&, object&) { not_built("model::read_objects"); }
color model::read_color_from_ovix_model_file(const xml_elem&, const std::string&) const { not_built("model::read_color_from_ovix_model_file"); }
void model::write_color_to_ovix_model_file(xml_elem&, const color&, const std::string&) const { not_built("model::write_color_to_ovix_model_file"); }
// Building a map from XML throws, so any material map element stops the read at this point.
model::material::map::map(const xml_elem&) { not_built("model::material::map::map(xml)"); }
void model::material::map::write_to_ovix_model_file(xml_elem&, const std::string&) const { not_built("map::write_to_ovix_model_file"); }
void model::read_off_file(const std::string&) { not_built("model::read_off_file"); }
void model::mesh::write_off_file(const std::string&) const { not_built("model::mesh::write_off_file"); }
void model::read_phys_file(const std::string&) { not_built("model::read_phys_file"); }
// Returns a copy of s with no letters changed, unlike the other members in this group, which
// throw.
std::string model::tolower(const std::string& s) { return s; }
