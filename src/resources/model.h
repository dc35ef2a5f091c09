// One loaded 3D model, shared by every vessel, shell, prop and view that shows it: its meshes,
// its materials with texture maps and named skin layouts, the tree of movable sub-objects
// (propellers, rudders, dive planes), its bounding box and, when a ".phys" file lies next to
// the model file, the physical data of the hull (cross-section areas and a voxel grid).
//
// A model is loaded once through the global model cache; per vessel only the skin layout
// (registered per vessel, selected right before each draw) and the object-tree angles differ.
// Lengths are metres, angles degrees. Everything runs on the thread that owns the OpenGL
// context: layouts load and delete textures, and the first model builds the shared shaders.
//
// The surprise: constructing the first live model needs a GL context, because the shared
// model shaders are built then. The data generators and the tests that work on geometry
// alone use the `no_render` constructor, which builds no shaders and is never drawn. A mesh
// creates its vertex buffers on its first compile(), so meshes alone never need OpenGL
// until they are uploaded.
#pragma once

#include "math/color.h"
#include "math/matrix3.h"
#include "math/matrix4.h"
#include "math/vector2.h"
#include "math/vector3.h"
#include "render/shader.h"
#include "render/texture.h"
#include "render/vertexbufferobject.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

class bv_tree;
class model_lod;
class xml_elem;

class model
{
public:
	class mesh;

	// ======================================================================== materials

	/// A plain material drawn with the shared model shaders: colours, shininess and up to
	/// three texture maps. Shader materials derive from it (and so can other subsystems'
	/// special materials, overriding set_gl_values).
	class material
	{
	public:
		/// A texture map with per-layout skins. Its own texture `tex` is loaded while at
		/// least one registered layout has no skin of its own in this map; a skin's texture
		/// while its layout is registered.
		class map
		{
		public:
			/// The texture file one layout uses instead of the map's own.
			struct skin
			{
				std::unique_ptr<texture> mytexture;  ///< null while not loaded
				unsigned ref_count = 0;
				std::string filename;  ///< relative to the model's directory
			};

			std::string filename;  ///< the map's own texture file, relative to the model's directory
			/// The texture used for drawing, chosen by set_layout: tex or a skin's texture.
			/// Null until then, and again when the texture it pointed at is released.
			const texture* mytexture = nullptr;
			std::unique_ptr<texture> tex;
			unsigned ref_count = 0;  ///< registrations of layouts that use tex
			std::map<std::string, skin> skins;  ///< by layout name

			map() = default;
			/// From a "map" element of a model file: file name and skins; loads nothing.
			explicit map(const xml_elem& parent);
			~map();
			map(const map&) = delete;
			map& operator=(const map&) = delete;

			/// Counts one registration of the layout, loading its texture for the first one
			/// (base path + file, then the global texture directory for the own file). A
			/// failed load changes nothing and passes on.
			void register_layout(const std::string& name, const std::string& basepath,
					     texture::mapping_mode mapping, bool makenormalmap, float detailh,
					     bool rgb2grey);
			/// Counts one registration down, deleting the texture with the last one; `error`
			/// when the count is already 0. True when the texture released was the current one
			/// (which is then forgotten).
			bool unregister_layout(const std::string& name);
			/// mytexture = the layout's skin texture, or tex when the map has no skin for it.
			void set_layout(const std::string& name);
			void get_all_layout_names(std::set<std::string>& names) const;
			/// Binds the current texture to the sampler at loc on the unit; `error` "set_gl_
			/// texture(shader) with empty texture" when there is none.
			void set_gl_texture(const glsl_shader_setup& gss, unsigned loc, unsigned texunit) const;
			void set_gl_texture(const glsl_program& prog, unsigned loc, unsigned texunit) const;
			/// Binds the current texture on the active unit.
			void set_gl_texture() const;
			/// Replaces the own texture and makes it the current one.
			void set_texture(std::unique_ptr<texture> t);
			/// Appends a "map" element of the given type with the file name and the skins.
			void write_to_ovix_model_file(xml_elem& parent, const std::string& type) const;
		};

		std::string name;
		color diffuse{0, 0, 0, 255};
		color specular{0, 0, 0, 255};
		float shininess = 50.0f;
		// Destroyed in reverse order: specular, normal, colour.
		std::unique_ptr<map> colormap;
		std::unique_ptr<map> normalmap;
		std::unique_ptr<map> specularmap;

		explicit material(const std::string& nm = std::string());
		virtual ~material();
		material(const material&) = delete;
		material& operator=(const material&) = delete;

		/// Selects shader and textures for drawing; the caustic map may be null.
		virtual void set_gl_values(const texture* caustic_map) const;
		/// The same for the water-reflection pass.
		virtual void set_gl_values_mirror_clip() const;
		/// Registers the layout in every present map (colour, normal, specular); all or
		/// nothing.
		virtual void register_layout(const std::string& layout, const std::string& basepath);
		/// True when some map released its current texture.
		virtual bool unregister_layout(const std::string& layout);
		virtual void set_layout(const std::string& layout);
		virtual void get_all_layout_names(std::set<std::string>& names) const;
		/// True when a colour map is present.
		virtual bool needs_texcoords() const;
		/// True: drawn with the shared model shaders.
		virtual bool use_default_shader() const;
	};

	/// A material drawn with its own shader program, fed by up to eight texture maps.
	class material_glsl : public material
	{
	public:
		static constexpr unsigned max_texture_maps = 8;

		std::string vertex_shader_file;    ///< below data directory + "shaders/"
		std::string fragment_shader_file;  ///< below data directory + "shaders/"
		glsl_shader_setup shadersetup;
		/// Slots in use are filled from 0 upward; nr_of_texture_maps counts them.
		std::array<std::unique_ptr<map>, max_texture_maps> texmaps;
		std::array<std::string, max_texture_maps> texnames;  ///< sampler uniform of each slot
		std::array<unsigned, max_texture_maps> loc_texunit{};
		unsigned nr_of_texture_maps = 0;

		/// Compiles and links the two shader files without defines.
		material_glsl(const std::string& nm, const std::string& vsfn, const std::string& fsfn);
		~material_glsl() override;
		/// Looks up the sampler location of every slot in use; `error` when the program lacks one.
		void compute_texloc();

		void set_gl_values(const texture* caustic_map) const override;
		void set_gl_values_mirror_clip() const override;
		void register_layout(const std::string& layout, const std::string& basepath) override;
		bool unregister_layout(const std::string& layout) override;
		void set_layout(const std::string& layout) override;
		void get_all_layout_names(std::set<std::string>& names) const override;
		bool needs_texcoords() const override;
		bool use_default_shader() const override;
	};

	// ======================================================================== meshes

	/// Vertices with normals, texture coordinates and tangent frames, an index list of
	/// triangles or one triangle strip, a material, and the vertex buffers drawn from.
	class mesh
	{
	public:
		enum primitive_type : unsigned
		{
			triangles = 0,       ///< three indices per triangle
			triangle_strip = 1,  ///< one strip: triangle n uses indices n, n+1, n+2
		};

		/// Walks the triangles of a plain list. Usage: take i0, i1, i2, process them, go on
		/// while next() returns true.
		class triangle_iterator
		{
		public:
			/// std::invalid_argument "triangle_iterator: must have at least one triangle" for
			/// fewer than 3 indices.
			explicit triangle_iterator(const std::vector<unsigned>& indices);
			virtual ~triangle_iterator();
			/// Advances to the next triangle; false (keeping the current one) when none is left.
			virtual bool next();
			unsigned i0, i1, i2;  ///< the current triangle
		protected:
			const std::vector<unsigned>& idx;
			unsigned ptr;  ///< position of the next index to read
		};

		/// Walks the triangles of a strip, odd ones reversed so all keep one winding;
		/// degenerate triangles are visited too.
		class triangle_strip_iterator : public triangle_iterator
		{
		public:
			explicit triangle_strip_iterator(const std::vector<unsigned>& indices);
			~triangle_strip_iterator() override;
			bool next() override;
		};

		std::string name;
		std::vector<vector3f> vertices;
		std::vector<vector3f> normals;    ///< one per vertex, unit length once computed
		/// Unit tangent per vertex in the direction of growing u; only for normal-mapped meshes.
		std::vector<vector3f> tangentsx;
		std::vector<vector2f> texcoords;  ///< one per vertex, or empty
		/// Per vertex with tangentsx: set when the tangent frame is not right-handed.
		std::vector<uint8_t> righthanded;
		std::vector<unsigned> indices;
		material* mymaterial = nullptr;  ///< owned by the model; null for none
		vector3f min, max;               ///< box of the vertices in mesh coordinates
		// GPU copies, created by the first compile().
		std::unique_ptr<vertexbufferobject> vbo_positions;
		std::unique_ptr<vertexbufferobject> vbo_normals;
		std::unique_ptr<vertexbufferobject> vbo_texcoords;
		std::unique_ptr<vertexbufferobject> vbo_tangents_righthanded;
		std::unique_ptr<vertexbufferobject> index_data;
		unsigned vertex_attrib_index = 0;  ///< of "tangentx_righthanded", set by compile()
		matrix3 inertia_tensor;  ///< per unit mass; identity until the ".phys" file sets it
		double volume = 0;       ///< m^3; set by the ".phys" file for the base mesh
		std::vector<unsigned> triangle_adjacency;  ///< 3 per triangle, by compute_adjacency()
		std::vector<unsigned> vertex_triangle;     ///< one triangle per vertex, likewise
		primitive_type indices_type = triangles;   ///< change it with set_indices_type()
		std::unique_ptr<bv_tree> bounding_volume_tree;  ///< null until compute_bv_tree()
		/// get_plain_triangle or get_strip_triangle, following indices_type.
		void (mesh::*get_triangle)(unsigned n, unsigned idx[3]) const;

		/// Empty: plain triangles, identity inertia tensor, no material, no buffers yet.
		explicit mesh(const std::string& nm = std::string());
		/// A height field of w x h samples (heights row by row) as one triangle strip, placed
		/// by scale and translation, with texture coordinates; normals computed and compiled.
		/// std::invalid_argument "height field size invalid" for w or h below 2 or a height
		/// count other than w * h.
		mesh(unsigned w, unsigned h, const std::vector<float>& heights, const vector3f& scale,
		     const vector3f& trans, const std::string& nm = "Heightfield");
		~mesh();
		mesh(const mesh&) = delete;
		mesh& operator=(const mesh&) = delete;

		// -- triangles
		unsigned get_nr_of_triangles() const;
		/// 0 = triangles, 1 = triangle_strip; other values change nothing.
		void set_indices_type(primitive_type pt);
		void get_plain_triangle(unsigned n, unsigned idx[3]) const;
		void get_strip_triangle(unsigned n, unsigned idx[3]) const;
		/// The triangle n through the accessor that follows indices_type.
		void triangle(unsigned n, unsigned idx[3]) const { (this->*get_triangle)(n, idx); }
		/// An iterator on the first triangle; std::runtime_error "invalid primitive type for
		/// mesh!" for another type.
		std::unique_ptr<triangle_iterator> get_tri_iterator() const;
		/// GL_TRIANGLES or GL_TRIANGLE_STRIP.
		unsigned gl_primitive_type() const;
		/// "triangles" or "triangle_strip".
		const char* name_primitive_type() const;

		// -- preparation
		/// min and max from the vertices; unchanged without vertices.
		void compute_vertex_bounds();
		/// Widens the caller's box by every vertex transformed by m.
		void compute_bounds(vector3f& totmin, vector3f& totmax, const matrix4t<float>& m) const;
		/// Vertex normals when their count differs from the vertex count (unweighted sum of
		/// the unit face normals), then tangent frames when the material has a normal map.
		/// A vertex on no usable triangle gets the normal (0, 0, 1).
		void compute_normals();
		/// Tangent frame of vertex i0 from triangle (i0, i1, i2); false when its texture
		/// mapping is unusable (nearly degenerate, or the tangent runs along the normal).
		bool compute_tangentx(unsigned i0, unsigned i1, unsigned i2);
		/// Uploads vertices, normals, texture coordinates, tangents and indices.
		void compile();
		/// Vertices by m (affine), normals by its 3 x 3 block (not renormalised); nothing else.
		void transform(const matrix4t<float>& m);
		/// v / |v|, or the fallback when v has no usable length (zero, too short to invert,
		/// or not finite): what degenerate normals and tangents get instead of NaN.
		static vector3f normalized_or(const vector3f& v, const vector3f& fallback);
		/// The strip indices of a w x h height field: stripes of about 32 columns, row pairs
		/// walked back and forth, joined by degenerate triangles.
		static std::vector<unsigned> height_field_strip(unsigned w, unsigned h);

		// -- drawing
		void display(const texture* caustic_map = nullptr) const;
		void display_mirror_clip() const;

		// -- geometry and physics (meaningful for closed meshes with outward faces)
		/// Builds the bounding-volume tree over all triangles, replacing an earlier one.
		void compute_bv_tree();
		/// std::runtime_error "bv_tree not existing" before compute_bv_tree().
		const bv_tree& get_bv_tree() const;
		/// Signed volume, m^3.
		double compute_volume() const;
		/// Centre of the enclosed volume.
		vector3t<double> compute_center_of_gravity() const;
		/// Inertia tensor per unit mass about the origin of the frame that `transformation`
		/// maps the mesh into.
		matrix3 compute_inertia_tensor(const matrix4t<float>& transformation) const;
		bool is_inside(const vector3f& p) const;
		/// Whether some triangle of this mesh, placed by transformation, intersects some
		/// triangle of other (in other's own coordinates). Brute force.
		bool intersects(const mesh& other, const matrix4t<float>& transformation) const;
		/// True when two of the three points are nearer to each other than eps.
		static bool is_degenerated(const vector3f& a, const vector3f& b, const vector3f& c,
					   float eps = 0.001f);
		/// Cuts a triangle list by the plane normal . p + dist = 0 into the part on the
		/// positive side (with the plane) and the rest. The caller owns both; they are
		/// neither bounded nor compiled.
		std::pair<std::unique_ptr<mesh>, std::unique_ptr<mesh>> split(const vector3f& normal, float dist) const;
		/// Neighbour triangle across each edge; std::runtime_error "inconsistent mesh" for an
		/// edge of more than two triangles.
		void compute_adjacency();
		bool has_adjacency_info() const;
		/// Always false: there is no check.
		bool check_adjacency() const;

		// -- files
		/// Writes the mesh as an OFF file; nothing, unreported, when it cannot be created.
		void write_off_file(const std::string& fn) const;
	};

	// ======================================================================== object tree

	/// A node of the object tree: a movable sub-object with its mesh, placed relative to its
	/// parent by a translation and a rotation about its axis. Copies copy the subtree and keep
	/// the mesh pointers.
	class object
	{
	public:
		unsigned id = 0;  ///< from the model file; need not be unique
		std::string name;
		mesh* mymesh = nullptr;  ///< owned by the model; null for none
		vector3f translation;    ///< offset from the parent
		/// 0 = x, 1 = y, any other value = z: the coordinate set_translation moves.
		unsigned translation_constraint_axis = 0;
		float trans_val_min = 0, trans_val_max = 0;
		vector3f rotat_axis{0, 0, 1};  ///< not normalised
		float rotat_angle = 0;         ///< degrees
		float rotat_angle_min = 0, rotat_angle_max = 0;
		std::vector<object> children;

		object() = default;
		object(unsigned id_, const std::string& nm, mesh* m = nullptr) : id(id_), name(nm), mymesh(m) {}

		/// Depth-first, node first, then each child subtree in order; null when none matches.
		object* find(unsigned objid);
		const object* find(unsigned objid) const;
		object* find(const std::string& objname);
		const object* find(const std::string& objname) const;
		/// translation x rotation about rotat_axis by rotat_angle.
		matrix4t<float> get_transformation() const;
		/// Range-checked setters, bounds included; false and no change outside the range.
		bool set_angle(float ang);
		bool set_translation(float value);
		/// Widens the box by the object's mesh and all descendants, placed by m x own transformation.
		void compute_bounds(vector3f& totmin, vector3f& totmax, const matrix4t<float>& m) const;
		void display(const texture* caustic_map = nullptr) const;
		void display_mirror_clip() const;
	};

	/// One inside cell of the hull's voxel grid.
	struct voxel
	{
		/// Cell centre in units of voxel_size; times voxel_size it is in base mesh coordinates.
		vector3f relative_position;
		float part_of_volume = 0;   ///< inside fraction of the cell, 0 to 1
		float relative_radius = 0;  ///< cube root of part_of_volume
		float relative_mass = 0;    ///< share of the total mass; all voxels sum to 1
		float relative_volume = 0;  ///< part_of_volume * cell volume / base mesh volume
		/// Neighbour voxels in the order z+1, x-1, y+1, x+1, y-1, z-1; -1 where there is none.
		std::array<int, 6> neighbour_idx{-1, -1, -1, -1, -1, -1};
	};

	/// Tag of the constructor for models without OpenGL.
	struct no_render_t
	{
	};
	static constexpr no_render_t no_render{};

	// ======================================================================== the model

	/// An empty model: root object id 0, name "???". Counted in init_count like any model
	/// (the first one builds the shared shaders, so it needs a GL context).
	model();
	/// An empty model that builds no shaders and is not counted: meshes and physical data can
	/// be filled and queried, but it must not be drawn or compiled. Root id 4294967295,
	/// name "<scene>", as for a loaded model.
	explicit model(no_render_t);
	/// Loads the model file (".off", ".xml", ".ovxml"; looked for under the name given, then
	/// in data directory + "models/"), drops the materials unless use_material, derives
	/// bounds, normals and buffers and reads the ".phys" file next to the file read.
	explicit model(const std::string& fn, bool use_material = true);
	/// Deletes meshes, then materials (with their textures), then releases the shared
	/// shaders when this was the last counted model. Never throws.
	~model();
	model(const model&) = delete;
	model& operator=(const model&) = delete;

	// ---- skin layouts

	/// Makes a layout drawable: every material loads the textures the layout needs (or counts
	/// one more user). All or nothing: when a texture fails to load, the registrations made
	/// so far are taken back and the failure passes on. An empty name throws `error`.
	void register_layout(const std::string& name);
	/// Releases one registration; textures whose last user goes are deleted and forgotten as
	/// current textures, and the current layout is forgotten, so the next set_layout selects
	/// afresh. An empty name, or releasing more often than registering, throws `error`.
	void unregister_layout(const std::string& name);
	/// Selects the layout for drawing; does nothing when it is already the current one. Does
	/// not register it.
	void set_layout(const std::string& name);
	/// Adds every layout name some map has a skin for, and default_layout.
	void get_all_layout_names(std::set<std::string>& names) const;

	// ---- the object tree (searched depth-first in pre-order from `scene`)

	/// Id of the first object named so, or no_object when there is none.
	unsigned get_object_id_by_name(const std::string& name) const;
	/// Sets the angle of the first matching object when the value (as float) lies in its
	/// range, bounds included; false and no change otherwise or when no object matches.
	bool set_object_angle(unsigned objid, double ang);
	bool set_object_angle(const std::string& objname, double ang);
	/// The same for the coordinate of `translation` that the object's constraint axis selects.
	bool set_object_translation(unsigned objid, double value);
	bool set_object_translation(const std::string& objname, double value);
	/// (minimum, maximum) of the angle or translation range; (0, 0) when no object matches.
	std::pair<float, float> get_object_angle_constraints(unsigned objid) const;
	std::pair<float, float> get_object_angle_constraints(const std::string& objname) const;
	std::pair<float, float> get_object_translation_constraints(unsigned objid) const;
	std::pair<float, float> get_object_translation_constraints(const std::string& objname) const;

	// ---- member access

	unsigned get_nr_of_meshes() const { return unsigned(meshes.size()); }
	unsigned get_nr_of_materials() const { return unsigned(materials.size()); }
	/// Range-checked: std::out_of_range for an index not below the count.
	mesh& get_mesh(unsigned nr);
	const mesh& get_mesh(unsigned nr) const;
	material& get_material(unsigned nr);
	const material& get_material(unsigned nr) const;
	/// The mesh that stands for the hull: mesh 0 without object tree, else the mesh of the
	/// scene's first child (`error` "can't compute base mesh, mymesh=0" when it has none).
	mesh& get_base_mesh();
	const mesh& get_base_mesh() const;
	/// The transformation of the scene's first child, or the identity without object tree.
	matrix4t<float> get_base_mesh_transformation() const;
	const std::string& get_filename() const { return filename; }
	vector3f get_min() const { return min; }
	vector3f get_max() const { return max; }
	double get_bounding_sphere_radius() const { return bounding_sphere_radius; }

	// ---- mesh preparation (run by the loading constructor, in this order)

	/// Mesh boxes, the model box (through the object tree when there is one) and
	/// bounding_sphere_radius. Does nothing without meshes.
	void compute_bounds();
	/// Missing vertex normals and the tangent frames of normal-mapped meshes, every mesh.
	void compute_normals();
	/// Uploads every mesh into its vertex buffers (needs OpenGL).
	void compile();
	/// Transforms every mesh's vertices and normals in place.
	void transform(const matrix4t<float>& m);

	// ---- drawing (with the current modelview and projection)

	/// Draws the model with the layout selected last; `error` when none was selected yet.
	/// The caustic map, when given, is laid over materials with a normal map.
	void display(const texture* caustic_map = nullptr) const;
	/// Draws the model for the water-reflection pass.
	void display_mirror_clip() const;
	// Both drawings skip a model whose bounding sphere lies wholly outside the view, and
	// draw one that is small on the screen from a coarse version (model_lod).
	/// The coarse versions (needs OpenGL): built and uploaded when the model is read from
	/// its file, otherwise on the first call.
	const model_lod& get_lod() const;
	bool has_lod() const { return bool(lod); }
	/// Builds the seven shared shader setups and looks up their sampler locations.
	static void render_init();
	/// Releases the shared shader setups.
	static void render_deinit();

	// ---- geometry and physical data

	/// Cross-section area in m^2 seen from the direction `angle` degrees relative to the
	/// heading, interpolated in the table with wrap-around; 0 without physical data.
	float get_cross_section(float angle) const;
	/// The smallest and the largest entry of the table (0 and 0 without one), between which
	/// every get_cross_section lies; NaN when an entry is not finite. Found on the first call
	/// after the table was read.
	std::pair<float, float> get_cross_section_bounds() const;
	/// Indices of the voxels whose centre lies within radius of pos (model coordinates),
	/// boundary included, in index order.
	std::vector<unsigned> get_voxels_within_sphere(const vector3f& pos, double radius) const;
	/// The grid cell of a point in base-mesh coordinates, each index clamped into the grid.
	/// The grid spans the base mesh's box, which need not be centred on the mesh's origin.
	vector3i get_voxel_cell(const vector3f& p) const;
	/// Index of the voxel whose centre is nearest to pos (the lower index on a tie); `error`
	/// "no voxel data available" without voxels.
	unsigned get_voxel_closest_to(const vector3f& pos) const;

	// ---- files

	/// Reads an XML model file into this (freshly constructed) model.
	void read_ovix_model_file(const std::string& fn);
	/// Writes the model as an XML model file, version "1.1" (no object tree).
	void write_to_ovix_model_file(const std::string& fn, bool store_normals = true) const;
	/// Reads the "object" children of elem into parent's children, recursively.
	void read_objects(const xml_elem& elem, object& parent);
	/// The "color" attribute of the child `type` of parent.
	color read_color_from_ovix_model_file(const xml_elem& parent, const std::string& type) const;
	void write_color_to_ovix_model_file(xml_elem& parent, const color& c, const std::string& type) const;
	/// Appends one mesh read from an OFF file; nothing when the file cannot be opened.
	void read_off_file(const std::string& fn);
	/// Reads the ".phys" file next to the model file fn, when there is a readable one.
	void read_phys_file(const std::string& fn);
	/// For models that a simulated object moves: `error` naming the model when it has no
	/// physical data, a volume that is not positive or a singular inertia tensor (the object
	/// would get mass 0 and NaN positions).
	void require_physical_data() const;
	/// A copy with every character passed through tolower.
	static std::string tolower(const std::string& s);

	// ---- shared state of all models

	/// Number of live counted models; the shared shaders exist while it is above 0.
	static int init_count;
	/// "*default*": the layout that selects every map's own texture.
	static const std::string default_layout;
	/// Filtering of colour maps and of every map of shader materials.
	static const texture::mapping_mode mapping;
	/// The id of the root object of a loaded model, and "no object" in id look-ups.
	static constexpr unsigned no_object = 0xFFFFFFFFu;

	static std::unique_ptr<glsl_shader_setup> glsl_plastic;
	static std::unique_ptr<glsl_shader_setup> glsl_color;
	static std::unique_ptr<glsl_shader_setup> glsl_color_normal;
	static std::unique_ptr<glsl_shader_setup> glsl_color_normal_specular;
	static std::unique_ptr<glsl_shader_setup> glsl_color_normal_caustic;
	static std::unique_ptr<glsl_shader_setup> glsl_color_normal_specular_caustic;
	static std::unique_ptr<glsl_shader_setup> glsl_mirror_clip;
	static unsigned loc_c_tex_color;
	static unsigned loc_cn_tex_color;
	static unsigned loc_cn_tex_normal;
	static unsigned loc_cnc_tex_color;
	static unsigned loc_cnc_tex_normal;
	static unsigned loc_cnc_tex_caustic;
	static unsigned loc_cns_tex_color;
	static unsigned loc_cns_tex_normal;
	static unsigned loc_cns_tex_specular;
	static unsigned loc_cnsc_tex_color;
	static unsigned loc_cnsc_tex_normal;
	static unsigned loc_cnsc_tex_specular;
	static unsigned loc_cnsc_tex_caustic;
	static unsigned loc_mc_tex_color;

	// ---- data (filled by the readers; the vessels read it directly)

	std::string filename;  ///< exactly as given to the constructor; used in error texts
	std::vector<std::unique_ptr<material>> materials;  ///< file order
	std::vector<std::unique_ptr<mesh>> meshes;          ///< file order
	object scene;          ///< root of the object tree; its children come from the file
	std::string basename;  ///< file name without directory and extension
	std::string basepath;  ///< directory of the file name with trailing "/", or empty
	vector3f min, max;     ///< bounding box of the whole model
	double bounding_sphere_radius = 0;  ///< origin to the farthest box corner
	std::string current_layout;         ///< the layout selected last; empty before the first

	// Physical data of the base mesh; all zero or empty without a ".phys" file.
	std::vector<float> cross_sections;  ///< m^2 for the directions k * 360 / n degrees
	vector3i voxel_resolution;          ///< grid cells along x, y, z
	vector3f voxel_size;                ///< edge lengths of one cell, m
	float voxel_radius = 0;             ///< radius of a sphere of one cell's volume, m
	double total_volume_by_voxels = 0;  ///< m^3
	std::vector<voxel> voxels;          ///< the inside cells
	std::vector<int> voxel_data;        ///< per grid cell (x fastest, then y, z): voxel index or -1

private:
	/// Whether this model counted itself in init_count (and so holds the shared shaders).
	bool counted = false;
	/// Counts this model in, building the shared shaders for the first one.
	void count_in();
	/// Counts it out again, releasing the shaders after the last one. Never throws.
	void count_out() noexcept;
	struct lod_deleter
	{
		void operator()(model_lod* p) const;
	};
	/// The coarse versions: a cache of the meshes, made on demand.
	mutable std::unique_ptr<model_lod, lod_deleter> lod;
	/// get_cross_section_bounds' two floats in one word, so that vessels stepped on several
	/// threads can fill and read it at once; all bits set until it is known.
	mutable std::atomic<std::uint64_t> cross_section_bounds{~std::uint64_t(0)};
};
