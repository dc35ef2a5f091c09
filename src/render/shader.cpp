/*
 * Compiles GLSL shaders, links them into programs and builds the four built-in drawing setups.
 * Each shader's source is the make_header text followed by either a file's lines or the given
 * text, and it is compiled in the constructor. A glsl_program attaches shaders, links them and
 * records in the static used_program which program it last bound, so use() skips a repeated bind
 * and every location or uniform call throws unless its own program is the recorded one.
 * glsl_shader_setup owns one vertex shader, one fragment shader and their program; default_init
 * builds the built-in variants from two shared sources and caches their locations, and
 * default_deinit releases them.
 */
#include "render/shader.h"

#include "foundation/error.h"
#include "render/texture.h"

#include <fstream>
#include <stdexcept>

// make_header reads these whenever a shader is constructed, so a change affects only shaders built
// afterwards.
bool glsl_shader::enable_hqsfx = false;
bool glsl_shader::is_nvidia_card = false;
std::string glsl_shader::shader_language_version = "120";

// Null stands for the fixed-function pipeline; use() and use_fixed() update it together with their
// glUseProgram call.
const glsl_program* glsl_program::used_program = nullptr;

std::unique_ptr<glsl_shader_setup> glsl_shader_setup::default_opaque;
std::unique_ptr<glsl_shader_setup> glsl_shader_setup::default_col;
std::unique_ptr<glsl_shader_setup> glsl_shader_setup::default_tex;
std::unique_ptr<glsl_shader_setup> glsl_shader_setup::default_coltex;
unsigned glsl_shader_setup::loc_o_color = 0;
unsigned glsl_shader_setup::idx_c_color = 0;
unsigned glsl_shader_setup::loc_t_tex = 0;
unsigned glsl_shader_setup::loc_t_color = 0;
unsigned glsl_shader_setup::loc_ct_tex = 0;
unsigned glsl_shader_setup::idx_ct_color = 0;

// The built-in shaders for plain drawing: USE_COL takes the colour per vertex from the
// attribute "vcolor" instead of the uniform "color"; USE_TEX multiplies it by the texture
// "tex" at the first texture coordinate. Positions go through the fixed-function matrices.
const char* const glsl_shader_setup::builtin_vertex_source = R"(
#ifdef USE_TEX
varying vec2 texcoord;
#endif
#ifdef USE_COL
attribute vec4 vcolor;
varying vec4 color;
#endif

void main()
{
#ifdef USE_TEX
	texcoord = gl_MultiTexCoord0.xy;
#endif
#ifdef USE_COL
	color = vcolor;
#endif
	gl_Position = ftransform();
}
)";

const char* const glsl_shader_setup::builtin_fragment_source = R"(
#ifdef USE_COL
varying vec4 color;
#else
uniform vec4 color;
#endif
#ifdef USE_TEX
uniform sampler2D tex;
varying vec2 texcoord;
#endif

void main()
{
#ifdef USE_TEX
	gl_FragColor = color * texture2D(tex, texcoord.xy);
#else
	gl_FragColor = color;
#endif
}
)";

// ---- glsl_shader

std::string glsl_shader::make_header(const std::list<std::string>& defines)
{
	// Example: with both flags off and defines {"USE_COL"} the header is "#version 120\n#define
	// USE_COL\n", putting the version line first as GLSL demands.
	std::string header = "#version " + shader_language_version + "\n";
	if (is_nvidia_card)
		header += "#pragma optionNV(fastmath on)\n"
			  "#pragma optionNV(fastprecision on)\n"
			  "#pragma optionNV(inline all)\n";
	if (enable_hqsfx)
		header += "#define HQSFX\n";
	for (const auto& d : defines)
		header += "#define " + d + "\n";
	return header;
}

glsl_shader::glsl_shader(const std::string& filename_or_source, type t, const std::list<std::string>& defines)
{
	// Values outside the four enumerators are refused before any GL object exists, so nothing
	// needs releasing.
	if (unsigned(t) > unsigned(FRAGMENT_FROM_STRING))
		throw std::invalid_argument("invalid shader type");
	// The file and string vertex kinds both map to GL_VERTEX_SHADER; every other accepted value
	// gives a fragment shader.
	const bool vertex = (t == VERTEX || t == VERTEX_FROM_STRING);
	id = glCreateShader(vertex ? GL_VERTEX_SHADER : GL_FRAGMENT_SHADER);
	if (id == 0)
		throw std::runtime_error("can't create glsl shader");
	// A throwing constructor gets no destructor call, so the handler deletes the shader object
	// itself before rethrowing.
	try {
		std::string source = make_header(defines);
		if (t == VERTEX || t == FRAGMENT) {
			std::ifstream in(filename_or_source);
			if (!in.is_open())
				throw file_read_error(filename_or_source);
			std::string line;
			// getline strips the newline, so it is added back; without it the lines would run
			// together and a directive would swallow the following line.
			while (std::getline(in, line))
				source += line + "\n";
		} else {
			source += filename_or_source;
		}
		const char* text = source.c_str();
		glShaderSource(id, 1, &text, nullptr);
		glCompileShader(id);
		GLint compiled = GL_FALSE;
		glGetShaderiv(id, GL_COMPILE_STATUS, &compiled);
		if (compiled != GL_TRUE)
			throw std::runtime_error("compiling of shader failed : " + filename_or_source);
	} catch (...) {
		glDeleteShader(id);
		id = 0;
		throw;
	}
}

glsl_shader::~glsl_shader()
{
	glDeleteShader(id);
}

// ---- glsl_program

glsl_program::glsl_program()
{
	id = glCreateProgram();
	if (id == 0)
		throw std::runtime_error("can't create glsl program");
}

glsl_program::~glsl_program()
{
	// Unbinding first keeps used_program from pointing at a destroyed program.
	if (used_program == this)
		use_fixed();
	for (glsl_shader* s : attached_shaders)
		glDetachShader(id, s->get_id());
	glDeleteProgram(id);
}

void glsl_program::attach(glsl_shader& s)
{
	glAttachShader(id, s.get_id());
	attached_shaders.push_back(&s);
	// Any change of shaders clears the flag, so link() must run again before use() accepts the
	// program.
	linked = false;
}

void glsl_program::detach(glsl_shader& s)
{
	glDetachShader(id, s.get_id());
	attached_shaders.remove(&s);
	linked = false;
}

void glsl_program::link()
{
	glLinkProgram(id);
	GLint ok = GL_FALSE;
	glGetProgramiv(id, GL_LINK_STATUS, &ok);
	if (ok != GL_TRUE)
		throw std::runtime_error("linking of program failed");
	linked = true;
}

void glsl_program::use() const
{
	// Comparing with the tracked pointer saves a glUseProgram call when the same program draws
	// repeatedly.
	if (used_program == this)
		return;
	if (!linked)
		throw std::runtime_error("glsl_program::use() : program not linked");
	glUseProgram(id);
	used_program = this;
}

void glsl_program::use_fixed()
{
	glUseProgram(0);
	used_program = nullptr;
}

void glsl_program::check_in_use(const char* what) const
{
	if (used_program != this)
		throw std::runtime_error(std::string("glsl_program::") + what + ", program not bound!");
}

unsigned glsl_program::get_uniform_location(const std::string& name) const
{
	check_in_use("get_uniform_location");
	// A missing name gives -1 from OpenGL, which this cast turns into all bits set; the setters
	// cast it back to -1.
	return unsigned(glGetUniformLocation(id, name.c_str()));
}

unsigned glsl_program::get_vertex_attrib_index(const std::string& name) const
{
	check_in_use("get_vertex_attrib_index");
	return unsigned(glGetAttribLocation(id, name.c_str()));
}

void glsl_program::set_gl_texture(const texture& tex, unsigned loc, unsigned unit) const
{
	check_in_use("set_gl_texture");
	// The unit is selected first so that tex.set_gl_texture binds into it; the sampler then
	// receives the unit number, e.g. unit 2 selects GL_TEXTURE2 and sets the uniform to 2.
	glActiveTexture(GL_TEXTURE0 + unit);
	tex.set_gl_texture();
	glUniform1i(GLint(loc), GLint(unit));
}

void glsl_program::set_uniform(unsigned loc, float value) const
{
	check_in_use("set_uniform");
	glUniform1f(GLint(loc), value);
}

void glsl_program::set_uniform(unsigned loc, int value) const
{
	check_in_use("set_uniform");
	glUniform1i(GLint(loc), value);
}

void glsl_program::set_uniform(unsigned loc, const vector2t<float>& value) const
{
	check_in_use("set_uniform");
	glUniform2f(GLint(loc), value.x, value.y);
}

void glsl_program::set_uniform(unsigned loc, const vector3t<float>& value) const
{
	check_in_use("set_uniform");
	glUniform3f(GLint(loc), value.x, value.y, value.z);
}

void glsl_program::set_uniform(unsigned loc, const vector3t<double>& value) const
{
	check_in_use("set_uniform");
	glUniform3f(GLint(loc), float(value.x), float(value.y), float(value.z));
}

void glsl_program::set_uniform(unsigned loc, const vector4t<float>& value) const
{
	check_in_use("set_uniform");
	glUniform4f(GLint(loc), value.x, value.y, value.z, value.w);
}

void glsl_program::set_uniform(unsigned loc, const colorf& value) const
{
	check_in_use("set_uniform");
	glUniform4f(GLint(loc), value.r, value.g, value.b, value.a);
}

void glsl_program::set_uniform(unsigned loc, const matrix4t<double>& value) const
{
	check_in_use("set_uniform");
	// Row-major values; OpenGL transposes them into its column-major form.
	GLfloat m[16];
	for (unsigned k = 0; k < 16; ++k)
		m[k] = GLfloat(value[k]);
	glUniformMatrix4fv(GLint(loc), 1, GL_TRUE, m);
}

void glsl_program::set_uniform(unsigned loc, const std::vector<vector2t<float>>& value) const
{
	check_in_use("set_uniform");
	static_assert(sizeof(vector2t<float>) == 2 * sizeof(float), "vectors must be packed for OpenGL");
	// The first element's x is the start of size() packed pairs; the static_assert rules out
	// padding that would shift every later element.
	glUniform2fv(GLint(loc), GLsizei(value.size()), &value.data()->x);
}

void glsl_program::set_uniform(unsigned loc, const std::vector<vector4t<float>>& value) const
{
	check_in_use("set_uniform");
	static_assert(sizeof(vector4t<float>) == 4 * sizeof(float), "vectors must be packed for OpenGL");
	glUniform4fv(GLint(loc), GLsizei(value.size()), &value.data()->x);
}

// ---- glsl_shader_setup

glsl_shader_setup::glsl_shader_setup(const std::string& vs_, const std::string& fs_,
				     const std::list<std::string>& defines, bool from_strings)
	: vs(vs_, from_strings ? glsl_shader::VERTEX_FROM_STRING : glsl_shader::VERTEX, defines),
	  fs(fs_, from_strings ? glsl_shader::FRAGMENT_FROM_STRING : glsl_shader::FRAGMENT, defines)
{
	// Linking here means every constructed setup is linked and ready for use(); if link throws,
	// the members are destroyed in reverse order.
	prog.attach(vs);
	prog.attach(fs);
	prog.link();
}

void glsl_shader_setup::default_init()
{
	std::list<std::string> defines;
	// Each variant is bound before its locations are queried, because the query calls throw unless
	// their program is in use.
	default_opaque = std::make_unique<glsl_shader_setup>(builtin_vertex_source, builtin_fragment_source, defines, true);
	default_opaque->use();
	loc_o_color = default_opaque->get_program().get_uniform_location("color");

	// The define list grows from {} to {"USE_COL"} and then to {"USE_COL", "USE_TEX"}, one variant
	// per step.
	defines.push_back("USE_COL");
	default_col = std::make_unique<glsl_shader_setup>(builtin_vertex_source, builtin_fragment_source, defines, true);
	default_col->use();
	idx_c_color = default_col->get_program().get_vertex_attrib_index("vcolor");

	defines.push_back("USE_TEX");
	default_coltex = std::make_unique<glsl_shader_setup>(builtin_vertex_source, builtin_fragment_source, defines, true);
	default_coltex->use();
	loc_ct_tex = default_coltex->get_program().get_uniform_location("tex");
	idx_ct_color = default_coltex->get_program().get_vertex_attrib_index("vcolor");

	// Removing the front entry, "USE_COL", leaves {"USE_TEX"}, the texture variant whose colour
	// comes from a uniform.
	defines.pop_front();
	default_tex = std::make_unique<glsl_shader_setup>(builtin_vertex_source, builtin_fragment_source, defines, true);
	default_tex->use();
	loc_t_color = default_tex->get_program().get_uniform_location("color");
	loc_t_tex = default_tex->get_program().get_uniform_location("tex");

	// default_tex was bound last, so default_opaque is bound again before its colour is set, since
	// set_uniform requires its own program to be in use.
	default_opaque->use();
	default_opaque->get_program().set_uniform(loc_o_color, colorf(1, 1, 1, 1));
}

void glsl_shader_setup::default_deinit()
{
	// Resetting an empty pointer does nothing, so this also works after default_init failed
	// partway; a bound program unbinds itself in its destructor.
	default_opaque.reset();
	default_col.reset();
	default_tex.reset();
	default_coltex.reset();
	loc_o_color = 0;
	loc_t_tex = 0;
	loc_t_color = 0;
	loc_ct_tex = 0;
}
