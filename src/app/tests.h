// The OpenGL self-test: whether the machine's OpenGL offers what the renderer needs (shader
// objects, vertex and fragment shaders, buffer objects, framebuffer objects, texture units,
// version 2.0 or later) and what it can use to advantage (textures of any size, S3TC
// compression, half floats). It prints the driver's identification, one graded line per
// check and a verdict, and draws nothing.
//
// Nothing in the game runs it. Whoever does makes an OpenGL context current, beforehand or
// in the context hook of a derived class, and calls main().
#pragma once

#include <iosfwd>
#include <set>
#include <string>

class tests
{
public:
	/// The grade of one check.
	enum status { good = 0, warning = 1, failure = 2 };

	/// Check lines go to out, the failure to start to err.
	tests(std::ostream& out, std::ostream& err);
	virtual ~tests();

	/// Runs everything: 1 when loadlibs or load_ctx failed, else 0 whatever the checks said.
	int main();
	/// Reads the driver's strings and runs the ten checks; true when all ten graded good.
	bool do_gl_tests();
	/// Reads and prints the driver's strings and splits the extension list.
	void load_gl_info();
	bool extension_supported(const std::string& name) const { return extensions.count(name) != 0; }
	/// Prints "[Good] :-) ", "[Warn] :-\ " or "[Erro] :-( " and the text, files warnings and
	/// errors; true only for good. Any other status prints and files nothing.
	bool pt_out(const std::string& text, int status);

	bool do_version_check();
	bool do_texunit_check();
	bool do_vbo_check();
	bool do_fb_check();
	bool do_power2_check();
	bool do_fshader_check();
	bool do_vshader_check();
	bool do_shaderobj_check();
	bool do_compression_check();
	bool do_halffloat_check();

	std::set<std::string> errors;
	std::set<std::string> warnings;

	/// Texture units the renderer needs: fixed-function units and image units of shaders.
	static constexpr int required_texture_units = 4;
	static constexpr int required_image_units = 8;

protected:
	// Hooks around the checks: 0 is success. The base does nothing.
	virtual int loadlibs() { return 0; }
	virtual int unloadlibs() { return 0; }
	virtual int load_ctx() { return 0; }
	virtual int unload_ctx() { return 0; }

	/// The driver's answers, from the current context; a derived class may answer instead.
	virtual const char* get_gl_string(unsigned name) const;
	virtual int get_gl_integer(unsigned name) const;

private:
	std::ostream& out;
	std::ostream& err;
	const char* version_ptr = nullptr;
	const char* extensions_ptr = nullptr;
	std::string gl_version;
	std::string gl_extensions;
	std::set<std::string> extensions;
};
