// Mesh upload into vertex buffers and drawing from them into a framebuffer object.
#include "resources/model.h"

#include "display_fixture.h"
#include "mesh_shapes.h"
#include "picture_fixture.h"

#include "foundation/error.h"
#include "render/framebufferobject.h"
#include "support/exception_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

using namespace display_fixture;

class model_buffers : public gl_test
{
};

/// The bytes of a buffer object, read back from GL.
template <class T> std::vector<T> buffer_contents(const vertexbufferobject& b)
{
	std::vector<T> out(b.get_size() / sizeof(T));
	b.bind();
	glGetBufferSubData(GL_ARRAY_BUFFER, 0, b.get_size(), out.data());
	b.unbind();
	return out;
}

/// A cube centred on the origin with a colour and normal map (maps without textures) and
/// a texture mapping on each face, normals and tangents computed.
std::unique_ptr<model::mesh> mapped_cube(model::material& mat)
{
	auto m = mesh_shapes::unit_cube(vector3f(-0.5f, -0.5f, -0.5f));
	m->mymaterial = &mat;
	for (const vector3f& v : m->vertices)
		m->texcoords.emplace_back(v.x + v.z, v.y + v.z);
	m->compute_normals();
	return m;
}

TEST_F(model_buffers, upload_fills_every_buffer_in_vertex_order)
{
	model owner;  // builds the shared shaders that hold the tangent attribute
	model::material mat("painted");
	mat.colormap = std::make_unique<model::material::map>();
	mat.normalmap = std::make_unique<model::material::map>();
	auto cube = mapped_cube(mat);
	cube->compile();

	const unsigned n = unsigned(cube->vertices.size());
	ASSERT_TRUE(cube->vbo_positions && cube->vbo_normals && cube->vbo_texcoords && cube->vbo_tangents_righthanded &&
		    cube->index_data);
	EXPECT_EQ(12 * n, cube->vbo_positions->get_size());
	EXPECT_EQ(12 * n, cube->vbo_normals->get_size());
	EXPECT_EQ(8 * n, cube->vbo_texcoords->get_size());
	EXPECT_EQ(16 * n, cube->vbo_tangents_righthanded->get_size());
	EXPECT_EQ(4 * cube->indices.size(), cube->index_data->get_size());

	const auto positions = buffer_contents<float>(*cube->vbo_positions);
	EXPECT_EQ(0, std::memcmp(positions.data(), cube->vertices.data(), 12 * n));
	const auto tangents = buffer_contents<float>(*cube->vbo_tangents_righthanded);
	for (unsigned i = 0; i < n; ++i) {
		EXPECT_EQ(cube->tangentsx[i], vector3f(tangents[4 * i], tangents[4 * i + 1], tangents[4 * i + 2])) << i;
		EXPECT_EQ(cube->righthanded[i] ? 1.0f : -1.0f, tangents[4 * i + 3]) << i;
	}
	GLint index_bytes = 0;
	cube->index_data->bind();
	glGetBufferParameteriv(GL_ELEMENT_ARRAY_BUFFER, GL_BUFFER_SIZE, &index_bytes);
	std::vector<unsigned> indices(cube->indices.size());
	glGetBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, index_bytes, indices.data());
	cube->index_data->unbind();
	EXPECT_EQ(cube->indices, indices);

	// The program that feeds the tangents knows the attribute index the mesh stored.
	model::glsl_color_normal->use();
	EXPECT_EQ(model::glsl_color_normal->get_program().get_vertex_attrib_index("tangentx_righthanded"),
		  cube->vertex_attrib_index);
	glsl_program::use_fixed();
}

TEST_F(model_buffers, upload_leaves_out_what_the_material_does_not_use)
{
	auto bare = mesh_shapes::unit_cube();
	bare->texcoords.assign(8, vector2f());
	bare->compute_normals();
	bare->compile();  // no material: no texture coordinates, no tangents, no shaders needed
	EXPECT_FALSE(bare->vbo_texcoords);
	EXPECT_FALSE(bare->vbo_tangents_righthanded);

	// Compiling again after a change re-uploads.
	bare->vertices.push_back(vector3f(5, 5, 5));
	bare->normals.push_back(vector3f(0, 0, 1));
	bare->compile();
	EXPECT_EQ(12u * 9, bare->vbo_positions->get_size());

	bare->normals.pop_back();
	EXPECT_EQ("Ovix error: mesh cube: uploading needs one normal per vertex",
		  exception_text<error>([&] { bare->compile(); }));
}

TEST_F(model_buffers, a_height_field_is_uploaded_as_one_strip)
{
	std::vector<float> heights(5 * 4, 2.0f);
	const model::mesh field(5, 4, heights, vector3f(2, 3, 0.5f), vector3f(0, 0, 10), "canyon");
	EXPECT_EQ(model::mesh::triangle_strip, field.indices_type);
	EXPECT_EQ(unsigned(GL_TRIANGLE_STRIP), field.gl_primitive_type());
	EXPECT_EQ(vector3f(-5, -6, 11), field.vertices[0]);  // x - 2.5 and y - 2 in halves of floats
	EXPECT_EQ(vector2f(0.25f, 1.0f / 3), field.texcoords[6]);
	for (const vector3f& nrm : field.normals)
		EXPECT_NEAR(1.0f, nrm.z, 1e-6f);
	EXPECT_EQ(20u * 12, field.vbo_positions->get_size());
	EXPECT_EQ(4 * model::mesh::height_field_strip(5, 4).size(), field.index_data->get_size());
}

/// The RGBA texels of a w x h render target, top row first (as a picture file wants them).
std::vector<uint8_t> picture_of(const texture& t, unsigned w, unsigned h)
{
	const std::vector<uint8_t> texels = read_texture(t, GL_RGBA);
	std::vector<uint8_t> rows(texels.size());
	for (unsigned y = 0; y < h; ++y)
		std::memcpy(&rows[(h - 1 - y) * w * 4], &texels[y * w * 4], w * 4);
	return rows;
}

TEST_F(model_buffers, a_model_draws_into_a_framebuffer_object)
{
	constexpr unsigned size = 128;
	model hull;
	auto paint = std::make_unique<model::material>("paint");
	paint->diffuse = color(200, 40, 40);
	// Every triangle with corners of its own, so that each face is lit flat.
	auto cube = mesh_shapes::unit_cube(vector3f(-0.5f, -0.5f, -0.5f));
	std::vector<vector3f> corners;
	for (unsigned i : cube->indices)
		corners.push_back(cube->vertices[i]);
	cube->vertices = corners;
	for (unsigned i = 0; i < cube->indices.size(); ++i)
		cube->indices[i] = i;
	cube->mymaterial = paint.get();
	hull.materials.push_back(std::move(paint));
	hull.meshes.push_back(std::move(cube));
	hull.compute_bounds();
	hull.compute_normals();
	hull.compile();
	hull.register_layout(model::default_layout);
	hull.set_layout(model::default_layout);

	texture target(size, size, GL_RGBA, texture::NEAREST, texture::CLAMP, true);
	framebufferobject fbo(target, true);
	fbo.bind();
	glClearColor(0, 0, 0.25f, 1);
	glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
	glMatrixMode(GL_PROJECTION);
	glPushMatrix();
	glLoadIdentity();
	glOrtho(-1, 1, -1, 1, -10, 10);
	glMatrixMode(GL_MODELVIEW);
	glPushMatrix();
	glLoadIdentity();
	const GLfloat from_viewer[] = {0.3f, 0.5f, 1, 0};
	glLightfv(GL_LIGHT0, GL_POSITION, from_viewer);
	glRotatef(30, 1, 0, 0);
	glRotatef(40, 0, 1, 0);
	glEnable(GL_DEPTH_TEST);
	hull.display();
	glDisable(GL_DEPTH_TEST);
	glPopMatrix();
	glMatrixMode(GL_PROJECTION);
	glPopMatrix();
	glMatrixMode(GL_MODELVIEW);
	fbo.unbind();
	glsl_program::use_fixed();
	glClearColor(0, 0, 0, 0);

	const std::vector<uint8_t> rows = picture_of(target, size, size);
	picture_fixture::write_png("model_cube.png", size, size, picture_fixture::png_kind::rgba, rows);
	auto pixel = [&](unsigned x, unsigned y) { return &rows[(y * size + x) * 4]; };
	// The cube covers the middle in its red paint; the corners keep the background.
	const uint8_t* mid = pixel(size / 2, size / 2);
	EXPECT_GT(mid[0], 2 * mid[1]) << "red paint in the middle";
	EXPECT_GT(mid[0], 40);
	const uint8_t* corner = pixel(2, 2);
	EXPECT_EQ(0, corner[0]);
	EXPECT_EQ(64, corner[2]);
	unsigned covered = 0;
	for (unsigned i = 0; i < size * size; ++i)
		covered += rows[4 * i + 2] != 64;
	// The turned cube's outline spans about 1.3 of the 2 units across: around 40 % of the picture.
	EXPECT_GT(covered, size * size / 4);
	EXPECT_LT(covered, size * size * 3 / 5);
	hull.unregister_layout(model::default_layout);
}

}
