// The OpenGL self-test against drivers that answer what each case needs.
#include "app/tests.h"

#include <GL/glew.h>

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

// Every extension the self-test checks, so a fake_driver given this string passes every extension
// check.
const std::string all_extensions =
	"GL_ARB_vertex_buffer_object GL_EXT_framebuffer_object GL_ARB_texture_non_power_of_two "
	"GL_ARB_fragment_shader GL_ARB_vertex_shader GL_ARB_shader_objects GL_EXT_texture_compression_s3tc "
	"GL_ARB_half_float_pixel";

/// A driver of our making; null strings stand for a driver that gives none.
class fake_driver : public tests
{
public:
	// Drivers built with a null version model a driver that reports no version string.
	fake_driver(const char* version_, std::string extensions_ = all_extensions)
		: tests(out_stream, err_stream), version(version_), extensions(std::move(extensions_))
	{
	}

	std::ostringstream out_stream, err_stream;
	const char* version;
	std::string extensions;
	// When set, get_gl_string hands back null for GL_EXTENSIONS, as from a driver with no
	// extension list.
	bool extensions_null = false;
	int units = 8, image_units = 16;
	// -1 lets both hooks succeed; 0 or 1 makes that hook return 1.
	int failing_hook = -1;	// 0 loadlibs, 1 load_ctx
	// Counts each hook that ran and succeeded, so a complete run of main reaches 4.
	int hooks_run = 0;

	std::string out() const { return out_stream.str(); }

protected:
	// A failing hook returns 1 without counting; otherwise the comma operator counts the hook and
	// then returns 0.
	int loadlibs() override { return failing_hook == 0 ? 1 : (++hooks_run, 0); }
	int load_ctx() override { return failing_hook == 1 ? 1 : (++hooks_run, 0); }
	int unload_ctx() override { return ++hooks_run, 0; }
	int unloadlibs() override { return ++hooks_run, 0; }

	const char* get_gl_string(unsigned name) const override
	{
		switch (name) {
		case GL_VENDOR: return "Kelvane test";
		case GL_RENDERER: return "fake";
		case GL_VERSION: return version;
		case GL_EXTENSIONS: return extensions_null ? nullptr : extensions.c_str();
		}
		// Names other than the four above get null.
		return nullptr;
	}
	int get_gl_integer(unsigned name) const override
	{
		// Any other integer query answers 0.
		return name == GL_MAX_TEXTURE_UNITS ? units : name == GL_MAX_TEXTURE_IMAGE_UNITS ? image_units : 0;
	}
};

/// The check lines of a run, without the driver's identification.
std::string check_line(const std::string& out, const std::string& text)
{
	// Finds where the check's text starts in the output of a run.
	const auto at = out.find(text);
	// A match within the first 11 characters leaves no room for a grade prefix, so it is reported
	// as missing.
	if (at == std::string::npos || at < 11)
		return "(no line " + text + ")";
	// Backs up 11 characters to include the grade prefix, such as "[Good] :-) " (6 + 1 + 3 + 1),
	// and stops before the line's newline.
	return out.substr(at - 11, out.find('\n', at) - (at - 11));
}

} // namespace

TEST(gl_self_test, version_strings_are_graded_by_major_and_minor)
{
	struct row
	{
		const char* version;
		const char* line;
	};
	const row rows[] = {
		{"2.1.2 NVIDIA 173.14", "[Good] :-) OpenGL Version: 2.1.x "},
		{"2.1 Mesa 7.0.3.1", "[Good] :-) OpenGL Version: 2.1.x "},
		{"2.1", "[Good] :-) OpenGL Version: 2.1.x "},
		{"2.0", "[Warn] :-\\ OpenGL Version: 2.0.x "},
		{"1.5.0", "[Erro] :-( OpenGL Version: 1.5.x "},
		{"3.3.0", "[Good] :-) OpenGL Version: 3.3.x "},
		{"4.5 (Compatibility Profile) Mesa 22.3.6", "[Good] :-) OpenGL Version: 4.5.x "},
		{"seven", "[Erro] :-( OpenGL Version: 0.0.x "},
		{"", "[Erro] :-( OpenGL Version: 0.0.x "},
		{nullptr, "[Erro] :-( No version"},
	};
	for (const row& r : rows) {
		SCOPED_TRACE(r.version ? r.version : "(null)");
		fake_driver d(r.version);
		d.load_gl_info();
		// The check passes only for versions whose graded line is [Good]; 2.0 only warns and still
		// counts as failed.
		EXPECT_EQ(d.do_version_check(), std::string(r.line).rfind("[Good]", 0) == 0);
		// rfind from size - 2 skips the final newline, so this takes the last line of the output.
		EXPECT_EQ(d.out().substr(d.out().rfind('\n', d.out().size() - 2) + 1), std::string(r.line) + "\n");
	}
}

TEST(gl_self_test, a_full_driver_gets_the_good_verdict)
{
	fake_driver d("2.1.2 test");
	EXPECT_EQ(d.main(), 0);
	// A complete run calls loadlibs, load_ctx, unload_ctx and unloadlibs once each.
	EXPECT_EQ(d.hooks_run, 4);
	EXPECT_EQ(d.out(),
		  "Vendor: Kelvane test\nRender: fake\nVersion: 2.1.2 test\nGLSL: Not available\n"
		  "[Good] :-) OpenGL Version: 2.1.x \n"
		  "[Good] :-) Found 8 Texture Units and 16 Image Texture Units \n"
		  "[Good] :-) Support for vertex buffer objects\n"
		  "[Good] :-) Support for framebuffer objects\n"
		  "[Good] :-) Support for non power of two textures\n"
		  "[Good] :-) Support for fragment shaders\n"
		  "[Good] :-) Support for vertex shaders\n"
		  "[Good] :-) Support for shader objects\n"
		  "[Good] :-) Support for texture compression\n"
		  "[Good] :-) Support for 16bit floats\n"
		  "\n[Good] :-) No problems were found. You should have no problems running Kelvane.\n");
	EXPECT_EQ(d.err_stream.str(), "");
}

TEST(gl_self_test, missing_features_are_graded_and_only_errors_listed)
{
	// Without S3TC: a warning, the failure verdict, and an empty list of problems.
	std::string no_s3tc = all_extensions;
	// The name is 31 characters, so erasing 32 removes it together with the blank after it.
	no_s3tc.erase(no_s3tc.find("GL_EXT_texture_compression_s3tc"), 32);
	fake_driver warned("3.0", no_s3tc);
	EXPECT_EQ(warned.main(), 0);
	EXPECT_EQ(check_line(warned.out(), "Support for texture compression"), "[Warn] :-\\ Support for texture compression");
	const std::string verdict = "[Erro] :-( Not all tests returned successful. Kelvane might not run well or at all "
				    "on your hardware! Problems include:\n";
	EXPECT_EQ(warned.out().substr(warned.out().size() - verdict.size() - 1), "\n" + verdict);

	// Two required extensions missing, and too few texture units: listed in sorted order.
	fake_driver poor("3.0", "GL_ARB_fragment_shader GL_ARB_vertex_shader GL_ARB_shader_objects "
				"GL_ARB_texture_compression_s3tc GL_NV_half_float GL_ARB_texture_non_power_of_two");
	poor.units = 2;
	EXPECT_EQ(poor.main(), 0);
	EXPECT_EQ(check_line(poor.out(), "Support for texture compression"), "[Good] :-) Support for texture compression");
	EXPECT_EQ(check_line(poor.out(), "Support for 16bit floats"), "[Good] :-) Support for 16bit floats");
	// The problems come out sorted as strings, so "Found" precedes the two "Support for" lines,
	// and framebuffer precedes vertex.
	EXPECT_NE(poor.out().find(verdict + "Found 2 Texture Units and 16 Image Texture Units \n"
					    "Support for framebuffer objects\nSupport for vertex buffer objects\n"),
		  std::string::npos)
		<< poor.out();

	// No extension string: every extension check fails.
	fake_driver none("3.0");
	none.extensions_null = true;
	none.main();
	// Version and texture units still pass, so all eight failures are extension checks: five
	// errors and three warnings.
	EXPECT_EQ(none.errors.size(), 5u);
	EXPECT_EQ(none.warnings.size(), 3u);
}

TEST(gl_self_test, extension_names_split_at_each_blank)
{
	fake_driver d("3.0", "A  B ");
	d.load_gl_info();
	EXPECT_TRUE(d.extension_supported("A"));
	EXPECT_TRUE(d.extension_supported("B"));
	// The empty name between the two blanks counts as an extension.
	EXPECT_TRUE(d.extension_supported(""));	// two blanks in a row
	EXPECT_FALSE(d.extension_supported("A "));
}

TEST(gl_self_test, failing_hooks_end_at_once_with_1)
{
	for (int hook : {0, 1}) {
		fake_driver d("3.0");
		d.failing_hook = hook;
		EXPECT_EQ(d.main(), 1);
		// A failing hook writes only to the error stream, and the driver is never queried.
		EXPECT_EQ(d.out(), "");
		EXPECT_EQ(d.err_stream.str(), hook == 0 ? "[Erro] :-( Failed to load libraries\n"
							: "[Erro] :-( Failed to init GL connection\n");
	}
}

TEST(gl_self_test, pt_out_files_by_grade)
{
	fake_driver d("3.0");
	EXPECT_TRUE(d.pt_out("a", tests::good));
	EXPECT_FALSE(d.pt_out("b", tests::warning));
	EXPECT_FALSE(d.pt_out("c", tests::failure));
	// A number that is no grade prints nothing and is recorded in neither set.
	EXPECT_FALSE(d.pt_out("d", 7));
	EXPECT_EQ(d.out(), "[Good] :-) a\n[Warn] :-\\ b\n[Erro] :-( c\n");
	EXPECT_EQ(d.warnings, std::set<std::string>{"b"});
	EXPECT_EQ(d.errors, std::set<std::string>{"c"});
}
