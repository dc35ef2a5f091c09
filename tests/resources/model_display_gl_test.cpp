// Drawing models and building them from their files on a real display: every shared shader
// variant draws a small textured model with a skin into a framebuffer object, shader
// materials bind their own maps, and the loading constructor finds, reads and refuses files.
#include "display_fixture.h"
#include "picture_fixture.h"

#include "foundation/datadirs.h"
#include "foundation/error.h"
#include "render/framebufferobject.h"
#include "render/texture.h"
#include "resources/model.h"
#include "support/exception_text.h"
#include "support/scratch_folder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using display_fixture::message_of;
using picture_fixture::png_kind;

/// A data directory of its own (the model shaders copied into it, a "models/" folder) and
/// a model folder with the textures of the test model.
class model_gl : public display_fixture::gl_test
{
protected:
	// Builds its own data directory: copies in the four model shader files, adds an empty models
	// folder, and points the data directory at it. Then it writes the 8 x 8 pictures that
	// four_quads and the caustic tests use into dir.
	void SetUp() override
	{
		gl_test::SetUp();
		for (const char* f : {"modelrender.vshader", "modelrender.fshader", "modelrender_mirrorclip.vshader",
				      "modelrender_mirrorclip.fshader"})
			data.write(std::string("shaders/") + f,
				   scratch_folder::read(std::string(KELVANE_TEST_DATA_DIR) + "shaders/" + f));
		// The models folder is where a model not found under the given path is looked for. The
		// refusal test's message names it, and the buoy test fills it.
		std::filesystem::create_directories(data.path("models"));
		set_data_dir(data.dir());
		// 8 x 8 pictures: the paint, its rust skin, a flat height map and a specular map.
		picture_fixture::write_png(dir.path("paint.png"), 8, 8, png_kind::rgb, solid(8 * 8, {200, 40, 40}));
		picture_fixture::write_png(dir.path("rust.png"), 8, 8, png_kind::rgb, solid(8 * 8, {40, 200, 40}));
		picture_fixture::write_png(dir.path("flat.png"), 8, 8, png_kind::grey, std::vector<uint8_t>(64, 128));
		picture_fixture::write_png(dir.path("shine.png"), 8, 8, png_kind::grey, std::vector<uint8_t>(64, 255));
		picture_fixture::write_png(dir.path("caustic.png"), 8, 8, png_kind::rgb, solid(8 * 8, {0, 0, 255}));
	}
	void TearDown() override
	{
		// Later tests read from the shared test data again.
		set_data_dir(KELVANE_TEST_DATA_DIR);
		gl_test::TearDown();
	}

	// Returns n pixels of one colour as 3n RGB bytes; n = 2 with {1, 2, 3} gives {1, 2, 3, 1, 2,
	// 3}.
	static std::vector<uint8_t> solid(unsigned n, picture_fixture::rgb c)
	{
		std::vector<uint8_t> px;
		for (unsigned i = 0; i < n; ++i)
			px.insert(px.end(), {c.r, c.g, c.b});
		return px;
	}

	// data is the data directory (shaders, models); dir holds the model files and their textures.
	scratch_folder data;
	scratch_folder dir;
};

/// Four materials, from plain to all three maps, each on a unit quad in its own quadrant
/// around the origin, facing +z.
const char* const four_quads = R"(<?xml version="1.0"?>
<ovix-model version="1.1">
 <material name="plain" id="0"><diffuse color="0 1 0"/><specular color="0 0 0"/></material>
 <material name="painted" id="1"><diffuse color="1 1 1"/><specular color="0 0 0"/>
  <map type="diffuse" filename="paint.png"><skin layout="rust" filename="rust.png"/></map></material>
 <material name="bumped" id="2"><diffuse color="1 1 1"/><specular color="0 0 0"/>
  <map type="diffuse" filename="paint.png"/><map type="normal" filename="flat.png"/></material>
 <material name="shiny" id="3"><diffuse color="1 1 1"/><specular color="1 1 1"/><shininess exponent="200"/>
  <map type="diffuse" filename="paint.png"/><map type="normal" filename="flat.png"/>
  <map type="specular" filename="shine.png"/></material>
 <mesh name="lower left" material="0"><vertices nr="4">-1 -1 0 0 -1 0 -1 0 0 0 0 0</vertices>
  <indices nr="6">0 1 2 2 1 3</indices><texcoords>0 0 1 0 0 1 1 1</texcoords></mesh>
 <mesh name="lower right" material="1"><vertices nr="4">0 -1 0 1 -1 0 0 0 0 1 0 0</vertices>
  <indices nr="6">0 1 2 2 1 3</indices><texcoords>0 0 1 0 0 1 1 1</texcoords></mesh>
 <mesh name="upper left" material="2"><vertices nr="4">-1 0 0 0 0 0 -1 1 0 0 1 0</vertices>
  <indices nr="6">0 1 2 2 1 3</indices><texcoords>0 0 1 0 0 1 1 1</texcoords></mesh>
 <mesh name="upper right" material="3"><vertices nr="4">0 0 0 1 0 0 0 1 0 1 1 0</vertices>
  <indices nr="4" type="triangle_strip">0 1 2 3</indices><texcoords>0 0 1 0 0 1 1 1</texcoords></mesh>
</ovix-model>
)";

/// Draws into a 64 x 64 texture with an orthographic view of [-1.25, 1.25]² and reads the
/// quadrant centres back: lower left, lower right, upper left, upper right.
class quad_target
{
public:
	// target is declared before fbo, so it is built first, as the fbo's initialiser needs it.
	quad_target() : target(size, size, GL_RGBA, texture::NEAREST, texture::CLAMP, true), fbo(target, true) {}

	// Binds the fbo, clears to opaque black, and sets an orthographic view of [-1.25, 1.25] with
	// light 0. It then calls draw_model and reads back the four quadrant centres and the whole
	// picture. Finally it restores both matrices, face culling, the default framebuffer and the
	// fixed pipeline, so calls can follow each other.
	template <class F>
	std::array<std::array<uint8_t, 4>, 4> draw(F draw_model)
	{
		fbo.bind();
		glClearColor(0, 0, 0, 1);
		glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
		// Culling off draws the quads whatever the winding of their triangles. It is switched on
		// again before returning.
		glDisable(GL_CULL_FACE);
		glMatrixMode(GL_PROJECTION);
		glPushMatrix();
		glLoadIdentity();
		glOrtho(-1.25, 1.25, -1.25, 1.25, -10, 10);
		glMatrixMode(GL_MODELVIEW);
		glPushMatrix();
		glLoadIdentity();
		// Light 0 as the game sets it: from +z, in eye space.
		const GLfloat ambient[4] = {0.1f, 0.1f, 0.1f, 1}, diffuse[4] = {1, 1, 1, 1}, position[4] = {0, 0, 1, 0};
		glLightfv(GL_LIGHT0, GL_AMBIENT, ambient);
		glLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
		// w = 0 makes the position a direction. It is set under an identity modelview, so it stays
		// in eye space.
		glLightfv(GL_LIGHT0, GL_POSITION, position);
		draw_model();
		std::array<std::array<uint8_t, 4>, 4> centres{};
		// 64 pixels span 2.5 units, about 25.6 per unit, so a unit quad from 0 to 1 covers pixels
		// 32 to 57.6. Its centre, near 45, is hi; lo = 19 mirrors it.
		const int lo = size / 2 - 13, hi = size / 2 + 13;  // half a quad from the middle
		// Same order as the meshes in four_quads: lower left, lower right, upper left, upper
		// right.
		const int xy[4][2] = {{lo, lo}, {hi, lo}, {lo, hi}, {hi, hi}};
		for (int q = 0; q < 4; ++q)
			glReadPixels(xy[q][0], xy[q][1], 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, centres[std::size_t(q)].data());
		// Keeps the whole RGB picture, rows from the bottom, for keep() to copy into the strip.
		last.resize(std::size_t(size) * size * 3);
		glPixelStorei(GL_PACK_ALIGNMENT, 1);
		glReadPixels(0, 0, size, size, GL_RGB, GL_UNSIGNED_BYTE, last.data());
		glPixelStorei(GL_PACK_ALIGNMENT, 4);
		glPopMatrix();
		glMatrixMode(GL_PROJECTION);
		glPopMatrix();
		glMatrixMode(GL_MODELVIEW);
		glEnable(GL_CULL_FACE);
		fbo.unbind();
		// The model leaves its shader in use; going back to the fixed pipeline keeps it from
		// reaching the next draw.
		glsl_program::use_fixed();
		return centres;
	}

	static constexpr int size = 64;
	/// The last picture drawn, RGB rows from the bottom.
	std::vector<uint8_t> last;

private:
	texture target;
	framebufferobject fbo;
};

// Sum of red, green and blue, from 0 to 765.
int brightness(const std::array<uint8_t, 4>& p)
{
	return p[0] + p[1] + p[2];
}

} // namespace

TEST_F(model_gl, every_shader_variant_draws_the_textured_model)
{
	model m(dir.write("quads.ovxml", four_quads));
	// The first model in existence has built the shared shaders, so the count is 1.
	EXPECT_EQ(model::init_count, 1);
	m.register_layout(model::default_layout);
	m.register_layout("rust");
	// Drawing before any set_layout throws an error naming the model file.
	EXPECT_EQ(message_of([&] { m.display(); }),
		  "Ovix error: " + m.filename + ": trying to render model, but no layout was set yet");

	const texture caustic(dir.path("caustic.png"), texture::LINEAR, texture::REPEAT);
	quad_target target;
	struct pass
	{
		const char* name;
		const texture* caustic_map;
		bool mirror;
	};
	// The passes side by side for the eye, top row first: model_variants.png in the build folder.
	const unsigned side = quad_target::size;
	// Four 64 x 64 RGB pictures side by side: 256 x 64.
	std::vector<uint8_t> strip(std::size_t(side) * side * 3 * 4);
	// Copies the last picture into the given column, flipping it so the strip's top row comes
	// first. Strip row y takes picture row side - 1 - y.
	auto keep = [&](unsigned column) {
		for (unsigned y = 0; y < side; ++y)
			std::copy_n(&target.last[std::size_t(side - 1 - y) * side * 3], side * 3,
				    &strip[(std::size_t(y) * side * 4 + column * side) * 3]);
	};
	unsigned column = 0;
	// The plain pass, the pass with a caustic map, and the mirror-clip pass, each drawn with the
	// default layout.
	for (const pass& p : {pass{"plain", nullptr, false}, pass{"under water", &caustic, false},
			      pass{"reflection", nullptr, true}}) {
		m.set_layout(model::default_layout);
		const auto centres = target.draw([&] { p.mirror ? m.display_mirror_clip() : m.display(p.caustic_map); });
		keep(column++);
		for (std::size_t q = 0; q < 4; ++q)
			EXPECT_GT(brightness(centres[q]), 60) << p.name << ": nothing drawn in quadrant " << q;
		EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR)) << p.name;
		// The reflection pass is only checked for drawing something and raising no GL error.
		if (p.mirror)
			continue;
		// Lit from the front: the plain quad in its green, the painted ones red.
		EXPECT_GT(centres[0][1], 200) << p.name;
		EXPECT_LT(centres[0][0], 40) << p.name;
		for (std::size_t q = 1; q < 4; ++q)
			EXPECT_GT(centres[q][0], 2 * centres[q][1]) << p.name << ", quadrant " << q;
	}
	// Blue caustic light brightens the paint's blue on the normal-mapped quads only
	// (40 of 255 lit by 1.1, then by 2.1).
	const auto dry = target.draw([&] { m.display(); });
	const auto wet = target.draw([&] { m.display(&caustic); });
	// Quadrant 1 has a colour map but no normal map, so its blue stays the same with or without
	// caustics.
	EXPECT_EQ(wet[1][2], dry[1][2]) << "no caustics without a normal map";
	EXPECT_GT(wet[2][2], dry[2][2] + 30);
	EXPECT_GT(wet[3][2], dry[3][2] + 30);

	// The skin replaces the paint of the quad whose map has one.
	m.set_layout("rust");
	const auto rusty = target.draw([&] { m.display(); });
	keep(column);
	// model_variants.png holds the three passes and the rust pass, for the eye.
	picture_fixture::write_png("model_variants.png", side * 4, side, png_kind::rgb, strip);
	EXPECT_GT(rusty[1][1], 2 * rusty[1][0]) << "the rust skin is green";
	EXPECT_GT(rusty[2][0], 2 * rusty[2][1]) << "maps without the skin keep their own texture";
	EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(model_gl, each_material_picks_its_program_and_texture_units)
{
	model m(dir.write("quads.ovxml", four_quads));
	m.register_layout(model::default_layout);
	m.set_layout(model::default_layout);
	const texture caustic(dir.path("caustic.png"), texture::LINEAR, texture::REPEAT);
	struct choice
	{
		unsigned material;
		const texture* caustic_map;
		const std::unique_ptr<glsl_shader_setup>& expected;
		GLint caustic_unit;  // -1: none
	};
	// Material 0 (no maps) uses the plastic program whether or not caustics are given, and
	// material 1 (colour map only) the colour program. The normal-mapped materials switch to
	// caustic variants, with the caustic map on the unit after their own maps: 2 after colour and
	// normal, 3 with specular too.
	const std::vector<choice> cases = {
		{0, nullptr, model::glsl_plastic, -1},
		{0, &caustic, model::glsl_plastic, -1},
		{1, &caustic, model::glsl_color, -1},
		{2, nullptr, model::glsl_color_normal, -1},
		{2, &caustic, model::glsl_color_normal_caustic, 2},
		{3, nullptr, model::glsl_color_normal_specular, -1},
		{3, &caustic, model::glsl_color_normal_specular_caustic, 3},
	};
	for (const choice& c : cases) {
		m.get_material(c.material).set_gl_values(c.caustic_map);
		EXPECT_EQ(glsl_program::get_used_program(), &c.expected->get_program()) << "material " << c.material;
		GLint active = 0;
		glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
		// After a textured material's setup, unit 0 is active again.
		if (c.material != 0) {
			EXPECT_EQ(active, GL_TEXTURE0) << "the colour map is bound last";
		}
		if (c.caustic_unit >= 0) {
			// Switches to the caustic unit only to query its binding, then back to unit 0 so the
			// next case starts from there.
			glActiveTexture(GLenum(GL_TEXTURE0 + c.caustic_unit));
			GLint bound = 0;
			glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
			EXPECT_EQ(GLuint(bound), caustic.get_opengl_name()) << "material " << c.material;
			glActiveTexture(GL_TEXTURE0);
		}
	}
	// Material 1's mirror-clip setup uses the mirror-clip program instead of its colour program.
	m.get_material(1).set_gl_values_mirror_clip();
	EXPECT_EQ(glsl_program::get_used_program(), &model::glsl_mirror_clip->get_program());
	glsl_program::use_fixed();

	// One tangent attribute index serves every normal-mapped variant.
	const unsigned idx = m.get_mesh(2).vertex_attrib_index;
	for (const auto* s : {model::glsl_color_normal.get(), model::glsl_color_normal_specular.get(),
			      model::glsl_color_normal_caustic.get(), model::glsl_color_normal_specular_caustic.get()}) {
		s->use();
		EXPECT_EQ(s->get_program().get_vertex_attrib_index("tangentx_righthanded"), idx);
	}
	glsl_program::use_fixed();
}

TEST_F(model_gl, drawing_leaves_a_foreign_vertex_attribute_array_enabled)
{
	model m(dir.write("quads.ovxml", four_quads));
	m.register_layout(model::default_layout);
	m.set_layout(model::default_layout);
	quad_target target;
	// The tangent attribute index the normal-mapped mesh stored when it was built.
	const GLuint idx = m.get_mesh(2).vertex_attrib_index;
	auto enabled = [&] {
		GLint on = 0;
		glGetVertexAttribiv(idx, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &on);
		return on != 0;
	};
	// The normal-mapped mesh switches its tangent array on and off again.
	target.draw([&] { m.get_mesh(2).display(); });
	// Mesh 2 feeds tangents and disables the array again after drawing.
	EXPECT_FALSE(enabled());
	// Someone else's array at the same index outlives a mesh that feeds no tangents.
	const GLfloat values[4 * 4] = {};
	// A client array of four zero vectors, enabled at the same index, stands for another user's
	// array. Mesh 1 has no normal map and must leave it on.
	glVertexAttribPointer(idx, 4, GL_FLOAT, GL_FALSE, 0, values);
	glEnableVertexAttribArray(idx);
	target.draw([&] { m.get_mesh(1).display(); });
	EXPECT_TRUE(enabled());
	// Switched off so later tests do not inherit it.
	glDisableVertexAttribArray(idx);
	EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(model_gl, a_mesh_without_material_is_white_and_the_tree_decides_what_is_drawn)
{
	// The object tree draws the upper right quad only, moved to the lower left.
	model m(dir.write("tree.ovxml", R"(<ovix-model>
 <mesh name="a"><vertices nr="3">0 0 0 1 0 0 0 1 0</vertices><indices nr="3">0 1 2</indices></mesh>
 <mesh name="b"><vertices nr="4">0 0 0 1 0 0 0 1 0 1 1 0</vertices><indices nr="6">0 1 2 2 1 3</indices></mesh>
 <objecttree><object name="hull" mesh="1"><translation vector="-1 -1 0"/></object></objecttree>
</ovix-model>)"));
	m.set_layout(model::default_layout);
	quad_target target;
	const auto centres = target.draw([&] { m.display(); });
	// Quadrant 0 shows mesh b, drawn with no material in opaque white after the object's move by
	// (-1, -1).
	EXPECT_EQ(centres[0], (std::array<uint8_t, 4>{255, 255, 255, 255})) << "opaque white";
	// The upper right stays black: mesh b left it, and mesh a belongs to no object.
	EXPECT_EQ(brightness(centres[3]), 0) << "mesh b was moved away, mesh a is in no object";
}

TEST_F(model_gl, the_reflection_pass_is_cut_by_clip_plane_0)
{
	model m(dir.write("quads.ovxml", four_quads));
	m.register_layout(model::default_layout);
	m.set_layout(model::default_layout);
	quad_target target;
	const auto centres = target.draw([&] {
		// Clip plane 0 keeps y >= 0, set under the identity modelview of draw(). The mirror-clip
		// pass must honour it, blanking the two lower quadrants.
		const GLdouble above_y0[4] = {0, 1, 0, 0};
		glClipPlane(GL_CLIP_PLANE0, above_y0);
		glEnable(GL_CLIP_PLANE0);
		m.display_mirror_clip();
		glDisable(GL_CLIP_PLANE0);
	});
	EXPECT_EQ(brightness(centres[0]), 0);
	EXPECT_EQ(brightness(centres[1]), 0);
	EXPECT_GT(brightness(centres[2]), 60);
	EXPECT_GT(brightness(centres[3]), 60);
}

TEST_F(model_gl, shader_materials_bind_their_maps_by_sampler_name)
{
	// Passes the first texture coordinate on to the fragment shaders.
	const std::string vs = "varying vec2 uv;\nvoid main() { uv = gl_MultiTexCoord0.xy; gl_Position = ftransform(); }\n";
	data.write("shaders/two.vshader", vs);
	data.write("shaders/two.fshader", "uniform sampler2D tex_a;\nuniform sampler2D tex_b;\nvarying vec2 uv;\n"
					  "void main() { gl_FragColor = texture2D(tex_a, uv) + texture2D(tex_b, uv); }\n");
	// Declares tex_b but never reads it, so the shader compiler may drop it and its location
	// cannot be found.
	data.write("shaders/one.fshader", "uniform sampler2D tex_a;\nuniform sampler2D tex_b;\nvarying vec2 uv;\n"
					  "void main() { gl_FragColor = texture2D(tex_a, uv); }\n");
	// Builds a model with one shader material and one triangle, plus nr_maps maps all on
	// paint.png, named tex_a, tex_b and so on. Nine maps give tex_a up to tex_i.
	auto document = [](const std::string& fragment, unsigned nr_maps) {
		std::string maps;
		for (unsigned i = 0; i < nr_maps; ++i)
			maps += "<map type=\"tex_" + std::string(1, char('a' + i)) + "\" filename=\"paint.png\"/>";
		return "<ovix-model><material name=\"special\" id=\"0\"><shader vertex=\"two.vshader\" fragment=\"" + fragment
		       + "\"/>" + maps + "</material><mesh name=\"q\" material=\"0\"><vertices nr=\"3\">0 0 0 1 0 0 0 1 0"
			 "</vertices><indices nr=\"3\">0 1 2</indices><texcoords>0 0 1 0 0 1</texcoords></mesh></ovix-model>";
	};

	model m(dir.write("special.ovxml", document("two.fshader", 2)));
	// The shader element makes the material a material_glsl, so the cast holds.
	const auto& mat = dynamic_cast<const model::material_glsl&>(m.get_material(0));
	EXPECT_EQ(mat.nr_of_texture_maps, 2u);
	EXPECT_EQ(mat.texnames[1], "tex_b");
	m.register_layout(model::default_layout);
	m.set_layout(model::default_layout);
	mat.set_gl_values(nullptr);
	EXPECT_EQ(glsl_program::get_used_program(), &mat.shadersetup.get_program());
	GLint active = 0;
	glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
	// Map slot i is bound on unit i, so with two maps unit 1 stays active.
	EXPECT_EQ(active, GL_TEXTURE1) << "the last slot's unit stays active";
	for (GLint unit = 0; unit < 2; ++unit) {
		GLint sampler = -1;
		// Each sampler uniform holds the unit of its own slot.
		glGetUniformiv(mat.shadersetup.get_program().get_id(), GLint(mat.loc_texunit[std::size_t(unit)]), &sampler);
		EXPECT_EQ(sampler, unit);
	}
	glActiveTexture(GL_TEXTURE0);
	glsl_program::use_fixed();

	// A sampler the program does not use has no location: the model cannot load.
	const std::string unused = message_of([&] { model(dir.write("unused.ovxml", document("one.fshader", 2))); });
	EXPECT_NE(unused.find("unable to lookup uniform location of shader for material_glsl, texname=tex_b"),
		  std::string::npos)
		<< unused;
	const std::string ninth = message_of([&] { model(dir.write("nine.ovxml", document("two.fshader", 9))); });
	// The ninth map, tex_i, is refused by name.
	EXPECT_NE(ninth.find("too many material maps for glsl material tex_i"), std::string::npos) << ninth;
}

TEST_F(model_gl, a_missing_texture_fails_the_registration_naming_the_file)
{
	std::string doc = four_quads;
	// Replaces the 8 characters of "rust.png" with "gone.png". The model still loads; only
	// registering the rust layout needs the file.
	doc.replace(doc.find("rust.png"), 8, "gone.png");
	model m(dir.write("quads.ovxml", doc));
	const std::string got = message_of([&] { m.register_layout("rust"); });
	EXPECT_NE(got.find(dir.path("gone.png")), std::string::npos) << got;
}

// ---- construction from a file

TEST_F(model_gl, the_extension_picks_the_reader_whatever_its_case)
{
	const std::string off = "OFF\n3 1 0\n0 0 0\n1 0 0\n0 1 0\n3 0 1 2\n";
	// Upper-case extension. The mesh is named after the file's base name, and the base path is the
	// file's folder.
	const model from_off(dir.write("Plate.OFF", off));
	ASSERT_EQ(from_off.meshes.size(), 1u);
	EXPECT_EQ(from_off.meshes[0]->name, "Plate");
	EXPECT_EQ(from_off.basename, "Plate");
	EXPECT_EQ(from_off.basepath, dir.dir());
	EXPECT_EQ(from_off.meshes[0]->normals.size(), 3u) << "normals are derived";
	// The largest corner of the triangle's bounds.
	EXPECT_EQ(from_off.get_max(), vector3f(1, 1, 0));

	for (const char* name : {"quads.OVXML", "quads.Xml"}) {
		const model m(dir.write(name, four_quads));
		EXPECT_EQ(m.meshes.size(), 4u) << name;
		EXPECT_EQ(m.materials.size(), 4u) << name;
	}
	// The second argument false skips the materials, so no mesh points at one.
	const model bare(dir.write("bare.ovxml", four_quads), false);
	EXPECT_TRUE(bare.materials.empty());
	for (const auto& mesh : bare.meshes)
		EXPECT_EQ(mesh->mymaterial, nullptr);
}

TEST_F(model_gl, a_model_missing_under_its_name_is_taken_from_the_models_folder)
{
	const std::string off = "OFF\n3 1 0\n0 0 0\n1 0 0\n0 1 0\n3 0 1 2\n";
	data.write("models/buoy.off", off);
	data.write("models/buoy.phys",
		   "<ovix-physical-data><cross-section angles=\"2\">3 4</cross-section><inertia-tensor>1 0 0 0 1 0 0 0 1"
		   "</inertia-tensor><volume value=\"0.5\"/><voxels x=\"1\" y=\"1\" z=\"1\" innr=\"1\" invol=\"1\">1</voxels>"
		   "</ovix-physical-data>");
	// No "nowhere" folder exists, so the file comes from the models folder. filename and basepath
	// still keep the name as given.
	const model m("nowhere/buoy.off");
	EXPECT_EQ(m.filename, "nowhere/buoy.off");
	EXPECT_EQ(m.basepath, "nowhere/") << "textures are still looked for next to the name given";
	EXPECT_EQ(m.cross_sections, (std::vector<float>{3, 4})) << "the physical data lies next to the file read";
	EXPECT_NO_THROW(m.require_physical_data());
}

TEST_F(model_gl, refused_files_leave_no_model_and_no_shaders)
{
	dir.write("notes.txt", "hello");
	std::filesystem::create_directories(dir.path("dir.old"));
	dir.write("dir.old/ship", "OFF\n");
	// A file found nowhere (the message names the models folder path); an unknown extension; a
	// file without one, even in a folder with a dot in its name; and an OFF face with four
	// corners.
	const std::vector<std::pair<std::string, std::string>> cases = {
		{dir.path("ship.off"), "could not open model file " + data.dir() + "models/ship.off"},
		{dir.path("notes.txt"), "model: unknown extension or file format: " + dir.path("notes.txt")},
		{dir.path("dir.old/ship"), "model: unknown extension or file format: " + dir.path("dir.old/ship")},
		{dir.write("quad.off", "OFF\n4 1 0\n0 0 0 1 0 0 0 1 0 1 1 0\n4 0 1 3 2\n"),
		 "OFF file " + dir.path("quad.off") + ": face 0 has 4 corners; only triangles are read"},
	};
	for (const auto& [name, message] : cases) {
		EXPECT_EQ(message_of([&] { model m(name); }), "Ovix error: " + message);
		// After each refusal the count is back to 0.
		EXPECT_EQ(model::init_count, 0) << name;
		EXPECT_EQ(model::glsl_plastic, nullptr) << "the shared shaders go with the last model";
	}
	// A ".phys" file that breaks the physics refuses the model.
	dir.write("hull.off", "OFF\n3 1 0\n0 0 0\n1 0 0\n0 1 0\n3 0 1 2\n");
	// A volume of 0 is refused.
	dir.write("hull.phys", "<ovix-physical-data><cross-section angles=\"1\">1</cross-section><inertia-tensor>"
			       "1 0 0 0 1 0 0 0 1</inertia-tensor><volume value=\"0\"/></ovix-physical-data>");
	EXPECT_NE(message_of([&] { model m(dir.path("hull.off")); }).find("volume must be positive"), std::string::npos);
	EXPECT_EQ(model::init_count, 0);

	// A missing shader file fails the first model, and no shader of it stays behind.
	std::filesystem::remove(data.path("shaders/modelrender_mirrorclip.fshader"));
	// ship.off is missing too, yet the message must name the removed shader file.
	EXPECT_NE(message_of([&] { model m(dir.path("ship.off")); }).find("modelrender_mirrorclip.fshader"),
		  std::string::npos);
	EXPECT_EQ(model::glsl_plastic, nullptr);
	EXPECT_EQ(model::init_count, 0);
}
