/*
 * Checks whether the graphics driver offers what the program needs and prints one graded line per
 * check. main loads the libraries and a GL context, and do_gl_tests then reads the driver's
 * strings once through load_gl_info before it runs every check. Each check reports through pt_out,
 * which prints its grade's marker and keeps the warnings and failures. main lists the kept
 * failures, then unloads the context and the libraries. load_gl_info must come before the checks,
 * because they read the version and extension names it fills.
 */
#include "app/tests.h"

#include <GL/glew.h>

#include <cctype>
#include <ostream>

namespace {

const char* const good_marker = "[Good] :-) ";
const char* const warn_marker = "[Warn] :-\\ ";
const char* const error_marker = "[Erro] :-( ";

std::string or_unknown(const char* s)
{
	return s ? s : "Unknown";
}

/// The decimal number at the start of s (0 without digits).
unsigned leading_number(const std::string& s)
{
	// Stops at the first character that is not a digit: "2.1 Mesa" gives 2, "12abc" gives 12, ".5"
	// gives 0.
	unsigned n = 0;
	for (char c : s) {
		if (!std::isdigit(static_cast<unsigned char>(c)))
			break;
		n = n * 10 + unsigned(c - '0');
	}
	return n;
}

} // namespace

tests::tests(std::ostream& out_, std::ostream& err_) : out(out_), err(err_) {}

tests::~tests() = default;

int tests::main()
{
	// Only a failure to load the libraries or the GL context returns 1; failed checks are reported
	// but still return 0.
	if (loadlibs() != 0) {
		err << error_marker << "Failed to load libraries" << std::endl;
		return 1;
	}
	if (load_ctx() != 0) {
		err << error_marker << "Failed to init GL connection" << std::endl;
		return 1;
	}
	const bool all_good = do_gl_tests();
	out << std::endl;
	if (all_good) {
		out << good_marker << "No problems were found. You should have no problems running Kelvane." << std::endl;
	} else {
		out << error_marker
		    << "Not all tests returned successful. Kelvane might not run well or at all on your hardware! "
		       "Problems include:"
		    << std::endl;
		// Only failures are listed again here; warnings were printed as they happened and are kept
		// in warnings.
		for (const std::string& e : errors)
			out << e << std::endl;
	}
	unload_ctx();
	unloadlibs();
	return 0;
}

bool tests::do_gl_tests()
{
	load_gl_info();
	// Every check runs, also after one has failed.
	bool all = true;
	all &= do_version_check();
	all &= do_texunit_check();
	all &= do_vbo_check();
	all &= do_fb_check();
	all &= do_power2_check();
	all &= do_fshader_check();
	all &= do_vshader_check();
	all &= do_shaderobj_check();
	all &= do_compression_check();
	all &= do_halffloat_check();
	return all;
}

const char* tests::get_gl_string(unsigned name) const
{
	return reinterpret_cast<const char*>(glGetString(GLenum(name)));
}

int tests::get_gl_integer(unsigned name) const
{
	// Starts at 0 so that an unanswered query reports 0; reading the error afterwards clears it,
	// so it does not carry over to a later glGetError.
	GLint v = 0;
	glGetIntegerv(GLenum(name), &v);
	glGetError();	// a query the driver does not know leaves 0
	return v;
}

void tests::load_gl_info()
{
	const char* vendor = get_gl_string(GL_VENDOR);
	const char* renderer = get_gl_string(GL_RENDERER);
	// The raw pointers are kept beside the strings because a null pointer, not the text "Unknown",
	// is what marks a missing version or extension list.
	version_ptr = get_gl_string(GL_VERSION);
	extensions_ptr = get_gl_string(GL_EXTENSIONS);
	gl_version = or_unknown(version_ptr);
	gl_extensions = or_unknown(extensions_ptr);
	out << "Vendor: " << or_unknown(vendor) << std::endl;
	out << "Render: " << or_unknown(renderer) << std::endl;
	out << "Version: " << gl_version << std::endl;
	out << "GLSL: " << "Not available" << std::endl;
	extensions.clear();
	if (!extensions_ptr)
		return;
	// Two blanks in a row give an empty name; a trailing blank gives none.
	std::string::size_type start = 0;
	// For "A B C", each blank ends a name and the text after the last blank is the third; the loop
	// ends once start passes the end.
	while (start < gl_extensions.size()) {
		const auto blank = gl_extensions.find(' ', start);
		if (blank == std::string::npos) {
			extensions.insert(gl_extensions.substr(start));
			break;
		}
		extensions.insert(gl_extensions.substr(start, blank - start));
		start = blank + 1;
	}
}

bool tests::pt_out(const std::string& text, int grade)
{
	// Only good returns true; a grade other than the three prints nothing and counts as failed.
	switch (grade) {
	case good:
		out << good_marker << text << std::endl;
		return true;
	case warning:
		out << warn_marker << text << std::endl;
		warnings.insert(text);
		return false;
	case failure:
		out << error_marker << text << std::endl;
		errors.insert(text);
		return false;
	default:
		return false;
	}
}

bool tests::do_version_check()
{
	if (!version_ptr)
		return pt_out("No version", failure);
	unsigned major = 0, minor = 0;
	// Stays a failure unless the version parses: "4.6.0" and "2.1" are good, "2.0" is a warning,
	// and "1.5" fails. A string without a point also fails and is printed as 0.0.
	int grade = failure;
	const auto point = gl_version.find('.');
	if (!gl_version.empty() && point != std::string::npos) {
		major = leading_number(gl_version);
		minor = leading_number(gl_version.substr(point + 1));
	}
	if (!gl_version.empty()) {
		if (major >= 3)
			grade = good;
		else if (major == 2)
			grade = minor == 0 ? warning : good;
	}
	return pt_out("OpenGL Version: " + std::to_string(major) + "." + std::to_string(minor) + ".x ", grade);
}

bool tests::do_texunit_check()
{
	const int units = get_gl_integer(GL_MAX_TEXTURE_UNITS);
	const int image_units = get_gl_integer(GL_MAX_TEXTURE_IMAGE_UNITS);
	// Both counts must reach their required numbers; a count the driver does not give reads 0 and
	// fails.
	const bool enough = units >= required_texture_units && image_units >= required_image_units;
	return pt_out("Found " + std::to_string(units) + " Texture Units and " + std::to_string(image_units)
			      + " Image Texture Units ",
		      enough ? good : failure);
}

bool tests::do_vbo_check()
{
	return pt_out("Support for vertex buffer objects",
		      extension_supported("GL_ARB_vertex_buffer_object") ? good : failure);
}

bool tests::do_fb_check()
{
	return pt_out("Support for framebuffer objects", extension_supported("GL_EXT_framebuffer_object") ? good : failure);
}

bool tests::do_power2_check()
{
	return pt_out("Support for non power of two textures",
		      extension_supported("GL_ARB_texture_non_power_of_two") ? good : warning);
}

bool tests::do_fshader_check()
{
	return pt_out("Support for fragment shaders", extension_supported("GL_ARB_fragment_shader") ? good : failure);
}

bool tests::do_vshader_check()
{
	return pt_out("Support for vertex shaders", extension_supported("GL_ARB_vertex_shader") ? good : failure);
}

bool tests::do_shaderobj_check()
{
	return pt_out("Support for shader objects", extension_supported("GL_ARB_shader_objects") ? good : failure);
}

bool tests::do_compression_check()
{
	// Either extension name counts; without one, the check only warns.
	const bool s3tc = extension_supported("GL_EXT_texture_compression_s3tc")
			  || extension_supported("GL_ARB_texture_compression_s3tc");
	return pt_out("Support for texture compression", s3tc ? good : warning);
}

bool tests::do_halffloat_check()
{
	const bool half = extension_supported("GL_ARB_half_float_pixel") || extension_supported("GL_NV_half_float");
	return pt_out("Support for 16bit floats", half ? good : warning);
}
