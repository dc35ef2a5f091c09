// Textures from DDS files with S3TC data (DXT1, DXT3, DXT5): every mipmap level of the file
// is uploaded as it is stored, nothing is decompressed.
#include "render/texture.h"

#include <cstring>
#include <fstream>

namespace {

const unsigned dds_header_size = 128;

uint32_t read_le32(const uint8_t* p)
{
	return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

unsigned block_bytes(int format)
{
	return format == GL_COMPRESSED_RGBA_S3TC_DXT1_EXT ? 8 : 16;
}

// Bytes of one level of w x h texels in 4 x 4 blocks.
uint64_t level_bytes(uint64_t w, uint64_t h, unsigned block)
{
	return ((w + 3) / 4) * ((h + 3) / 4) * block;
}

// Number of levels from w x h down to 1 x 1.
unsigned full_chain_levels(uint32_t w, uint32_t h)
{
	uint32_t m = w > h ? w : h;
	unsigned n = 1;
	while (m > 1) {
		m >>= 1;
		++n;
	}
	return n;
}

} // namespace

void texture::load_dds(const std::string& filename, dds_data& dd)
{
	std::ifstream in(filename, std::ios::in | std::ios::binary);
	if (!in)
		throw error("couldn't find, or failed to load " + filename);
	uint8_t header[dds_header_size];
	if (!in.read(reinterpret_cast<char*>(header), dds_header_size)
	    || std::memcmp(header, "DDS ", 4) != 0)
		throw error("not a valid .dds file: " + filename);

	dd.components = 4;
	if (std::memcmp(header + 84, "DXT3", 4) == 0)
		dd.format = GL_COMPRESSED_RGBA_S3TC_DXT3_EXT;
	else if (std::memcmp(header + 84, "DXT5", 4) == 0)
		dd.format = GL_COMPRESSED_RGBA_S3TC_DXT5_EXT;
	else if (std::memcmp(header + 84, "DXT1", 4) == 0) {
		dd.format = GL_COMPRESSED_RGBA_S3TC_DXT1_EXT;
		dd.components = 3;
	} else
		throw error("no supported compression type on file: " + filename);

	const uint32_t linear_size = read_le32(header + 20);
	if (linear_size == 0)
		throw error("linear size in dds file is 0: " + filename);

	dd.height = read_le32(header + 12);
	dd.width = read_le32(header + 16);
	if (dd.width == 0 || dd.height == 0)
		throw error("width or height in dds file is 0: " + filename);
	// A count of 0 (allowed by the format) means the file holds level 0 only.
	const uint32_t count = read_le32(header + 28);
	dd.num_mipmaps = count == 0 ? 1 : count;
	if (dd.num_mipmaps > full_chain_levels(dd.width, dd.height))
		throw error("mipmap count in dds file exceeds the levels of its size: " + filename);

	// The data size follows from the size and the level count, not from the linear size,
	// which only has to cover level 0.
	const unsigned block = block_bytes(dd.format);
	if (linear_size < level_bytes(dd.width, dd.height, block))
		throw error("linear size in dds file is smaller than its first level: " + filename);
	uint64_t total = 0;
	for (unsigned i = 0; i < dd.num_mipmaps; ++i) {
		const uint32_t w = dd.width >> i, h = dd.height >> i;
		total += level_bytes(w ? w : 1, h ? h : 1, block);
	}

	// Check the length before allocating, so a forged header cannot ask for gigabytes.
	in.seekg(0, std::ios::end);
	const std::streamoff file_size = in.tellg();
	if (file_size < 0 || uint64_t(file_size) < dds_header_size + total)
		throw error("dds file is shorter than its mipmap levels: " + filename);
	in.seekg(dds_header_size);
	dd.pixels.resize(size_t(total));
	if (!in.read(reinterpret_cast<char*>(dd.pixels.data()), std::streamsize(total)))
		throw error("dds file is shorter than its mipmap levels: " + filename);
}

texture::texture(const std::string& filename, bool /*dds*/, mapping_mode mapping_, clamping_mode clamping_)
{
	gl_target = GL_TEXTURE_2D;
	mapping = mapping_;
	clamping = clamping_;
	// Illegal modes are reported before the file is touched.
	check_modes();

	dds_data dd;
	load_dds(filename, dd);
	width = gl_width = dd.width;
	height = gl_height = dd.height;
	const unsigned block = block_bytes(dd.format);

	glGenTextures(1, &opengl_name);
	glBindTexture(GL_TEXTURE_2D, opengl_name);
	set_parameters(GL_TEXTURE_2D);

	// load_dds has made sure that every level lies inside the data.
	uint32_t w = dd.width, h = dd.height;
	size_t offset = 0;
	for (unsigned i = 0; i < dd.num_mipmaps; ++i) {
		if (w == 0)
			w = 1;
		if (h == 0)
			h = 1;
		glTexImage2D(GL_TEXTURE_2D, GLint(i), dd.format, GLsizei(w), GLsizei(h), 0, GL_RGBA,
			     GL_UNSIGNED_BYTE, nullptr);
		const size_t size = size_t(level_bytes(w, h, block));
		glCompressedTexSubImage2DARB(GL_TEXTURE_2D, GLint(i), 0, 0, GLsizei(w), GLsizei(h),
					     GLenum(dd.format), GLsizei(size), dd.pixels.data() + offset);
		offset += size;
		w /= 2;
		h /= 2;
	}
}
