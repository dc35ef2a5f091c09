// Drawing models: the shared model shaders, how a material picks its program and binds its
// texture maps, mesh drawing from the vertex buffers, the object tree's matrix stack, and the
// second path for the water's reflection pass.
#include "resources/model.h"
#include "resources/model_lod.h"

#include "foundation/datadirs.h"
#include "foundation/error.h"
#include "render/oglext.h"

#include <algorithm>
#include <list>

namespace {

const char* const tangent_attribute = "tangentx_righthanded";

/// A location or attribute index the program does not have.
constexpr unsigned no_location = ~0u;

std::unique_ptr<glsl_shader_setup> make_setup(const char* vs, const char* fs, const std::list<std::string>& defines)
{
	const std::string dir = get_data_dir() + "shaders/";
	return std::make_unique<glsl_shader_setup>(dir + vs, dir + fs, defines);
}

/// Meshes store one tangent attribute index, taken from the normal-mapped program, and use
/// it with every normal-mapped variant. The linker may number attributes differently in
/// each program, so the others are relinked with the same index where they differ.
void share_tangent_index(glsl_shader_setup& reference, glsl_shader_setup& other)
{
	reference.use();
	const unsigned want = reference.get_program().get_vertex_attrib_index(tangent_attribute);
	other.use();
	if (want == no_location || other.get_program().get_vertex_attrib_index(tangent_attribute) == want)
		return;
	glsl_program& prog = other.get_program();
	glBindAttribLocation(prog.get_id(), want, tangent_attribute);
	glsl_program::use_fixed();
	prog.link();
	prog.use();
}

/// The seven setups in their order, then their sampler locations.
void build_shared_setups()
{
	using m = model;
	m::glsl_plastic = make_setup("modelrender.vshader", "modelrender.fshader", {});
	m::glsl_color = make_setup("modelrender.vshader", "modelrender.fshader", {"USE_COLORMAP"});
	m::glsl_color_normal = make_setup("modelrender.vshader", "modelrender.fshader", {"USE_COLORMAP", "USE_NORMALMAP"});
	m::glsl_color_normal_specular = make_setup("modelrender.vshader", "modelrender.fshader",
						{"USE_COLORMAP", "USE_NORMALMAP", "USE_SPECULARMAP"});
	m::glsl_color_normal_caustic = make_setup("modelrender.vshader", "modelrender.fshader",
					       {"USE_COLORMAP", "USE_NORMALMAP", "USE_CAUSTIC"});
	m::glsl_color_normal_specular_caustic = make_setup("modelrender.vshader", "modelrender.fshader",
							{"USE_COLORMAP", "USE_NORMALMAP", "USE_CAUSTIC", "USE_SPECULARMAP"});
	m::glsl_mirror_clip = make_setup("modelrender_mirrorclip.vshader", "modelrender_mirrorclip.fshader",
				      {"USE_COLORMAP", "USE_NORMALMAP"});

	share_tangent_index(*m::glsl_color_normal, *m::glsl_color_normal_specular);
	share_tangent_index(*m::glsl_color_normal, *m::glsl_color_normal_caustic);
	share_tangent_index(*m::glsl_color_normal, *m::glsl_color_normal_specular_caustic);

	auto loc = [](glsl_shader_setup& s, const char* name) {
		s.use();
		return s.get_program().get_uniform_location(name);
	};
	m::loc_c_tex_color = loc(*m::glsl_color, "tex_color");
	m::loc_cn_tex_normal = loc(*m::glsl_color_normal, "tex_normal");
	m::loc_cn_tex_color = loc(*m::glsl_color_normal, "tex_color");
	m::loc_cns_tex_normal = loc(*m::glsl_color_normal_specular, "tex_normal");
	m::loc_cns_tex_color = loc(*m::glsl_color_normal_specular, "tex_color");
	m::loc_cns_tex_specular = loc(*m::glsl_color_normal_specular, "tex_specular");
	m::loc_cnc_tex_normal = loc(*m::glsl_color_normal_caustic, "tex_normal");
	m::loc_cnc_tex_color = loc(*m::glsl_color_normal_caustic, "tex_color");
	m::loc_cnc_tex_caustic = loc(*m::glsl_color_normal_caustic, "tex_caustic");
	m::loc_cnsc_tex_normal = loc(*m::glsl_color_normal_specular_caustic, "tex_normal");
	m::loc_cnsc_tex_color = loc(*m::glsl_color_normal_specular_caustic, "tex_color");
	m::loc_cnsc_tex_specular = loc(*m::glsl_color_normal_specular_caustic, "tex_specular");
	m::loc_cnsc_tex_caustic = loc(*m::glsl_color_normal_specular_caustic, "tex_caustic");
	// The mirror-clip program stays in use.
	m::loc_mc_tex_color = loc(*m::glsl_mirror_clip, "tex_color");
}

} // namespace

// ---- the shared model shaders

void model::render_init()
{
	try {
		build_shared_setups();
	} catch (...) {
		// A missing or broken shader file: nothing half built stays behind.
		render_deinit();
		throw;
	}
}

void model::render_deinit()
{
	// A program in use is left first, so that no deleted program stays current.
	glsl_program::use_fixed();
	glsl_plastic.reset();
	glsl_color.reset();
	glsl_color_normal.reset();
	glsl_color_normal_specular.reset();
	glsl_color_normal_caustic.reset();
	glsl_color_normal_specular_caustic.reset();
	glsl_mirror_clip.reset();
}

// ---- materials

void model::material::map::set_gl_texture(const glsl_shader_setup& gss, unsigned loc, unsigned texunit) const
{
	set_gl_texture(gss.get_program(), loc, texunit);
}

void model::material::map::set_gl_texture(const glsl_program& prog, unsigned loc, unsigned texunit) const
{
	if (!mytexture)
		throw error("set_gl_texture(shader) with empty texture");
	prog.set_gl_texture(*mytexture, loc, texunit);
}

void model::material::map::set_gl_texture() const
{
	if (!mytexture)
		throw error("set_gl_texture with empty texture");
	mytexture->set_gl_texture();
}

// Leaves the chosen program in use and texture unit 0 active.
void model::material::set_gl_values(const texture* caustic_map) const
{
	const GLfloat spec[4] = {specular.r / 255.0f, specular.g / 255.0f, specular.b / 255.0f, specular.a / 255.0f};
	glMaterialfv(GL_FRONT, GL_SPECULAR, spec);
	// OpenGL refuses exponents outside 0..128 with an error and keeps the previous value.
	glMaterialf(GL_FRONT, GL_SHININESS, std::clamp(shininess, 0.0f, 128.0f));

	if (!colormap) {
		glsl_plastic->use();
		glColor4ub(diffuse.r, diffuse.g, diffuse.b, diffuse.a);
		return;
	}
	if (!normalmap) {
		glsl_color->use();
		colormap->set_gl_texture(*glsl_color, loc_c_tex_color, 0);
		return;
	}
	if (!specularmap) {
		if (caustic_map) {
			const glsl_shader_setup& s = *glsl_color_normal_caustic;
			s.use();
			s.get_program().set_gl_texture(*caustic_map, loc_cnc_tex_caustic, 2);
			normalmap->set_gl_texture(s, loc_cnc_tex_normal, 1);
			colormap->set_gl_texture(s, loc_cnc_tex_color, 0);
		} else {
			const glsl_shader_setup& s = *glsl_color_normal;
			s.use();
			normalmap->set_gl_texture(s, loc_cn_tex_normal, 1);
			colormap->set_gl_texture(s, loc_cn_tex_color, 0);
		}
		return;
	}
	if (caustic_map) {
		const glsl_shader_setup& s = *glsl_color_normal_specular_caustic;
		s.use();
		s.get_program().set_gl_texture(*caustic_map, loc_cnsc_tex_caustic, 3);
		specularmap->set_gl_texture(s, loc_cnsc_tex_specular, 2);
		normalmap->set_gl_texture(s, loc_cnsc_tex_normal, 1);
		colormap->set_gl_texture(s, loc_cnsc_tex_color, 0);
	} else {
		const glsl_shader_setup& s = *glsl_color_normal_specular;
		s.use();
		specularmap->set_gl_texture(s, loc_cns_tex_specular, 2);
		normalmap->set_gl_texture(s, loc_cns_tex_normal, 1);
		colormap->set_gl_texture(s, loc_cns_tex_color, 0);
	}
}

void model::material::set_gl_values_mirror_clip() const
{
	glsl_mirror_clip->use();
	if (colormap)
		colormap->set_gl_texture(*glsl_mirror_clip, loc_mc_tex_color, 0);
}

model::material_glsl::material_glsl(const std::string& nm, const std::string& vsfn, const std::string& fsfn)
	: material(nm), vertex_shader_file(vsfn), fragment_shader_file(fsfn),
	  shadersetup(get_data_dir() + "shaders/" + vsfn, get_data_dir() + "shaders/" + fsfn)
{
}

void model::material_glsl::compute_texloc()
{
	shadersetup.use();
	for (unsigned i = 0; i < nr_of_texture_maps; ++i) {
		loc_texunit[i] = shadersetup.get_program().get_uniform_location(texnames[i]);
		if (loc_texunit[i] == no_location)
			throw error("unable to lookup uniform location of shader for material_glsl, texname=" + texnames[i]
				    + ", NOTE: shader needs to _USE_ the uniform (defining the symbol is not enough, use "
				      "means it has to contribute to the output) to be linked into the shader program!");
	}
}

// Leaves the material's program in use and the highest used texture unit active.
void model::material_glsl::set_gl_values(const texture*) const
{
	shadersetup.use();
	for (unsigned i = 0; i < nr_of_texture_maps; ++i) {
		if (!texmaps[i])
			continue;
		glActiveTexture(GL_TEXTURE0 + i);
		texmaps[i]->set_gl_texture(shadersetup, loc_texunit[i], i);
	}
}

void model::material_glsl::set_gl_values_mirror_clip() const
{
	// The material's own program draws the reflection too.
	set_gl_values(nullptr);
}

// ---- meshes

namespace {

/// The buffers a mesh is drawn from; `error` before the mesh was uploaded.
void check_compiled(const model::mesh& m)
{
	if (!m.vbo_positions || !m.vbo_normals || !m.index_data)
		throw error("mesh " + m.name + ": drawn before it was uploaded");
}

/// Positions and normals from the buffers; enables the normal array.
void bind_positions_and_normals(const model::mesh& m)
{
	m.vbo_positions->bind();
	glVertexPointer(3, GL_FLOAT, 12, nullptr);
	m.vbo_normals->bind();
	glNormalPointer(GL_FLOAT, 12, nullptr);
	glEnableClientState(GL_NORMAL_ARRAY);
}

/// The texture coordinates, when the mesh has one per vertex; enables their array.
void bind_texcoords(const model::mesh& m)
{
	if (m.texcoords.size() != m.vertices.size() || !m.vbo_texcoords)
		return;
	m.vbo_texcoords->bind();
	glTexCoordPointer(2, GL_FLOAT, 8, nullptr);
	glEnableClientState(GL_TEXTURE_COORD_ARRAY);
}

/// Unbinds the array buffer and draws the index list. Leaves the normal, colour and
/// texture-coordinate arrays disabled and the blend function at source alpha.
void draw_elements(const model::mesh& m)
{
	m.vbo_positions->unbind();	// any array buffer: unbinding is by target
	if (!m.indices.empty() && !m.vertices.empty()) {
		m.index_data->bind();
		glDrawRangeElements(m.gl_primitive_type(), 0, GLuint(m.vertices.size() - 1), GLsizei(m.indices.size()),
				    GL_UNSIGNED_INT, nullptr);
		m.index_data->unbind();
	}
	glDisableClientState(GL_NORMAL_ARRAY);
	glDisableClientState(GL_COLOR_ARRAY);
	glDisableClientState(GL_TEXTURE_COORD_ARRAY);
	glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

} // namespace

void model::mesh::display(const texture* caustic_map) const
{
	check_compiled(*this);
	if (mymaterial) {
		mymaterial->set_gl_values(caustic_map);
	} else {
		glsl_shader_setup::default_opaque->use();
		glsl_shader_setup::default_opaque->get_program().set_uniform(glsl_shader_setup::loc_o_color,
									      colorf(1, 1, 1, 1));
	}
	bind_positions_and_normals(*this);
	// The tangent attribute array is switched off again only when it was switched on here:
	// index vertex_attrib_index may belong to someone else's array otherwise.
	bool tangents_enabled = false;
	if (mymaterial && mymaterial->needs_texcoords()) {
		bind_texcoords(*this);
		if (tangentsx.size() == vertices.size() && vbo_tangents_righthanded && vertex_attrib_index != no_location) {
			vbo_tangents_righthanded->bind();
			glVertexAttribPointer(vertex_attrib_index, 4, GL_FLOAT, GL_FALSE, 0, nullptr);
			glEnableVertexAttribArray(vertex_attrib_index);
			tangents_enabled = true;
		}
	}
	draw_elements(*this);
	if (tangents_enabled)
		glDisableVertexAttribArray(vertex_attrib_index);
}

void model::mesh::display_mirror_clip() const
{
	check_compiled(*this);
	bool texcoords_needed = false;
	if (mymaterial) {
		texcoords_needed = mymaterial->needs_texcoords();
		mymaterial->set_gl_values_mirror_clip();
	} else {
		glsl_mirror_clip->use();
	}
	bind_positions_and_normals(*this);
	if (texcoords_needed)
		bind_texcoords(*this);
	draw_elements(*this);
}

// ---- the object tree

// Leaves the modelview matrix as it found it.
void model::object::display(const texture* caustic_map) const
{
	glPushMatrix();
	glTranslated(translation.x, translation.y, translation.z);
	glRotated(rotat_angle, rotat_axis.x, rotat_axis.y, rotat_axis.z);
	if (mymesh)
		mymesh->display(caustic_map);
	for (const object& child : children)
		child.display(caustic_map);
	glPopMatrix();
}

void model::object::display_mirror_clip() const
{
	glPushMatrix();
	glTranslated(translation.x, translation.y, translation.z);
	glRotated(rotat_angle, rotat_axis.x, rotat_axis.y, rotat_axis.z);
	if (mymesh)
		mymesh->display_mirror_clip();
	for (const object& child : children)
		child.display_mirror_clip();
	glPopMatrix();
}

// ---- the model

void model::lod_deleter::operator()(model_lod* p) const
{
	delete p;
}

const model_lod& model::get_lod() const
{
	if (!lod) {
		lod.reset(new model_lod(*this));
		lod->compile();
	}
	return *lod;
}

namespace {

/// The coarse version to draw instead of the model, or null for the full one; `outside` is
/// set when the model is not to be drawn at all. Without bounds (radius 0) always in full.
const model_lod::level* choose_version(const model& m, bool& outside)
{
	outside = false;
	const double r = m.get_bounding_sphere_radius();
	if (!(r > 0) || (!model_lod::culling && !model_lod::coarse_levels))
		return nullptr;
	const view_extent v = sphere_in_view_gl(r);
	if (v.outside && model_lod::culling) {
		outside = true;
		return nullptr;
	}
	if (!model_lod::coarse_levels || !(v.pixels < model_lod::coarse_below_pixels))
		return nullptr;
	return m.get_lod().choose(v.pixels);
}

} // namespace

void model::display(const texture* caustic_map) const
{
	if (current_layout.empty())
		throw error(filename + ": trying to render model, but no layout was set yet");
	bool outside = false;
	if (const model_lod::level* coarse = choose_version(*this, outside)) {
		lod->display(*coarse, caustic_map);
		return;
	}
	if (outside)
		return;
	if (!scene.children.empty()) {
		scene.display(caustic_map);
		return;
	}
	for (const auto& m : meshes)
		m->display(caustic_map);
}

void model::display_mirror_clip() const
{
	bool outside = false;
	if (const model_lod::level* coarse = choose_version(*this, outside)) {
		lod->display_mirror_clip(*coarse);
		return;
	}
	if (outside)
		return;
	if (!scene.children.empty()) {
		scene.display_mirror_clip();
		return;
	}
	for (const auto& m : meshes)
		m->display_mirror_clip();
}
