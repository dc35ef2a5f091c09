// One OpenGL texture object with the size of the picture it shows, the size of its storage,
// its pixel format, target, filtering and wrap modes. Textures come from pixel buffers,
// pictures (texture_sdl.cpp), DDS files (texture_dds.cpp) or are empty render targets; the
// 2D drawing operations are in texture_draw.cpp. A texture owns its GL object: it is never
// copied, holders keep it by pointer.
//
// Pixel buffers are rows of tightly packed pixels (the display sets GL_UNPACK_ALIGNMENT to 1);
// the first row is texture row 0, which 2D drawing shows at the top.
#pragma once

#include "render/oglext.h"

#include "foundation/error.h"
#include "math/color.h"

#include <cstdint>
#include <string>
#include <vector>

class sdl_image;
struct SDL_Surface;

class texture
{
public:
	/// Filtering; indexes the tables mapmodes, magfilter and do_mipmapping.
	enum mapping_mode
	{
		NEAREST,
		LINEAR,
		NEAREST_MIPMAP_NEAREST,
		NEAREST_MIPMAP_LINEAR,
		LINEAR_MIPMAP_NEAREST,
		LINEAR_MIPMAP_LINEAR,
		NR_OF_MAPPING_MODES
	};

	/// Wrap mode for s and t; indexes clampmodes.
	enum clamping_mode
	{
		REPEAT,
		CLAMP,
		NR_OF_CLAMPING_MODES
	};

	/// "texture \"" + name + "\" error: " + reason.
	class texerror : public error
	{
	public:
		texerror(const std::string& name, const std::string& reason);
		~texerror() override;
	};

	/// The content of a DDS file: S3TC data of every mipmap level, level 0 first.
	struct dds_data
	{
		uint32_t width = 0;
		uint32_t height = 0;
		int components = 0;        ///< 3 for DXT1, 4 for DXT3 and DXT5
		int format = 0;            ///< GL_COMPRESSED_RGBA_S3TC_DXT{1,3,5}_EXT
		uint32_t num_mipmaps = 0;
		std::vector<uint8_t> pixels;
	};

	// ---- construction; each leaves the new texture bound to its target on the active unit

	/// Empty GL_TEXTURE_2D storage (a render target, or filled later with sub_image). Never
	/// mipmapped; compressed when configured unless dontcompress.
	texture(unsigned w, unsigned h, int format, mapping_mode mapping, clamping_mode clamping,
		bool dontcompress = false);
	/// From the caller's pixel buffer of w x h pixels of `format`. With makenormalmap a
	/// GL_LUMINANCE or GL_LUMINANCE_ALPHA height picture becomes a normal map.
	texture(const std::vector<uint8_t>& pixels, unsigned w, unsigned h, int format, mapping_mode mapping,
		clamping_mode clamping, bool makenormalmap = false, float detailh = 1.0f,
		unsigned gltarget = GL_TEXTURE_2D);
	/// From a picture file; the storage is enlarged to powers of two when the GL needs that.
	texture(const std::string& filename, mapping_mode mapping = NEAREST, clamping_mode clamping = REPEAT,
		bool makenormalmap = false, float detailh = 1.0f, bool rgb2grey = false,
		unsigned gltarget = GL_TEXTURE_2D);
	/// From the rectangle x, y, w, h of a loaded picture (which stays the caller's).
	texture(const sdl_image& img, unsigned x, unsigned y, unsigned w, unsigned h, mapping_mode mapping,
		clamping_mode clamping, bool makenormalmap = false, float detailh = 1.0f, bool rgb2grey = false,
		unsigned gltarget = GL_TEXTURE_2D);
	/// From the rectangle x, y, w, h of an SDL surface (which stays the caller's).
	texture(SDL_Surface* surface, unsigned x, unsigned y, unsigned w, unsigned h, mapping_mode mapping,
		clamping_mode clamping, bool makenormalmap = false, float detailh = 1.0f, bool rgb2grey = false,
		unsigned gltarget = GL_TEXTURE_2D);
	/// From a DDS file with DXT1, DXT3 or DXT5 data; the bool only selects this constructor.
	texture(const std::string& filename, bool dds, mapping_mode mapping, clamping_mode clamping);

	~texture();
	texture(const texture&) = delete;
	texture& operator=(const texture&) = delete;

	// ---- access

	unsigned get_width() const { return width; }
	unsigned get_height() const { return height; }
	unsigned get_gl_width() const { return gl_width; }
	unsigned get_gl_height() const { return gl_height; }
	unsigned get_opengl_name() const { return opengl_name; }
	int get_format() const { return format; }
	unsigned get_gl_target() const { return gl_target; }
	mapping_mode get_mapping() const { return mapping; }
	clamping_mode get_clamping() const { return clamping; }
	std::string get_name() const { return texfilename; }
	/// Bytes per pixel of the format; throws texerror for another format.
	unsigned get_bpp() const;

	/// Binds the texture to GL_TEXTURE_2D on the active unit.
	void set_gl_texture() const;
	/// Replaces the texel rectangle x, y, w, h of level 0 (mipmaps are not rebuilt); the
	/// texture stays bound.
	void sub_image(int x, int y, unsigned w, unsigned h, const std::vector<uint8_t>& pixels, int format);

	// ---- drawing in 2D (texture_draw.cpp): one quad with the built-in texture setup,
	// modulated by the colour; in 2D mode the coordinates are virtual-screen units, y down.

	void draw(int x, int y, const colorf& col = colorf(1, 1, 1, 1)) const;
	void draw(int x, int y, int w, int h, const colorf& col = colorf(1, 1, 1, 1)) const;
	/// Mirrored left to right.
	void draw_hm(int x, int y, const colorf& col = colorf(1, 1, 1, 1)) const;
	void draw_hm(int x, int y, int w, int h, const colorf& col = colorf(1, 1, 1, 1)) const;
	/// Mirrored top to bottom.
	void draw_vm(int x, int y, const colorf& col = colorf(1, 1, 1, 1)) const;
	void draw_vm(int x, int y, int w, int h, const colorf& col = colorf(1, 1, 1, 1)) const;
	/// Repeated at storage size over the rectangle (needs REPEAT clamping).
	void draw_tiles(int x, int y, int w, int h, const colorf& col = colorf(1, 1, 1, 1)) const;
	/// The texel rectangle tx, ty, tw, th stretched over x, y, w, h.
	void draw_subimage(int x, int y, int w, int h, unsigned tx, unsigned ty, unsigned tw, unsigned th,
			   const colorf& col = colorf(1, 1, 1, 1)) const;
	/// Texel (tx, ty) lands on (x, y) and the picture turns about it by angle degrees
	/// (clockwise on the y-down 2D screen).
	void draw_rot(int x, int y, double angle, int tx, int ty, const colorf& col = colorf(1, 1, 1, 1)) const;
	/// Turned about the picture's centre.
	void draw_rot(int x, int y, double angle, const colorf& col = colorf(1, 1, 1, 1)) const;

	// ---- static helpers

	/// GL_MAX_TEXTURE_SIZE.
	static unsigned get_max_size();
	/// Whether the GL has non-power-of-two textures; the display is asked once per process.
	static bool size_non_power_two();
	/// The smallest power of two not below v (1 for 0, 2^31 above that): a storage size for
	/// GLs without non-power-of-two textures.
	static unsigned next_power_of_two(unsigned v);
	/// The picture at half width and height, each output byte the mean of a 2 x 2 block.
	static std::vector<uint8_t> scale_half(const std::vector<uint8_t>& pixels, unsigned w, unsigned h,
					       unsigned bpp);
	/// Normal maps from height bytes (w x h, powers of two; neighbours wrap around the edges):
	/// 3 bytes per texel (x, y, z encoded as 128 + 127 * c), or 4 with the alpha byte of the
	/// luminance-alpha input copied.
	static std::vector<uint8_t> make_normals(const std::vector<uint8_t>& heights, unsigned w, unsigned h,
						 float detailh);
	static std::vector<uint8_t> make_normals_with_alpha(const std::vector<uint8_t>& heights_and_alpha,
							    unsigned w, unsigned h, float detailh);
	/// The compressed counterpart of a pixel format (itself for unknown formats).
	static int compressed_format(int format);
	/// Bytes per pixel of the unsigned-byte pixel formats (GL_BGR and GL_BGRA, GL_ALPHA and
	/// GL_RED too); 0 for any other.
	static unsigned pixel_bytes(int format);

	/// Reads a DDS file into dd; throws error for a missing, invalid or unsupported file.
	void load_dds(const std::string& filename, dds_data& dd);

protected:
	/// Only the empty file name; a derived class sets the other fields itself.
	texture() = default;

	/// The shared upload; every field must be set. pixels holds gl_width x gl_height pixels.
	void init(const std::vector<uint8_t>& pixels, bool makenormalmap = false, float detailh = 1.0f);
	/// Stores the modes and w x h of `format` as both picture and storage size, after
	/// check_power_of_two; the target and the other fields stay as they are.
	void set_size_and_modes(unsigned w, unsigned h, int format, mapping_mode mapping, clamping_mode clamping);
	/// Throws texerror when the mapping or clamping mode is out of range (mapping first).
	void check_modes() const;
	/// Throws texerror (for `name`) unless w, h and d are powers of two, in that order, or
	/// the GL takes any size.
	static void check_power_of_two(const std::string& name, unsigned w, unsigned h, unsigned d = 1);
	/// Filters, wrap modes and the configured anisotropy on `target`.
	void set_parameters(unsigned target) const;
	/// The internal format for uploading pixels of `format`: its compressed counterpart
	/// when compressed textures are configured.
	static int upload_format(int format);

	static const int mapmodes[NR_OF_MAPPING_MODES];
	static const int magfilter[NR_OF_MAPPING_MODES];
	static const bool do_mipmapping[NR_OF_MAPPING_MODES];
	static const int clampmodes[NR_OF_CLAMPING_MODES];
	/// -1 not asked yet, 0 no non-power-of-two textures, 1 available.
	static int size_non_power_2;

	uint32_t opengl_name = 0;
	uint32_t width = 0;
	uint32_t height = 0;
	uint32_t gl_width = 0;
	uint32_t gl_height = 0;
	std::string texfilename;
	int format = 0;
	uint32_t gl_target = GL_TEXTURE_2D;
	mapping_mode mapping = NEAREST;
	clamping_mode clamping = REPEAT;

private:
	/// Turns the rectangle of a surface into the packed buffer that init uploads.
	void sdl_init(SDL_Surface* surface, unsigned x, unsigned y, unsigned w, unsigned h, bool makenormalmap,
		      float detailh, bool rgb2grey);
};
