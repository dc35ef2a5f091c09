// The texture class, its tables and the upload path that every pixel-carrying constructor
// shares. Pictures, DDS files and 2D drawing live in texture_sdl.cpp, texture_dds.cpp and
// texture_draw.cpp; normal maps in texture_normals.cpp.
#include "render/texture.h"

#include "foundation/cfg.h"
#include "render/system.h"

#include <algorithm>

// Indexed by mapping_mode, so the order of entries must follow the enum; they are the minification
// filters that set_parameters applies. magfilter and do_mipmapping use the same index.
const int texture::mapmodes[NR_OF_MAPPING_MODES] = {
	GL_NEAREST,
	GL_LINEAR,
	GL_NEAREST_MIPMAP_NEAREST,
	GL_NEAREST_MIPMAP_LINEAR,
	GL_LINEAR_MIPMAP_NEAREST,
	GL_LINEAR_MIPMAP_LINEAR,
};

// Magnification has no mipmap filters, so each mipmap mode takes the first filter in its name:
// LINEAR_MIPMAP_NEAREST (index 4) magnifies with GL_LINEAR.
const int texture::magfilter[NR_OF_MAPPING_MODES] = {
	GL_NEAREST, GL_LINEAR, GL_NEAREST, GL_NEAREST, GL_LINEAR, GL_LINEAR,
};

// True for the four mipmap modes (indices 2 to 5); for these, init builds the levels with GLU.
const bool texture::do_mipmapping[NR_OF_MAPPING_MODES] = {false, false, true, true, true, true};

const int texture::clampmodes[NR_OF_CLAMPING_MODES] = {GL_REPEAT, GL_CLAMP_TO_EDGE};

// Stays -1 until size_non_power_two first asks the display; the answer is then cached for the
// whole process.
int texture::size_non_power_2 = -1;

namespace {

bool is_power_of_two(unsigned v)
{
	// v & (v - 1) clears the lowest set bit, so the result is zero only when a single bit is set:
	// 8 & 7 = 0, but 12 & 11 = 8. Zero is excluded separately because 0 & ~0 is also 0.
	return v != 0 && (v & (v - 1)) == 0;
}

} // namespace

texture::texerror::texerror(const std::string& name, const std::string& reason)
	: error("texture \"" + name + "\" error: " + reason)
{
}

texture::texerror::~texerror() = default;

// ---- construction

texture::texture(unsigned w, unsigned h, int format_, mapping_mode mapping_, clamping_mode clamping_,
		 bool dontcompress)
{
	// The target is stored before the size checks; those checks report errors under texfilename,
	// which is still empty in this constructor.
	gl_target = GL_TEXTURE_2D;
	set_size_and_modes(w, h, format_, mapping_, clamping_);
	// The modes must be in range before set_parameters uses them as table indices.
	check_modes();

	glGenTextures(1, &opengl_name);
	glBindTexture(GL_TEXTURE_2D, opengl_name);
	// Here the parameters come before the image.
	set_parameters(GL_TEXTURE_2D);
	// With dontcompress the caller's format becomes the internal format unchanged, even when
	// compressed textures are configured.
	const int internal_format = dontcompress ? format : upload_format(format);
	// A depth render target needs depth pixels even when no data is handed over.
	const bool depth = (format == GL_DEPTH_COMPONENT || format == GL_DEPTH_COMPONENT16
			    || format == GL_DEPTH_COMPONENT24 || format == GL_DEPTH_COMPONENT32);
	glTexImage2D(GL_TEXTURE_2D, 0, internal_format, GLsizei(w), GLsizei(h), 0, depth ? GL_DEPTH_COMPONENT : GL_RGB,
		     GL_UNSIGNED_BYTE, nullptr);
}

texture::texture(const std::vector<uint8_t>& pixels, unsigned w, unsigned h, int format_, mapping_mode mapping_,
		 clamping_mode clamping_, bool makenormalmap, float detailh, unsigned gltarget)
{
	// init chooses between the 1D and 2D upload calls from this target, so it must be set before
	// init runs.
	gl_target = gltarget;
	set_size_and_modes(w, h, format_, mapping_, clamping_);
	init(pixels, makenormalmap, detailh);
}

texture::~texture()
{
	// OpenGL ignores texture name 0, so a texture that never received a name frees nothing here.
	glDeleteTextures(1, &opengl_name);
}

// ---- checks and parameters

void texture::set_size_and_modes(unsigned w, unsigned h, int format_, mapping_mode mapping_,
				 clamping_mode clamping_)
{
	mapping = mapping_;
	clamping = clamping_;
	// The modes are already stored when this check throws; the size fields stay as they were.
	check_power_of_two(texfilename, w, h);
	width = gl_width = w;
	height = gl_height = h;
	format = format_;
}

void texture::check_power_of_two(const std::string& name, unsigned w, unsigned h, unsigned d)
{
	if (size_non_power_two())
		return;
	if (!is_power_of_two(w))
		throw texerror(name, "texture width is no power of two!");
	if (!is_power_of_two(h))
		throw texerror(name, "texture height is no power of two!");
	// d defaults to 1, which always passes, so 2D callers test only w and h.
	if (!is_power_of_two(d))
		throw texerror(name, "texture depth is no power of two!");
}

void texture::check_modes() const
{
	// The casts to unsigned turn a negative enum value into a large number, so the same >= test
	// rejects values below the range as well as above it.
	if (unsigned(mapping) >= unsigned(NR_OF_MAPPING_MODES))
		throw texerror(texfilename, "illegal mapping mode!");
	if (unsigned(clamping) >= unsigned(NR_OF_CLAMPING_MODES))
		throw texerror(texfilename, "illegal clamping mode!");
}

void texture::set_parameters(unsigned target) const
{
	glTexParameteri(target, GL_TEXTURE_MIN_FILTER, mapmodes[mapping]);
	glTexParameteri(target, GL_TEXTURE_MAG_FILTER, magfilter[mapping]);
	glTexParameteri(target, GL_TEXTURE_WRAP_S, clampmodes[clamping]);
	glTexParameteri(target, GL_TEXTURE_WRAP_T, clampmodes[clamping]);
	// This reads the configuration and the display singleton on every call, so both must already
	// exist.
	const cfg& config = cfg::instance();
	// The level is passed as configured (the GL clamps it to its maximum); without the
	// extension the parameter does not exist and would only raise an error.
	if (config.getb("use_ani_filtering") && system::instance().extension_supported("GL_EXT_texture_filter_anisotropic"))
		glTexParameterf(target, GL_TEXTURE_MAX_ANISOTROPY_EXT, config.getf("anisotropic_level"));
}

// ---- upload

void texture::init(const std::vector<uint8_t>& pixels, bool makenormalmap, float detailh)
{
	check_modes();
	const unsigned max_size = get_max_size();
	// The check runs before any GL name is created, so this throw leaves nothing to clean up.
	if (width > max_size || height > max_size)
		throw texerror(texfilename, "texture values too large, not supported by card");

	const bool normals_with_alpha = makenormalmap && format == GL_LUMINANCE_ALPHA;
	// makenormalmap with any other format uploads the pixels unchanged.
	const bool normals = makenormalmap && format == GL_LUMINANCE;
	// A short buffer would make OpenGL read past its end.
	const std::size_t texels = (gl_target == GL_TEXTURE_1D) ? std::max(gl_width, gl_height)
								: std::size_t(gl_width) * gl_height;
	// Example: a 64 x 64 GL_RGB picture needs 64 * 64 * 3 = 12288 bytes. A 1D texture of 256 x 1
	// counts max(256, 1) = 256 texels.
	if (pixels.size() < texels * pixel_bytes(format))
		throw texerror(texfilename, "pixel buffer too small: " + std::to_string(pixels.size()) + " bytes for "
						    + std::to_string(gl_width) + "x" + std::to_string(gl_height) + " pixels");

	// From here on the texture owns a GL name, so any failure must delete it; the try block below
	// does that.
	glGenTextures(1, &opengl_name);
	glBindTexture(gl_target, opengl_name);
	try {
		if (normals_with_alpha || normals) {
			if (gl_target != GL_TEXTURE_2D)
				throw texerror(texfilename, "normals only supported for 2D textures");
			// Normal maps are never compressed: compression ruins their directions.
			format = normals_with_alpha ? GL_RGBA : GL_RGB;
			const std::vector<uint8_t> n = normals_with_alpha
							       ? make_normals_with_alpha(pixels, gl_width, gl_height, detailh)
							       : make_normals(pixels, gl_width, gl_height, detailh);
			glTexImage2D(GL_TEXTURE_2D, 0, format, GLsizei(gl_width), GLsizei(gl_height), 0, format,
				     GL_UNSIGNED_BYTE, n.data());
			if (do_mipmapping[mapping])
				gluBuild2DMipmaps(GL_TEXTURE_2D, format, GLsizei(gl_width), GLsizei(gl_height), format,
						  GL_UNSIGNED_BYTE, n.data());
		} else {
			const int internal_format = upload_format(format);
			// A target that is neither GL_TEXTURE_1D nor GL_TEXTURE_2D receives no level-0 image
			// from this branch.
			if (gl_target == GL_TEXTURE_1D)
				glTexImage1D(GL_TEXTURE_1D, 0, internal_format, GLsizei(std::max(gl_width, gl_height)), 0,
					     format, GL_UNSIGNED_BYTE, pixels.data());
			else if (gl_target == GL_TEXTURE_2D)
				glTexImage2D(GL_TEXTURE_2D, 0, internal_format, GLsizei(gl_width), GLsizei(gl_height), 0,
					     format, GL_UNSIGNED_BYTE, pixels.data());
			if (do_mipmapping[mapping]) {
				// This throw comes after the 1D image is already uploaded; the catch below deletes
				// that object.
				if (gl_target != GL_TEXTURE_2D)
					throw texerror(texfilename, "mip mapping only supported for 2D textures");
				// GLU builds every level including level 0, uncompressed.
				gluBuild2DMipmaps(GL_TEXTURE_2D, format, GLsizei(gl_width), GLsizei(gl_height), format,
						  GL_UNSIGNED_BYTE, pixels.data());
			}
		}
		// Unlike the empty-storage constructor, parameters are set here only after the image and
		// its mipmaps.
		set_parameters(gl_target);
	} catch (...) {
		glDeleteTextures(1, &opengl_name);
		// Resetting the name to 0 makes a later glDeleteTextures on it a no-op.
		opengl_name = 0;
		throw;
	}
}

// ---- access

unsigned texture::get_bpp() const
{
	// Knows only these four formats, fewer than pixel_bytes; BGR data stored as the texture's
	// format makes this throw.
	switch (format) {
	case GL_RGBA:
		return 4;
	case GL_RGB:
		return 3;
	case GL_LUMINANCE_ALPHA:
		return 2;
	case GL_LUMINANCE:
		return 1;
	default:
		throw texerror(texfilename, "unknown texture format " + std::to_string(format) + "\n");
	}
}

void texture::set_gl_texture() const
{
	// Always GL_TEXTURE_2D, whatever gl_target the texture was created with.
	glBindTexture(GL_TEXTURE_2D, opengl_name);
}

void texture::sub_image(int x, int y, unsigned w, unsigned h, const std::vector<uint8_t>& pixels, int format_)
{
	// The size is measured in the caller's format_, not the texture's own format. Example: 16 x 16
	// GL_RGBA needs 1024 bytes.
	if (pixels.size() < std::size_t(w) * h * pixel_bytes(format_))
		throw texerror(texfilename, "pixel buffer too small for sub image");
	glBindTexture(GL_TEXTURE_2D, opengl_name);
	glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, GLsizei(w), GLsizei(h), format_, GL_UNSIGNED_BYTE, pixels.data());
}

// ---- static helpers

unsigned texture::get_max_size()
{
	GLint size = 0;
	// Queries the current context, so it needs the display's GL context to exist.
	glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
	return unsigned(size);
}

bool texture::size_non_power_two()
{
	if (size_non_power_2 < 0)
		size_non_power_2 = system::instance().extension_supported("GL_ARB_texture_non_power_of_two") ? 1 : 0;
	return size_non_power_2 > 0;
}

unsigned texture::next_power_of_two(unsigned v)
{
	// Examples: 0 and 1 give 1, 300 gives 512, and any v above 2^31 gives 2^31.
	unsigned p = 1;
	// Stops at the top bit instead of shifting out to 0 and looping for ever.
	while (p < v && p < 0x80000000u)
		p <<= 1;
	return p;
}

int texture::upload_format(int format)
{
	// The setting is read on every call, so a configuration change affects the next upload.
	return cfg::instance().getb("use_compressed_textures") ? compressed_format(format) : format;
}

unsigned texture::pixel_bytes(int format)
{
	switch (format) {
	case GL_RGBA:
	case GL_BGRA:
		return 4;
	case GL_RGB:
	case GL_BGR:
		return 3;
	case GL_LUMINANCE_ALPHA:
		return 2;
	case GL_LUMINANCE:
	case GL_ALPHA:
	case GL_RED:
		return 1;
	default:
		return 0;
	}
}

int texture::compressed_format(int format)
{
	switch (format) {
	case GL_RGBA:
		return GL_COMPRESSED_RGBA_ARB;
	case GL_RGB:
		return GL_COMPRESSED_RGB_ARB;
	case GL_LUMINANCE:
		return GL_COMPRESSED_LUMINANCE_ARB;
	case GL_LUMINANCE_ALPHA:
		return GL_COMPRESSED_LUMINANCE_ALPHA_ARB;
	default:
		// For example, GL_BGR and GL_RED come back unchanged and are uploaded uncompressed.
		return format;
	}
}

std::vector<uint8_t> texture::scale_half(const std::vector<uint8_t>& pixels, unsigned w, unsigned h, unsigned bpp)
{
	// Without non-power-of-two support only power-of-two sizes pass. A width of 1 passes, but it
	// gives hw = 0 and an empty result.
	check_power_of_two("[scale_half]", w, h);
	if (pixels.size() < std::size_t(w) * h * bpp)
		throw texerror("[scale_half]", "pixel buffer too small");
	// With odd sizes the last column or row of the source is dropped, so no block reaches
	// past the picture.
	const unsigned hw = w / 2, hh = h / 2;
	std::vector<uint8_t> result(std::size_t(hw) * hh * bpp);
	const std::size_t row = std::size_t(w) * bpp;
	for (unsigned j = 0; j < hh; ++j) {
		for (unsigned i = 0; i < hw; ++i) {
			// s is the first byte of the block at source row 2j, column 2i. Example: w = 4, bpp =
			// 3 gives row = 12; for j = 1, i = 1, s = 24 + 6 = 30.
			const std::size_t s = 2 * j * row + 2 * std::size_t(i) * bpp;
			for (unsigned c = 0; c < bpp; ++c) {
				const unsigned sum = pixels[s + c] + pixels[s + bpp + c] + pixels[s + row + c]
						     + pixels[s + row + bpp + c];
				// The sum of four bytes is at most 1020, so it fits in unsigned. The shift divides
				// by 4 and truncates: 10 + 11 + 12 + 13 = 46 gives 11.
				result[(std::size_t(j) * hw + i) * bpp + c] = uint8_t(sum >> 2);
			}
		}
	}
	return result;
}
