// GLSL shaders and programs (GLSL 1.20 on OpenGL 2.0), and the four built-in setups for plain
// drawing. Every source gets the common header: the version line, vendor pragmas, the
// quality switch HQSFX and the caller's defines. The module tracks the program in use, and
// every uniform, attribute and texture call checks that its program is that one, so values
// never land on the wrong program.
#pragma once

#include "render/oglext.h"

#include "math/color.h"
#include "math/matrix4.h"
#include "math/vector2.h"
#include "math/vector3.h"
#include "math/vector4.h"

#include <list>
#include <memory>
#include <string>
#include <vector>

class texture;

/// One compiled vertex or fragment shader.
class glsl_shader
{
public:
	enum type
	{
		VERTEX = 0,               ///< vertex shader read from a file
		FRAGMENT = 1,             ///< fragment shader read from a file
		VERTEX_FROM_STRING = 2,   ///< vertex shader source given as text
		FRAGMENT_FROM_STRING = 3  ///< fragment shader source given as text
	};

	/// Creates and compiles the shader. For the file types the first argument is the full path,
	/// for the string types the source text. Throws file_read_error for a file that cannot be
	/// opened, std::runtime_error "compiling of shader failed : " + the first argument when
	/// compiling fails (the compiler's log is not part of the message).
	glsl_shader(const std::string& filename_or_source, type t, const std::list<std::string>& defines);
	~glsl_shader();
	glsl_shader(const glsl_shader&) = delete;
	glsl_shader& operator=(const glsl_shader&) = delete;

	unsigned get_id() const { return id; }

	/// The common header put in front of every shader body.
	static std::string make_header(const std::list<std::string>& defines);

	/// Copied from the option "use_hqsfx" before the display exists.
	static bool enable_hqsfx;
	/// Set by the display for NVIDIA hardware: adds the vendor pragmas.
	static bool is_nvidia_card;
	/// The "#version" of every shader; "--shader-language-version" replaces it.
	static std::string shader_language_version;

private:
	unsigned id = 0;
};

/// A linked GLSL program with its uniform and attribute access.
class glsl_program
{
public:
	glsl_program();
	~glsl_program();
	glsl_program(const glsl_program&) = delete;
	glsl_program& operator=(const glsl_program&) = delete;

	void attach(glsl_shader& s);
	void detach(glsl_shader& s);
	/// Throws std::runtime_error "linking of program failed" (without the linker's log).
	void link();
	bool is_linked() const { return linked; }
	unsigned get_id() const { return id; }

	/// Makes this the program in use (no GL call when it already is). Throws when not linked.
	void use() const;
	static void use_fixed();
	static bool is_fixed_in_use() { return used_program == nullptr; }
	static const glsl_program* get_used_program() { return used_program; }

	// These need the program to be in use. A name the program lacks gives all bits set, which
	// OpenGL ignores in the setters.
	unsigned get_uniform_location(const std::string& name) const;
	unsigned get_vertex_attrib_index(const std::string& name) const;
	void set_gl_texture(const texture& tex, unsigned loc, unsigned unit) const;
	void set_uniform(unsigned loc, float value) const;
	void set_uniform(unsigned loc, int value) const;
	void set_uniform(unsigned loc, const vector2t<float>& value) const;
	void set_uniform(unsigned loc, const vector3t<float>& value) const;
	void set_uniform(unsigned loc, const vector3t<double>& value) const;
	void set_uniform(unsigned loc, const vector4t<float>& value) const;
	void set_uniform(unsigned loc, const colorf& value) const;
	/// The row-major matrix arrives in the shader as the same mathematical matrix.
	void set_uniform(unsigned loc, const matrix4t<double>& value) const;
	void set_uniform(unsigned loc, const std::vector<vector2t<float>>& value) const;
	void set_uniform(unsigned loc, const std::vector<vector4t<float>>& value) const;

private:
	void check_in_use(const char* what) const;

	unsigned id = 0;
	bool linked = false;
	std::list<glsl_shader*> attached_shaders;
	static const glsl_program* used_program;
};

/// A vertex shader, a fragment shader and the program linked from them.
class glsl_shader_setup
{
public:
	/// From two file paths, or with from_strings from two source texts. A failure at any step
	/// releases what was built.
	glsl_shader_setup(const std::string& vs, const std::string& fs, const std::list<std::string>& defines = {},
			  bool from_strings = false);
	glsl_shader_setup(const glsl_shader_setup&) = delete;
	glsl_shader_setup& operator=(const glsl_shader_setup&) = delete;

	void use() const { prog.use(); }
	static void use_fixed() { glsl_program::use_fixed(); }
	glsl_program& get_program() { return prog; }
	const glsl_program& get_program() const { return prog; }

	/// Builds the four built-in setups and leaves default_opaque in use with colour white.
	static void default_init();
	/// Releases the built-in setups and clears their locations.
	static void default_deinit();

	static std::unique_ptr<glsl_shader_setup> default_opaque;  ///< one uniform colour
	static std::unique_ptr<glsl_shader_setup> default_col;     ///< per-vertex colour
	static std::unique_ptr<glsl_shader_setup> default_tex;     ///< texture times uniform colour
	static std::unique_ptr<glsl_shader_setup> default_coltex;  ///< texture times per-vertex colour
	static unsigned loc_o_color;   ///< "color" of default_opaque
	static unsigned idx_c_color;   ///< attribute "vcolor" of default_col
	static unsigned loc_t_tex;     ///< sampler "tex" of default_tex
	static unsigned loc_t_color;   ///< "color" of default_tex
	static unsigned loc_ct_tex;    ///< sampler "tex" of default_coltex
	static unsigned idx_ct_color;  ///< attribute "vcolor" of default_coltex

	/// The built-in sources; USE_COL and USE_TEX select the variant.
	static const char* const builtin_vertex_source;
	static const char* const builtin_fragment_source;

private:
	// Destroyed in reverse order: program first, then the shaders.
	glsl_shader vs;
	glsl_shader fs;
	glsl_program prog;
};
