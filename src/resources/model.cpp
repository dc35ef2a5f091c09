// The model's data: construction and destruction, skin layouts with their reference counts,
// the object tree, member access and triangle iteration.
#include "resources/model.h"

#include "foundation/datadirs.h"
#include "foundation/error.h"
#include "math/bv_tree.h"
#include "math/tevMath.h"
#include "render/oglext.h"

#include <stdexcept>

// ---- shared state

int model::init_count = 0;
// The name get_all_layout_names adds for every model; set_layout with it, or with any name that no
// map holds as a skin, makes each map use its own texture tex.
const std::string model::default_layout = "*default*";
// Mapping mode that material::register_layout and material_glsl::register_layout give to colour
// maps and to every GLSL texture map.
const texture::mapping_mode model::mapping = texture::LINEAR_MIPMAP_LINEAR;

std::unique_ptr<glsl_shader_setup> model::glsl_plastic;
std::unique_ptr<glsl_shader_setup> model::glsl_color;
std::unique_ptr<glsl_shader_setup> model::glsl_color_normal;
std::unique_ptr<glsl_shader_setup> model::glsl_color_normal_specular;
std::unique_ptr<glsl_shader_setup> model::glsl_color_normal_caustic;
std::unique_ptr<glsl_shader_setup> model::glsl_color_normal_specular_caustic;
std::unique_ptr<glsl_shader_setup> model::glsl_mirror_clip;
unsigned model::loc_c_tex_color = 0;
unsigned model::loc_cn_tex_color = 0;
unsigned model::loc_cn_tex_normal = 0;
unsigned model::loc_cnc_tex_color = 0;
unsigned model::loc_cnc_tex_normal = 0;
unsigned model::loc_cnc_tex_caustic = 0;
unsigned model::loc_cns_tex_color = 0;
unsigned model::loc_cns_tex_normal = 0;
unsigned model::loc_cns_tex_specular = 0;
unsigned model::loc_cnsc_tex_color = 0;
unsigned model::loc_cnsc_tex_normal = 0;
unsigned model::loc_cnsc_tex_specular = 0;
unsigned model::loc_cnsc_tex_caustic = 0;
unsigned model::loc_mc_tex_color = 0;

// ---- construction and destruction

model::model() : scene(0, "???")
{
	// Only this constructor counts the model in; the first counted model runs render_init before
	// init_count rises.
	count_in();
}

// Never counted in, so this model neither triggers render_init nor, through count_out,
// render_deinit.
model::model(no_render_t) : scene(no_object, "<scene>")
{
}

model::~model()
{
	// Meshes first (they point at materials), then the materials with their textures; the
	// shared shaders go after the last model's own GL objects.
	meshes.clear();
	materials.clear();
	// Last, so render_deinit can only run once this model's meshes and materials are gone.
	count_out();
}

void model::count_in()
{
	// If render_init throws, init_count stays 0 and counted stays false, so the next counted model
	// tries again.
	if (init_count == 0)
		render_init();
	++init_count;
	counted = true;
}

void model::count_out() noexcept
{
	// counted makes a second call, or a call for a model never counted in, a no-op, so init_count
	// drops once per count_in.
	if (!counted)
		return;
	counted = false;
	// Only the drop from 1 to 0 releases the shared state; with two models the first destruction
	// merely goes 2 to 1.
	if (--init_count == 0) {
		try {
			render_deinit();
		} catch (...) {
			// Releasing GL objects has nothing left to report to; a destructor must not throw.
		}
	}
}

// ---- texture maps

model::material::map::~map() = default;

// Two counted kinds of entry: a named skin with its own file, or the map's own texture tex; a file
// is loaded only on a count's step from 0 to 1, and later registrations only count.
void model::material::map::register_layout(const std::string& name, const std::string& basepath,
					   texture::mapping_mode mapping_, bool makenormalmap,
					   float detailh, bool rgb2grey)
{
	auto it = skins.find(name);
	if (it != skins.end()) {
		skin& s = it->second;
		// A failing load throws before the count rises, so counts stay matched with successful
		// registrations.
		if (s.ref_count == 0)
			s.mytexture = std::make_unique<texture>(basepath + s.filename, mapping_, texture::CLAMP,
								makenormalmap, detailh, rgb2grey);
		++s.ref_count;
		return;
	}
	// When both paths throw, the second exception leaves the function with tex and ref_count
	// unchanged.
	if (ref_count == 0) {
		std::unique_ptr<texture> t;
		try {
			t = std::make_unique<texture>(basepath + filename, mapping_, texture::CLAMP, makenormalmap,
						      detailh, rgb2grey);
		} catch (const std::exception&) {
			// Textures shared by many models lie in the global texture directory.
			t = std::make_unique<texture>(get_texture_dir() + filename, mapping_, texture::CLAMP,
						      makenormalmap, detailh, rgb2grey);
		}
		// A texture set by set_texture may be current: the new one takes its role.
		if (mytexture && mytexture == tex.get())
			mytexture = t.get();
		tex = std::move(t);
	}
	++ref_count;
}

// Returns true only when the texture deleted by this call was the current one; a count already at
// 0 throws and changes nothing.
bool model::material::map::unregister_layout(const std::string& name)
{
	auto it = skins.find(name);
	const texture* released = nullptr;
	if (it != skins.end()) {
		skin& s = it->second;
		if (s.ref_count == 0)
			throw error("unregistered texture, but skin ref_count already zero");
		if (--s.ref_count == 0) {
			released = s.mytexture.get();
			s.mytexture.reset();
		}
	} else {
		if (ref_count == 0)
			throw error("unregistered texture, but ref_count already zero");
		if (--ref_count == 0) {
			released = tex.get();
			tex.reset();
		}
	}
	// Drawing with a deleted texture must be impossible: forget it as the current one.
	if (released && mytexture == released) {
		mytexture = nullptr;
		return true;
	}
	return false;
}

// An unknown name falls back to tex, which is null while the default has no registration.
void model::material::map::set_layout(const std::string& name)
{
	auto it = skins.find(name);
	mytexture = it != skins.end() ? it->second.mytexture.get() : tex.get();
}

// Only skin names: the default is added by model::get_all_layout_names.
void model::material::map::get_all_layout_names(std::set<std::string>& names) const
{
	for (const auto& s : skins)
		names.insert(s.first);
}

// The given texture becomes tex and the current one, whatever layout was chosen; a null t deletes
// tex and leaves no current texture.
void model::material::map::set_texture(std::unique_ptr<texture> t)
{
	if (t.get() != tex.get())
		tex = std::move(t);
	mytexture = tex.get();
}

// ---- materials

model::material::material(const std::string& nm) : name(nm)
{
}

model::material::~material() = default;

void model::material::register_layout(const std::string& layout, const std::string& basepath)
{
	// All or nothing: on a failure the maps done so far are released again.
	std::vector<map*> done;
	try {
		if (colormap) {
			colormap->register_layout(layout, basepath, model::mapping, false, 1.0f, false);
			done.push_back(colormap.get());
		}
		if (normalmap) {
			// Normal maps are built with detail height 4 from the grey of the picture and stay
			// unmipmapped.
			normalmap->register_layout(layout, basepath, texture::LINEAR, true, 4.0f, true);
			done.push_back(normalmap.get());
		}
		if (specularmap) {
			// Specular maps are read as grey; the detail height 0 is unused because no normal map
			// is made.
			specularmap->register_layout(layout, basepath, texture::LINEAR_MIPMAP_LINEAR, false, 0.0f, true);
			done.push_back(specularmap.get());
		}
	} catch (...) {
		for (map* m : done)
			m->unregister_layout(layout);
		throw;
	}
}

bool model::material::unregister_layout(const std::string& layout)
{
	bool released = false;
	// The call sits left of || so every map is unregistered even after one has reported a release.
	for (map* m : {colormap.get(), normalmap.get(), specularmap.get()})
		if (m)
			released = m->unregister_layout(layout) || released;
	return released;
}

void model::material::set_layout(const std::string& layout)
{
	for (map* m : {colormap.get(), normalmap.get(), specularmap.get()})
		if (m)
			m->set_layout(layout);
}

void model::material::get_all_layout_names(std::set<std::string>& names) const
{
	for (const map* m : {colormap.get(), normalmap.get(), specularmap.get()})
		if (m)
			m->get_all_layout_names(names);
}

bool model::material::needs_texcoords() const
{
	// Normal or specular maps alone do not ask for texture coordinates.
	return colormap != nullptr;
}

bool model::material::use_default_shader() const
{
	return true;
}

model::material_glsl::~material_glsl() = default;

void model::material_glsl::register_layout(const std::string& layout, const std::string& basepath)
{
	unsigned i = 0;
	try {
		for (; i < nr_of_texture_maps; ++i)
			if (texmaps[i])
				texmaps[i]->register_layout(layout, basepath, model::mapping, false, 1.0f, false);
	} catch (...) {
		// Starts at i - 1, skipping the map that threw; a failure at i = 2 unregisters maps 1 and
		// 0.
		while (i-- > 0)
			if (texmaps[i])
				texmaps[i]->unregister_layout(layout);
		throw;
	}
}

bool model::material_glsl::unregister_layout(const std::string& layout)
{
	bool released = false;
	for (unsigned i = 0; i < nr_of_texture_maps; ++i)
		if (texmaps[i])
			released = texmaps[i]->unregister_layout(layout) || released;
	return released;
}

void model::material_glsl::set_layout(const std::string& layout)
{
	for (unsigned i = 0; i < nr_of_texture_maps; ++i)
		if (texmaps[i])
			texmaps[i]->set_layout(layout);
}

void model::material_glsl::get_all_layout_names(std::set<std::string>& names) const
{
	for (unsigned i = 0; i < nr_of_texture_maps; ++i)
		if (texmaps[i])
			texmaps[i]->get_all_layout_names(names);
}

bool model::material_glsl::needs_texcoords() const
{
	// True whenever slots exist, even if every slot is empty.
	return nr_of_texture_maps != 0;
}

bool model::material_glsl::use_default_shader() const
{
	return false;
}

// ---- skin layouts of the model

void model::register_layout(const std::string& name)
{
	if (name.empty())
		throw error(filename + ": trying to register empty layout!");
	// k ends at the material that threw; the loop below releases only those before it, last first.
	std::size_t k = 0;
	try {
		for (; k < materials.size(); ++k)
			materials[k]->register_layout(name, basepath);
	} catch (...) {
		while (k-- > 0)
			materials[k]->unregister_layout(name);
		throw;
	}
}

void model::unregister_layout(const std::string& name)
{
	// Every material is unregistered; unlike register_layout there is no rollback if one throws.
	if (name.empty())
		throw error(filename + ": trying to unregister empty layout!");
	bool released = false;
	for (auto& m : materials)
		released = m->unregister_layout(name) || released;
	// A map lost its current texture: the next set_layout must choose again, even with the
	// same name.
	if (released)
		current_layout.clear();
}

void model::set_layout(const std::string& name)
{
	// Skips redundant work; while current_layout is empty, set_layout("") returns here.
	if (name == current_layout)
		return;
	for (auto& m : materials)
		m->set_layout(name);
	current_layout = name;
}

void model::get_all_layout_names(std::set<std::string>& names) const
{
	for (const auto& m : materials)
		m->get_all_layout_names(names);
	// Added even when no material has skins, so the list is never empty.
	names.insert(default_layout);
}

// ---- the object tree

model::object* model::object::find(unsigned objid)
{
	// Depth-first, parent before children; with duplicate ids the first match in that order wins.
	return const_cast<object*>(static_cast<const object*>(this)->find(objid));
}

const model::object* model::object::find(unsigned objid) const
{
	if (id == objid)
		return this;
	for (const object& c : children)
		if (const object* o = c.find(objid))
			return o;
	return nullptr;
}

model::object* model::object::find(const std::string& objname)
{
	// Same search order as the id form; duplicate names resolve to the first match.
	return const_cast<object*>(static_cast<const object*>(this)->find(objname));
}

const model::object* model::object::find(const std::string& objname) const
{
	if (name == objname)
		return this;
	for (const object& c : children)
		if (const object* o = c.find(objname))
			return o;
	return nullptr;
}

matrix4t<float> model::object::get_transformation() const
{
	// The rotation matrix of the quaternion (cos a/2; sin a/2 * axis), then the translation.
	const auto& tm = tevorim::tevMath::instance();
	const float half = rotat_angle * 0.5f;
	const float s = float(tm.trig_func_interpolate(half, 0));
	const float c = float(tm.trig_func_interpolate(half, 1));
	// Quaternion vector part; the matrix is a pure rotation only when rotat_axis has unit length.
	const float x = s * rotat_axis.x, y = s * rotat_axis.y, z = s * rotat_axis.z;
	return matrix4t<float>(1 - 2 * (y * y + z * z), 2 * (x * y - c * z), 2 * (x * z + c * y), translation.x,
			       2 * (x * y + c * z), 1 - 2 * (x * x + z * z), 2 * (y * z - c * x), translation.y,
			       2 * (x * z - c * y), 2 * (y * z + c * x), 1 - 2 * (x * x + y * y), translation.z,
			       0, 0, 0, 1);
}

bool model::object::set_angle(float ang)
{
	// Written so that NaN fails the test too.
	if (!(ang >= rotat_angle_min && ang <= rotat_angle_max))
		return false;
	rotat_angle = ang;
	return true;
}

bool model::object::set_translation(float value)
{
	if (!(value >= trans_val_min && value <= trans_val_max))
		return false;
	// Axis 0 is x, 1 is y, any other value moves z.
	switch (translation_constraint_axis) {
	case 0:
		translation.x = value;
		break;
	case 1:
		translation.y = value;
		break;
	default:
		translation.z = value;
		break;
	}
	return true;
}

unsigned model::get_object_id_by_name(const std::string& name) const
{
	const object* o = scene.find(name);
	// no_object when the name is absent.
	return o ? o->id : no_object;
}

bool model::set_object_angle(unsigned objid, double ang)
{
	object* o = scene.find(objid);
	// False both for an unknown object and for an angle out of range; the double is narrowed to
	// float before the check.
	return o && o->set_angle(float(ang));
}

bool model::set_object_angle(const std::string& objname, double ang)
{
	object* o = scene.find(objname);
	return o && o->set_angle(float(ang));
}

bool model::set_object_translation(unsigned objid, double value)
{
	object* o = scene.find(objid);
	return o && o->set_translation(float(value));
}

bool model::set_object_translation(const std::string& objname, double value)
{
	object* o = scene.find(objname);
	return o && o->set_translation(float(value));
}

namespace {

std::pair<float, float> angle_range(const model::object* o)
{
	// A missing object gives (0, 0), the same as an object fixed at 0.
	return o ? std::make_pair(o->rotat_angle_min, o->rotat_angle_max) : std::make_pair(0.0f, 0.0f);
}

std::pair<float, float> translation_range(const model::object* o)
{
	return o ? std::make_pair(o->trans_val_min, o->trans_val_max) : std::make_pair(0.0f, 0.0f);
}

}

std::pair<float, float> model::get_object_angle_constraints(unsigned objid) const
{
	return angle_range(scene.find(objid));
}

std::pair<float, float> model::get_object_angle_constraints(const std::string& objname) const
{
	return angle_range(scene.find(objname));
}

std::pair<float, float> model::get_object_translation_constraints(unsigned objid) const
{
	return translation_range(scene.find(objid));
}

std::pair<float, float> model::get_object_translation_constraints(const std::string& objname) const
{
	return translation_range(scene.find(objname));
}

// ---- member access

model::mesh& model::get_mesh(unsigned nr)
{
	// at() throws std::out_of_range for a number past the last mesh.
	return *meshes.at(nr);
}

const model::mesh& model::get_mesh(unsigned nr) const
{
	return *meshes.at(nr);
}

model::material& model::get_material(unsigned nr)
{
	return *materials.at(nr);
}

const model::material& model::get_material(unsigned nr) const
{
	return *materials.at(nr);
}

model::mesh& model::get_base_mesh()
{
	return const_cast<mesh&>(static_cast<const model*>(this)->get_base_mesh());
}

const model::mesh& model::get_base_mesh() const
{
	// Without children the base mesh is mesh 0, which throws out_of_range when there are no
	// meshes.
	if (scene.children.empty())
		return get_mesh(0);
	const mesh* m = scene.children.front().mymesh;
	if (!m)
		throw error("can't compute base mesh, mymesh=0");
	return *m;
}

matrix4t<float> model::get_base_mesh_transformation() const
{
	// Identity matches get_base_mesh's choice of mesh 0 when the scene has no children.
	if (scene.children.empty())
		return matrix4t<float>::identity();
	return scene.children.front().get_transformation();
}

// ---- meshes: construction and triangle access

model::mesh::mesh(const std::string& nm) : name(nm), get_triangle(&mesh::get_plain_triangle)
{
}

model::mesh::~mesh() = default;

unsigned model::mesh::get_nr_of_triangles() const
{
	switch (indices_type) {
	case triangles:
		// Leftover indices are ignored: 7 indices give 2 triangles.
		return unsigned(indices.size() / 3);
	case triangle_strip:
		// n indices make n - 2 strip triangles, 5 give 3; the guard stops the unsigned subtraction
		// wrapping for 0 or 1 indices.
		return indices.size() < 2 ? 0 : unsigned(indices.size() - 2);
	}
	return 0;
}

void model::mesh::set_indices_type(primitive_type pt)
{
	// Any other value leaves both indices_type and get_triangle unchanged.
	switch (pt) {
	case triangles:
		indices_type = triangles;
		get_triangle = &mesh::get_plain_triangle;
		break;
	case triangle_strip:
		indices_type = triangle_strip;
		get_triangle = &mesh::get_strip_triangle;
		break;
	}
}

// n must be below get_nr_of_triangles; nothing is bounds-checked here.
void model::mesh::get_plain_triangle(unsigned n, unsigned idx[3]) const
{
	idx[0] = indices[3 * n];
	idx[1] = indices[3 * n + 1];
	idx[2] = indices[3 * n + 2];
}

void model::mesh::get_strip_triangle(unsigned n, unsigned idx[3]) const
{
	// Odd triangles of a strip are reversed so every triangle keeps the first one's winding.
	const unsigned odd = n % 2;
	// Strip 0 1 2 3 4: n = 0 gives 0 1 2, n = 1 gives 2 1 3, n = 2 gives 2 3 4.
	idx[0] = indices[n + odd];
	idx[1] = indices[n + 1 - odd];
	idx[2] = indices[n + 2];
}

std::unique_ptr<model::mesh::triangle_iterator> model::mesh::get_tri_iterator() const
{
	switch (indices_type) {
	case triangles:
		return std::make_unique<triangle_iterator>(indices);
	case triangle_strip:
		return std::make_unique<triangle_strip_iterator>(indices);
	}
	throw std::runtime_error("invalid primitive type for mesh!");
}

unsigned model::mesh::gl_primitive_type() const
{
	switch (indices_type) {
	case triangles:
		return GL_TRIANGLES;
	case triangle_strip:
		return GL_TRIANGLE_STRIP;
	}
	throw std::runtime_error("invalid primitive type for mesh!");
}

const char* model::mesh::name_primitive_type() const
{
	switch (indices_type) {
	case triangles:
		return "triangles";
	case triangle_strip:
		return "triangle_strip";
	}
	throw std::runtime_error("invalid primitive type for mesh!");
}

model::mesh::triangle_iterator::triangle_iterator(const std::vector<unsigned>& indices)
	: idx(indices), ptr(3)
{
	// The first triangle is loaded here, so callers read i0..i2 before calling next; ptr points
	// past it.
	if (idx.size() < 3)
		throw std::invalid_argument("triangle_iterator: must have at least one triangle");
	i0 = idx[0];
	i1 = idx[1];
	i2 = idx[2];
}

model::mesh::triangle_iterator::~triangle_iterator() = default;

bool model::mesh::triangle_iterator::next()
{
	// ptr stays at most idx.size(), so the subtraction cannot wrap; 1 or 2 trailing indices are
	// dropped.
	if (idx.size() - ptr < 3)
		return false;
	i0 = idx[ptr];
	i1 = idx[ptr + 1];
	i2 = idx[ptr + 2];
	ptr += 3;
	return true;
}

model::mesh::triangle_strip_iterator::triangle_strip_iterator(const std::vector<unsigned>& indices)
	: triangle_iterator(indices)
{
}

model::mesh::triangle_strip_iterator::~triangle_strip_iterator() = default;

bool model::mesh::triangle_strip_iterator::next()
{
	if (ptr >= idx.size())
		return false;
	// Each call yields the triangle ending at ptr, reversing odd ones like get_strip_triangle: 5
	// indices give 0 1 2 (constructor), then 2 1 3 and 2 3 4, then false.
	const unsigned odd = ptr % 2;
	i0 = idx[ptr - 2 + odd];
	i1 = idx[ptr - 1 - odd];
	i2 = idx[ptr];
	++ptr;
	return true;
}
