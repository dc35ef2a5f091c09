// GLSL shaders, programs and the built-in setups, compiled by the real driver; colours are
// read back from the frame buffer.
#include "display_fixture.h"

#include "foundation/error.h"
#include "math/matrix4.h"
#include "render/shader.h"
#include "render/texture.h"

#include "support/scratch_folder.h"

#include <cmath>

using display_fixture::gl_test;
using display_fixture::message_of;
using display_fixture::read_pixel_2d;

namespace {

// A vertex shader that only applies the fixed-function transform, so the quad lands where the 2D
// drawing setup puts it; the tests that vary only the fragment shader share it.
const char* const plain_vs = "void main() { gl_Position = ftransform(); }\n";

/// Draws the 2D rectangle 0, 0, 64, 64 (the top-left corner of the window) with the program
/// in use and returns the colour at its middle.
std::array<uint8_t, 4> draw_corner()
{
	// Drawing happens between prepare_2d_drawing and unprepare_2d_drawing, so the vertices below
	// are in window pixels and the state is restored before the pixel is read.
	class system& sys = system::instance();
	sys.prepare_2d_drawing();
	// Four corners as x, y, z triples: (0,0), (0,64), (64,64), (64,0). Reading at (32, 32) stays
	// well away from the quad's edges.
	const GLfloat v[] = {0, 0, 0, 64, 0, 0, 64, 64, 0, 0, 64, 0};
	glVertexPointer(3, GL_FLOAT, 0, v);
	glDrawArrays(GL_QUADS, 0, 4);
	sys.unprepare_2d_drawing();
	return read_pixel_2d(32, 32);
}

// Only red, green and blue are compared, and alpha is ignored. Each may differ by 1, so
// float-to-byte rounding passes: 0.5 × 255 = 127.5 may read back as 127 or 128.
void expect_rgba(const std::array<uint8_t, 4>& p, int r, int g, int b, const char* what)
{
	EXPECT_NEAR(p[0], r, 1) << what;
	EXPECT_NEAR(p[1], g, 1) << what;
	EXPECT_NEAR(p[2], b, 1) << what;
}

} // namespace

TEST_F(gl_test, builtin_setups_have_valid_locations_and_start_white)
{
	// ~0u is what a location lookup returns for a name it cannot find, as the "absent" uniform in
	// a later test shows.
	const unsigned missing = ~0u;
	for (unsigned loc : {glsl_shader_setup::loc_o_color, glsl_shader_setup::idx_c_color, glsl_shader_setup::loc_t_tex,
			     glsl_shader_setup::loc_t_color, glsl_shader_setup::loc_ct_tex, glsl_shader_setup::idx_ct_color})
		EXPECT_NE(loc, missing);
	// Right after they are built the plain-colour setup is in use with colour white (other
	// tests change the colour, so build them again here).
	glsl_shader_setup::default_init();
	// The setup in use is checked through the module's own record, and the colour is then checked
	// through the driver.
	const glsl_program& opaque = glsl_shader_setup::default_opaque->get_program();
	EXPECT_EQ(glsl_program::get_used_program(), &opaque);
	GLfloat col[4] = {0, 0, 0, 0};
	// glGetUniformfv reads the value straight from the driver, not from anything the program
	// object keeps.
	glGetUniformfv(opaque.get_id(), GLint(glsl_shader_setup::loc_o_color), col);
	EXPECT_EQ(col[0], 1.0f);
	EXPECT_EQ(col[3], 1.0f);
	expect_rgba(draw_corner(), 255, 255, 255, "white by default");
}

TEST_F(gl_test, builtin_setups_compute_their_colours)
{
	// A 2 x 2 texture, uniform opaque mid grey so that the sampling position does not matter.
	const std::vector<uint8_t> grey = {128, 128, 128, 255, 128, 128, 128, 255, 128, 128, 128, 255, 128, 128, 128, 255};
	// NEAREST filtering on a uniform texture means every sample is 128/255, which is about 0.5.
	texture tex(grey, 2, 2, GL_RGBA, texture::NEAREST, texture::CLAMP);

	auto& opaque = *glsl_shader_setup::default_opaque;
	opaque.use();
	// Green 0.5 gives 127.5, which expect_rgba accepts as 128 within its tolerance of 1.
	opaque.get_program().set_uniform(glsl_shader_setup::loc_o_color, colorf(1, 0.5f, 0, 1));
	expect_rgba(draw_corner(), 255, 128, 0, "uniform colour");

	// Per-vertex colour from the generic attribute, 4 normalized bytes per vertex.
	const GLubyte colours[] = {0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255};
	auto& col = *glsl_shader_setup::default_col;
	col.use();
	glVertexAttribPointer(glsl_shader_setup::idx_c_color, 4, GL_UNSIGNED_BYTE, GL_TRUE, 0, colours);
	glEnableVertexAttribArray(glsl_shader_setup::idx_c_color);
	expect_rgba(draw_corner(), 0, 255, 0, "per-vertex colour");
	// The attribute array is switched off again so later draws do not read this stack array.
	glDisableVertexAttribArray(glsl_shader_setup::idx_c_color);

	// The coordinates cover the whole texture once, though any position would do for a uniform
	// texture.
	const GLfloat texcoords[] = {0, 0, 1, 0, 1, 1, 0, 1};
	glEnableClientState(GL_TEXTURE_COORD_ARRAY);
	glTexCoordPointer(2, GL_FLOAT, 0, texcoords);
	auto& tx = *glsl_shader_setup::default_tex;
	tx.use();
	tx.get_program().set_uniform(glsl_shader_setup::loc_t_color, colorf(1, 0.5f, 1, 1));
	tx.get_program().set_gl_texture(tex, glsl_shader_setup::loc_t_tex, 0);
	// Grey 0.5 times the colour (1, 0.5, 1) gives (128, 64, 128).
	expect_rgba(draw_corner(), 128, 64, 128, "texture times colour");

	auto& ct = *glsl_shader_setup::default_coltex;
	ct.use();
	ct.get_program().set_gl_texture(tex, glsl_shader_setup::loc_ct_tex, 0);
	glVertexAttribPointer(glsl_shader_setup::idx_ct_color, 4, GL_UNSIGNED_BYTE, GL_TRUE, 0, colours);
	glEnableVertexAttribArray(glsl_shader_setup::idx_ct_color);
	// This setup gets no uniform colour: grey 0.5 times the vertex green (0, 1, 0) gives (0, 128,
	// 0).
	expect_rgba(draw_corner(), 0, 128, 0, "texture times vertex colour");
	glDisableVertexAttribArray(glsl_shader_setup::idx_ct_color);
	glDisableClientState(GL_TEXTURE_COORD_ARRAY);
	// Later tests expect the plain-colour setup to be in use, so it is put back.
	opaque.use();
}

TEST_F(gl_test, shader_failures_name_the_shader)
{
	// A file that cannot be read gives a message with the full path in it.
	EXPECT_EQ(message_of([] { glsl_shader("/no/such/dir/water.vshader", glsl_shader::VERTEX, {}); }),
		  "Ovix error: failed to load: /no/such/dir/water.vshader");
	// A source that fails to compile gives a message that repeats the source text.
	EXPECT_EQ(message_of([] { glsl_shader("void main() { nonsense }", glsl_shader::FRAGMENT_FROM_STRING, {}); }),
		  "compiling of shader failed : void main() { nonsense }");
	// A type value the constructor does not accept is refused before anything is compiled.
	EXPECT_EQ(message_of([] { glsl_shader(plain_vs, glsl_shader::type(4), {}); }), "invalid shader type");
}

TEST_F(gl_test, shader_files_get_the_common_header)
{
	const scratch_folder dir;
	// write returns the path of the new file, and the setup below takes that path.
	const std::string vs = dir.write("plain.vshader", plain_vs);
	// The last line has no line break; the defines and HQSFX come from the header.
	const std::string fs =
		dir.write("scaled.fshader",
			  "uniform vec4 c;\n#ifdef HQSFX\nconst float q = 1.0;\n#else\nconst float q = 0.0;\n#endif\n"
			  "void main() { gl_FragColor = vec4(c.rgb * FACTOR, 1.0) * vec4(1.0, q, 1.0, 1.0); }");
	for (bool hq : {false, true}) {
		// The flag is reset right after the setup is built and before it is used, yet the result
		// still differs, so the flag only matters while the shader is being built.
		glsl_shader::enable_hqsfx = hq;
		glsl_shader_setup setup(vs, fs, {"FACTOR 0.5"});
		glsl_shader::enable_hqsfx = false;
		setup.use();
		setup.get_program().set_uniform(setup.get_program().get_uniform_location("c"), colorf(1, 1, 1, 1));
		// FACTOR 0.5 turns red and blue into 128. Green is c.g × FACTOR × q, so it is 128 with
		// HQSFX (q = 1) and 0 without it (q = 0).
		expect_rgba(draw_corner(), 128, hq ? 128 : 0, 128, hq ? "with HQSFX" : "without HQSFX");
	}
	glsl_shader_setup::default_opaque->use();
}

TEST_F(gl_test, a_program_that_failed_to_link_cannot_be_used)
{
	// The fragment shader calls a function that no shader defines.
	glsl_shader fs("vec4 f();\nvoid main() { gl_FragColor = f(); }\n", glsl_shader::FRAGMENT_FROM_STRING, {});
	glsl_shader vs(plain_vs, glsl_shader::VERTEX_FROM_STRING, {});
	glsl_program prog;
	prog.attach(vs);
	prog.attach(fs);
	// The link failure is thrown, and the program is left marked as not linked.
	EXPECT_EQ(message_of([&] { prog.link(); }), "linking of program failed");
	EXPECT_FALSE(prog.is_linked());
	// use() checks the linked state before it touches OpenGL.
	EXPECT_EQ(message_of([&] { prog.use(); }), "glsl_program::use() : program not linked");
}

TEST_F(gl_test, uniforms_need_the_program_in_use)
{
	glsl_shader_setup setup(plain_vs, "uniform vec4 c;\nvoid main() { gl_FragColor = c; }\n", {}, true);
	glsl_program& prog = setup.get_program();
	// Putting another program in use makes this one unbound, so each lookup and setter below
	// throws instead of reaching OpenGL.
	glsl_shader_setup::default_opaque->use();
	EXPECT_EQ(message_of([&] { prog.get_uniform_location("c"); }),
		  "glsl_program::get_uniform_location, program not bound!");
	EXPECT_EQ(message_of([&] { prog.get_vertex_attrib_index("a"); }),
		  "glsl_program::get_vertex_attrib_index, program not bound!");
	EXPECT_EQ(message_of([&] { prog.set_uniform(0, 1.0f); }), "glsl_program::set_uniform, program not bound!");
	EXPECT_EQ(message_of([&] { prog.set_uniform(0, colorf(1, 1, 1, 1)); }),
		  "glsl_program::set_uniform, program not bound!");
	const std::vector<uint8_t> texel(4, 255);
	texture tex(texel, 1, 1, GL_RGBA, texture::NEAREST, texture::REPEAT);
	EXPECT_EQ(message_of([&] { prog.set_gl_texture(tex, 0, 0); }),
		  "glsl_program::set_gl_texture, program not bound!");

	setup.use();
	// The lookup succeeds once setup.use() has made this program the one in use.
	const unsigned c = prog.get_uniform_location("c");
	prog.set_uniform(c, colorf(0, 0, 1, 1));
	expect_rgba(draw_corner(), 0, 0, 255, "after use()");
	// The absent name gets the ~0u location that the built-in setups must never have.
	EXPECT_EQ(prog.get_uniform_location("absent"), ~0u);
	prog.set_uniform(prog.get_uniform_location("absent"), 2.0f);   // ignored by OpenGL
	glsl_shader_setup::default_opaque->use();
}

TEST_F(gl_test, use_of_the_program_in_use_makes_no_gl_call)
{
	const glsl_program& opaque = glsl_shader_setup::default_opaque->get_program();
	// The first use() makes the program current and records it as the one in use.
	opaque.use();
	// Behind the module's back: if use() called OpenGL again, the program would be back.
	glUseProgram(0);
	// use() compares against its record, not against OpenGL's state, so it makes no call and the
	// driver still reports program 0.
	opaque.use();
	GLint current = -1;
	glGetIntegerv(GL_CURRENT_PROGRAM, &current);
	EXPECT_EQ(current, 0);
	// use_fixed clears the record, so the next use() calls OpenGL again and the program is really
	// current.
	glsl_program::use_fixed();
	EXPECT_TRUE(glsl_program::is_fixed_in_use());
	opaque.use();
	glGetIntegerv(GL_CURRENT_PROGRAM, &current);
	// The driver now reports the program's own id.
	EXPECT_EQ(GLuint(current), opaque.get_id());
}

TEST_F(gl_test, destroying_the_program_in_use_returns_to_fixed_function)
{
	{
		glsl_shader_setup setup(plain_vs, "void main() { gl_FragColor = vec4(1.0); }\n", {}, true);
		setup.use();
		EXPECT_EQ(glsl_program::get_used_program(), &setup.get_program());
	}
	// Destroying the program that was in use also resets the record to fixed function, and the
	// driver reports program 0.
	EXPECT_TRUE(glsl_program::is_fixed_in_use());
	GLint current = -1;
	glGetIntegerv(GL_CURRENT_PROGRAM, &current);
	EXPECT_EQ(current, 0);
	glsl_shader_setup::default_opaque->use();
}

TEST_F(gl_test, matrix_uniform_arrives_as_the_same_matrix)
{
	// The translation in the fourth column (m3, m7, m11) of the row-major matrix must be the
	// shader matrix's translation: m * (0, 0, 0, 1) picks it out.
	glsl_shader_setup setup(plain_vs, "uniform mat4 m;\nvoid main() { gl_FragColor = m * vec4(0.0, 0.0, 0.0, 1.0); }\n",
				{}, true);
	setup.use();
	const matrix4t<double> m = matrix4t<double>::translation(vector3t<double>(0.25, 0.5, 0.75));
	setup.get_program().set_uniform(setup.get_program().get_uniform_location("m"), m);
	// The translation (0.25, 0.5, 0.75) times 255 gives 63.75, 127.5 and 191.25, which are
	// expected as 64, 128 and 191.
	expect_rgba(draw_corner(), 64, 128, 191, "translation column");
	glsl_shader_setup::default_opaque->use();
}

TEST_F(gl_test, vector_arrays_are_set_with_their_count)
{
	glsl_shader_setup setup(plain_vs,
				"uniform vec4 v[3];\nuniform vec2 w[2];\n"
				"void main() { gl_FragColor = v[2] + vec4(w[1], 0.0, 0.0); }\n",
				{}, true);
	setup.use();
	glsl_program& prog = setup.get_program();
	// The count comes from the vector's size, so all three vec4s are set. v[2] = (0, 0.5, 0, 1)
	// plus w[1] = (0.5, 0) as the first two parts gives (0.5, 0.5, 0, 1), that is (128, 128, 0).
	prog.set_uniform(prog.get_uniform_location("v"),
			 std::vector<vector4t<float>>{{1, 1, 1, 1}, {1, 1, 1, 1}, {0.0f, 0.5f, 0.0f, 1}});
	prog.set_uniform(prog.get_uniform_location("w"), std::vector<vector2t<float>>{{1, 1}, {0.5f, 0.0f}});
	expect_rgba(draw_corner(), 128, 128, 0, "third vec4 plus second vec2");
	glsl_shader_setup::default_opaque->use();
}
