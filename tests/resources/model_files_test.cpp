// The model files without OpenGL: the XML model reader and writer, OFF files and the physical
// data next to a model, read into models that are never drawn.
#include "resources/model.h"

#include "foundation/error.h"
#include "foundation/log.h"
#include "support/exception_text.h"
#include "support/scratch_folder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <set>
#include <string>
#include <vector>

namespace {

/// A model file of the given root children, version 1.1 unless given.
std::string ovix(const std::string& children, const std::string& version = "version=\"1.1\"")
{
	// An empty version string leaves the root with no version attribute at all. The version test
	// expects such a root to be accepted.
	return "<?xml version=\"1.0\"?>\n<ovix-model " + version + ">\n" + children + "</ovix-model>\n";
}

// Diffuse 0.5 reads back as byte 127 and 1 as 255. With no shininess element, the reading test
// expects the default exponent of 50.
const std::string plain_material =
	"<material name=\"hull\" id=\"7\"><diffuse color=\"0.5 1 0\"/><specular color=\"1 1 1\"/></material>\n";
// One triangle on three vertices with no material, so the reader asks for no texture coordinates;
// the object-tree cases rely on this to make a valid mesh id 0.
const std::string triangle_mesh =
	"<mesh name=\"tri\"><vertices nr=\"3\">0 0 0 1 0 0 0 1 0</vertices><indices nr=\"3\">0 1 2</indices></mesh>\n";

/// The message of the error that reading the document throws.
std::string read_error(const std::string& document)
{
	// Each call gets its own scratch folder and a model built with no_render, so cases share
	// nothing. A read that throws nothing returns "(no exception)", which the version test
	// compares against.
	const scratch_folder dir;
	const std::string fn = dir.write("m.ovxml", document);
	model m(model::no_render);
	return exception_text<std::exception>([&] { m.read_ovix_model_file(fn); });
}

// The caller owns the folder, so it outlives the returned model and can hold more files beside the
// document, such as the copy the writer test produces. Any read error propagates to the caller
// instead of being turned into text.
std::unique_ptr<model> read(const scratch_folder& dir, const std::string& document, const std::string& name = "m.ovxml")
{
	auto m = std::make_unique<model>(model::no_render);
	m->read_ovix_model_file(dir.write(name, document));
	return m;
}

} // namespace

// ---- the XML reader

TEST(model_xml, damaged_documents_fail_with_the_fault_and_the_file)
{
	// One refused document: what labels the case in failure output, and message is the text
	// expected straight after "xml error: ".
	struct fault
	{
		const char* what;
		std::string document;
		std::string message;  // the xml layer's "xml error: " + text + ", file: "
	};
	// The message counts show the arithmetic: nr="4000000000" reports 12000000000 numbers, a
	// product above 2^32, so the count of three numbers per vertex is not wrapped to 32 bits. An
	// index equal to nr is already out of range, so valid indices run from 0 to nr - 1. An angle
	// of 1e39 exceeds the largest single-precision value and is refused like nan and -inf.
	const std::vector<fault> cases = {
		{"a version above 1.21", ovix("", "version=\"1.3\""), "model file format version unknown "},
		{"a root child of another name", ovix("<light/>"), "unknown tag type light"},
		{"two object trees", ovix("<objecttree/><objecttree/>"), "more than one object tree defined!"},
		{"an unknown map type", ovix("<material id=\"0\"><diffuse color=\"1 1 1\"/><specular color=\"1 1 1\"/>"
					     "<map type=\"bump\" filename=\"a.png\"/></material>"),
		 "unknown material map type bump"},
		{"a shininess without exponent", ovix("<material id=\"0\"><diffuse color=\"1 1 1\"/><specular color=\"1 1 "
						      "1\"/><shininess/></material>"),
		 "shininess defined but no exponent given!"},
		{"a map without file", ovix("<material id=\"0\"><diffuse color=\"1 1 1\"/><specular color=\"1 1 1\"/>"
					    "<map type=\"diffuse\"/></material>"),
		 "no filename given for materialmap!"},
		{"two skins of one layout", ovix("<material id=\"0\"><diffuse color=\"1 1 1\"/><specular color=\"1 1 1\"/>"
						 "<map type=\"diffuse\" filename=\"a.png\"><skin layout=\"x\" filename=\"b.png\"/>"
						 "<skin layout=\"x\" filename=\"c.png\"/></map></material>"),
		 "layout names not unique"},
		{"a colour without numbers", ovix("<material id=\"0\"><diffuse/><specular color=\"1 1 1\"/></material>"),
		 "no color information given"},
		{"a colour of two numbers", ovix("<material id=\"0\"><diffuse color=\"1 1\"/><specular color=\"1 1 1\"/>"
						 "</material>"),
		 "color of diffuse needs 3 numbers"},
		{"a material defined after its mesh",
		 ovix("<mesh name=\"m\" material=\"7\"><vertices nr=\"1\">0 0 0</vertices><indices nr=\"0\"/></mesh>"
		      + plain_material),
		 "referenced unknown material id, mesh m"},
		{"an unknown index type", ovix("<mesh name=\"m\"><vertices nr=\"3\">0 0 0 1 0 0 0 1 0</vertices>"
					       "<indices nr=\"3\" type=\"fan\">0 1 2</indices></mesh>"),
		 "invalid indices type, mesh m"},
		{"an index equal to the vertex count", ovix("<mesh name=\"m\"><vertices nr=\"3\">0 0 0 1 0 0 0 1 0</vertices>"
							    "<indices nr=\"3\">0 1 3</indices></mesh>"),
		 "vertex index out of range, mesh m"},
		{"an object on a mesh that does not exist", ovix(triangle_mesh + "<objecttree><object mesh=\"1\"/></objecttree>"),
		 "illegal mesh id in object node"},
		{"a vertex list one number short", ovix("<mesh name=\"m\"><vertices nr=\"3\">0 0 0 1 0 0 0 1</vertices>"
							"<indices nr=\"3\">0 1 2</indices></mesh>"),
		 "vertices holds fewer than 9 numbers, mesh m"},
		{"a vertex count far beyond the text", ovix("<mesh name=\"m\"><vertices nr=\"4000000000\">0 0 0</vertices>"
							    "<indices nr=\"3\">0 1 2</indices></mesh>"),
		 "vertices holds fewer than 12000000000 numbers, mesh m"},
		{"an index list one number short", ovix("<mesh name=\"m\"><vertices nr=\"3\">0 0 0 1 0 0 0 1 0</vertices>"
							"<indices nr=\"6\">0 1 2 0 1</indices></mesh>"),
		 "indices hold fewer than 6 numbers, mesh m"},
		{"an index list too short for a triangle",
		 ovix("<mesh name=\"m\"><vertices nr=\"3\">0 0 0 1 0 0 0 1 0</vertices>"
		      "<indices np=\"2\" type=\"triangle_strip\">0 1 2</indices></mesh>"),
		 "indices make no triangle, mesh m"},
		{"missing texture coordinates", ovix(plain_material + "<mesh name=\"m\" material=\"7\"><vertices nr=\"3\">"
								      "0 0 0 1 0 0 0 1 0</vertices><indices nr=\"3\">0 1 2"
								      "</indices></mesh>"),
		 "failed to get element texcoords"},
		{"a short normal list", ovix("<mesh name=\"m\"><vertices nr=\"3\">0 0 0 1 0 0 0 1 0</vertices><indices "
					     "nr=\"3\">0 1 2</indices><normals>0 0 1 0 0 1</normals></mesh>"),
		 "normals holds fewer than 9 numbers, mesh m"},
		{"a short translation", ovix(triangle_mesh + "<objecttree><object name=\"rudder\"><translation vector=\"1 "
							     "2\"/></object></objecttree>"),
		 "translation of object rudder needs 3 numbers"},
		{"a rotation angle beyond single precision", ovix(triangle_mesh + "<objecttree><object name=\"rudder\">"
										   "<rotation angle=\"1e39\"/></object></objecttree>"),
		 "angle of object rudder is no finite number"},
		{"a minimum angle that is no number", ovix(triangle_mesh + "<objecttree><object name=\"rudder\">"
									   "<rotation minangle=\"nan\"/></object></objecttree>"),
		 "minangle of object rudder is no finite number"},
		{"an infinite maximum angle", ovix(triangle_mesh + "<objecttree><object name=\"rudder\"><rotation "
								   "maxangle=\"-inf\"/></object></objecttree>"),
		 "maxangle of object rudder is no finite number"},
		{"a truncated document", "<ovix-model version=\"1.1\"><mesh name=\"m\">", "can't load"},
	};
	// The ninth map of a shader material needs a shader program: the GL tests have it.
	for (const fault& c : cases) {
		// Every case must both carry the expected fault text and name the file it came from.
		const std::string got = read_error(c.document);
		EXPECT_NE(got.find("xml error: " + c.message), std::string::npos) << c.what << ": " << got;
		EXPECT_NE(got.find("m.ovxml"), std::string::npos) << c.what << " does not name the file: " << got;
	}
}

// Each case either reads cleanly or throws; the verdict is whether read_error returned "(no
// exception)".
TEST(model_xml, versions_up_to_but_not_including_1_21_are_read)
{
	// 1.21 rounded to single precision is 1.2100000381, above the limit.
	const std::vector<std::pair<std::string, bool>> cases = {
		{"version=\"1.2\"", true}, {"version=\"1\"", true}, {"version=\"0.9\"", true}, {"", true},
		{"version=\"1.21\"", false}, {"version=\"1.3\"", false}};
	for (const auto& [version, accepted] : cases) {
		// The triangle mesh keeps the rest of the document valid, so only the version attribute
		// decides the outcome.
		const std::string got = read_error(ovix(triangle_mesh, version));
		EXPECT_EQ(got == "(no exception)", accepted) << version << ": " << got;
	}
}

TEST(model_xml, meshes_materials_and_lists_read_as_written)
{
	const scratch_folder dir;
	// The quad declares four vertices but lists fourteen numbers across newlines and a tab; the
	// reader takes the first twelve and drops the trailing 9 9. The same material text appears
	// twice, both with id 7.
	const auto m = read(dir, ovix(plain_material + plain_material +
				      // the list across lines, with extra numbers at the end
				      "<mesh name=\"quad\" material=\"7\"><vertices nr=\"4\">\n  0 0 0\n 1 0 0\n\t0 1 0 1 1 0 "
				      "9 9</vertices><indices nr=\"4\" type=\"triangle_strip\">0 1\n 2 3</indices>"
				      "<texcoords>0 0 1 0 0 1 1 1</texcoords></mesh>"
				      "<mesh name=\"bare\"><vertices nr=\"3\">0 0 0 1 0 0 0 1 0</vertices><indices nr=\"3\">"
				      "2 1 0</indices><texcoords>5 5 5 5 5 5</texcoords><normals>0 0 1 0 0 1 0 0 1</normals>"
				      "</mesh>\n"
				      "<!-- a comment among the root's children is no element -->"));
	// Duplicate ids do not merge materials: both copies stay in the list in document order.
	ASSERT_EQ(m->materials.size(), 2u);
	ASSERT_EQ(m->meshes.size(), 2u);
	const model::mesh& quad = *m->meshes[0];
	// Two materials with one id: the later one takes it over, both stay.
	EXPECT_EQ(quad.mymaterial, m->materials[1].get());
	// nr fixes the count, so the two surplus numbers leave no fifth vertex.
	EXPECT_EQ(quad.vertices.size(), 4u);
	EXPECT_EQ(quad.vertices[3], vector3f(1, 1, 0));
	EXPECT_EQ(quad.indices, (std::vector<unsigned>{0, 1, 2, 3}));
	EXPECT_EQ(quad.indices_type, model::mesh::triangle_strip);
	// A strip of n indices makes n - 2 triangles: four indices give two.
	EXPECT_EQ(quad.get_nr_of_triangles(), 2u);
	ASSERT_EQ(quad.texcoords.size(), 4u);
	EXPECT_EQ(quad.texcoords[1], vector2f(1, 0));
	// The quad has no normals element, and reading derives none.
	EXPECT_TRUE(quad.normals.empty());
	const model::mesh& bare = *m->meshes[1];
	EXPECT_EQ(bare.mymaterial, nullptr);
	EXPECT_TRUE(bare.texcoords.empty()) << "a mesh without material ignores its texture coordinates";
	// Three normals for three vertices: the normals list is kept even on a mesh with no material.
	EXPECT_EQ(bare.normals.size(), 3u);
	// An indices element with no type attribute means a plain triangle list.
	EXPECT_EQ(bare.indices_type, model::mesh::triangles);

	const model::material& mat = *m->materials[0];
	EXPECT_EQ(mat.name, "hull");
	// 0.5 * 255 = 127.5, which becomes byte 127; alpha is always 255.
	EXPECT_EQ(mat.diffuse, color(127, 255, 0, 255));
	EXPECT_EQ(mat.specular, color(255, 255, 255, 255));
	// 50 is the exponent a material gets when it has no shininess element.
	EXPECT_EQ(mat.shininess, 50.0f);
}

TEST(model_xml, colour_components_are_clamped_before_they_become_bytes)
{
	const scratch_folder dir;
	const auto m = read(dir, ovix("<material id=\"0\"><diffuse color=\"1.5 -0.25 0.999\"/><specular color=\" 0.5\t0.25 "
				      "2\"/><shininess exponent=\"12.5\"/></material>"));
	// 1.5 is clamped to 1 and gives 255, -0.25 is clamped to 0, and 0.999 * 255 = 254.745 gives
	// 254, not 255.
	EXPECT_EQ(m->materials[0]->diffuse, color(255, 0, 254, 255));
	// Leading blanks and a tab between numbers are accepted: 0.5 gives 127, 0.25 gives 63 (63.75),
	// and 2 is clamped to give 255.
	EXPECT_EQ(m->materials[0]->specular, color(127, 63, 255, 255));
	// The exponent stays a float; 12.5 is not rounded.
	EXPECT_EQ(m->materials[0]->shininess, 12.5f);
}

TEST(model_xml, maps_take_their_slots_and_skins)
{
	const scratch_folder dir;
	// Two diffuse maps and one normal map; the second diffuse map carries two skins with distinct
	// layouts.
	const auto m = read(dir, ovix("<material id=\"0\"><diffuse color=\"1 1 1\"/><specular color=\"1 1 1\"/>"
				      "<map type=\"diffuse\" filename=\"first.png\"/>"
				      "<map type=\"diffuse\" filename=\"hull.png\"><skin layout=\"rust\" filename=\"rust.png\"/>"
				      "<skin layout=\"camo\" filename=\"camo.png\"/></map>"
				      "<map type=\"normal\" filename=\"bumps.png\"/></material>"));
	const model::material& mat = *m->materials[0];
	ASSERT_TRUE(mat.colormap);
	EXPECT_EQ(mat.colormap->filename, "hull.png") << "a second map of one type replaces the first";
	ASSERT_EQ(mat.colormap->skins.size(), 2u);
	EXPECT_EQ(mat.colormap->skins.at("rust").filename, "rust.png");
	// A freshly read skin has no references and no texture yet.
	EXPECT_EQ(mat.colormap->skins.at("rust").ref_count, 0u);
	EXPECT_EQ(mat.colormap->skins.at("rust").mytexture, nullptr) << "reading loads no texture";
	ASSERT_TRUE(mat.normalmap);
	EXPECT_EQ(mat.normalmap->filename, "bumps.png");
	EXPECT_FALSE(mat.specularmap);
	std::set<std::string> layouts;
	// The set collects the layouts of every skin in the model plus the "*default*" name, so two
	// skins give three names.
	m->get_all_layout_names(layouts);
	EXPECT_EQ(layouts, (std::set<std::string>{"*default*", "camo", "rust"}));
}

TEST(model_xml, the_object_tree_is_read_last_with_its_defaults)
{
	const scratch_folder dir;
	// Object ids and mesh ids are independent: object 1 uses mesh 0 and object 2 uses mesh 1, both
	// defined after the tree.
	const auto m = read(dir, ovix("<objecttree><object id=\"1\" name=\"hull\" mesh=\"0\">"
				      "<object id=\"2\" name=\"rudder\" mesh=\"1\"><translation vector=\"0 -30 1.5\" "
				      "constraint=\"y -1 1\"/><rotation axis=\"0 0 -1\" angle=\"5\" minangle=\"-30\" maxangle=\"30\"/>"
				      "</object><object id=\"3\" name=\"screw\"><translation constraint=\"q 0 2\"/></object>"
				      "</object></objecttree>"
				      // meshes after the tree: it is read once all of them are known
				      + triangle_mesh + triangle_mesh));
	ASSERT_EQ(m->scene.children.size(), 1u);
	const model::object& hull = m->scene.children[0];
	EXPECT_EQ(hull.id, 1u);
	EXPECT_EQ(hull.mymesh, m->meshes[0].get());
	// The hull has no translation or rotation element, so it keeps the defaults: zero offset, axis
	// +z and a maximum angle of 0.
	EXPECT_EQ(hull.translation, vector3f(0, 0, 0));
	EXPECT_EQ(hull.rotat_axis, vector3f(0, 0, 1));
	EXPECT_EQ(hull.rotat_angle_max, 0.0f);
	ASSERT_EQ(hull.children.size(), 2u);
	const model::object& rudder = hull.children[0];
	EXPECT_EQ(rudder.name, "rudder");
	EXPECT_EQ(rudder.mymesh, m->meshes[1].get());
	EXPECT_EQ(rudder.translation, vector3f(0, -30, 1.5f));
	// A constraint is an axis word followed by minimum and maximum: "y -1 1" gives axis 1 with
	// range -1 to 1, and the writer test shows "x" giving 0.
	EXPECT_EQ(rudder.translation_constraint_axis, 1u);
	EXPECT_EQ(rudder.trans_val_min, -1.0f);
	EXPECT_EQ(rudder.trans_val_max, 1.0f);
	EXPECT_EQ(rudder.rotat_axis, vector3f(0, 0, -1));
	EXPECT_EQ(rudder.rotat_angle, 5.0f);
	EXPECT_EQ(rudder.rotat_angle_min, -30.0f);
	EXPECT_EQ(hull.children[1].translation_constraint_axis, 2u) << "any word but x and y means z";
	// An object without a mesh attribute has no mesh; this is no error, unlike an id past the mesh
	// count.
	EXPECT_EQ(hull.children[1].mymesh, nullptr);
	// Lookup by name returns the id read from the file, not the object's position in the tree.
	EXPECT_EQ(m->get_object_id_by_name("screw"), 3u);
}

// ---- the XML writer

TEST(model_xml, a_written_model_reads_back_the_same)
{
	const scratch_folder dir;
	// The values test the writer's precision: 1.234567 has seven significant digits, -2.5e-07 is
	// tiny, and the texture coordinate 0.333333 must come back exactly.
	const auto original = read(dir, ovix(
		"<material name=\"paint\" id=\"3\"><diffuse color=\"0.5 0.25 1\"/><specular color=\"0.1 0.2 0.3\"/>"
		"<shininess exponent=\"20\"/><map type=\"diffuse\" filename=\"hull.png\"><skin layout=\"rust\" "
		"filename=\"rust.png\"/><skin layout=\"camo\" filename=\"camo.png\"/></map>"
		"<map type=\"specular\" filename=\"shine.png\"/></material>"
		"<material name=\"glass\" id=\"9\"><diffuse color=\"0 0 0\"/><specular color=\"1 1 1\"/></material>"
		"<mesh name=\"hull\" material=\"3\"><vertices nr=\"4\">0 0 0 1.234567 0 0 0 -2.5e-07 3 1 1 0</vertices>"
		"<indices nr=\"4\" type=\"triangle_strip\">0 1 2 3</indices><texcoords>0 0 1 0 0 1 0.333333 1</texcoords></mesh>"
		"<mesh name=\"window\" material=\"9\"><vertices nr=\"3\">0 0 0 1 0 0 0 1 0</vertices><indices nr=\"3\">0 1 2"
		"</indices><texcoords>0 0 1 0 0 1</texcoords><normals>0 0 1 0 0 1 0 0 1</normals></mesh>"
		"<objecttree><object id=\"0\" name=\"body\" mesh=\"0\"><object id=\"5\" name=\"lid\" mesh=\"1\">"
		"<translation vector=\"0 1 2\" constraint=\"x -2 2\"/><rotation axis=\"1 0 0\" angle=\"15\" "
		"minangle=\"-90\" maxangle=\"90\"/></object></object></objecttree>"));
	// Normals for every mesh, as the loading constructor derives them.
	original->meshes[0]->normals.assign(4, vector3f(0, 0, 1));
	// The copy goes into the same scratch folder so it is removed with the rest.
	const std::string written = dir.path("written.ovxml");
	original->write_to_ovix_model_file(written, true);
	// A second model reads the written file the same way the original was read, so any loss shows
	// up as a difference between the two.
	model copy(model::no_render);
	copy.read_ovix_model_file(written);

	ASSERT_EQ(copy.materials.size(), original->materials.size());
	for (std::size_t i = 0; i < copy.materials.size(); ++i) {
		const model::material& a = *original->materials[i];
		const model::material& b = *copy.materials[i];
		EXPECT_EQ(b.name, a.name);
		EXPECT_EQ(b.diffuse, a.diffuse);
		EXPECT_EQ(b.specular, a.specular);
		EXPECT_EQ(b.shininess, a.shininess);
		// Only the colour and specular maps are compared, since the document defines no normal
		// map.
		for (auto maps : {std::make_pair(a.colormap.get(), b.colormap.get()),
				  std::make_pair(a.specularmap.get(), b.specularmap.get())}) {
			// A map must exist on both sides or on neither before its file and skins are compared.
			ASSERT_EQ(maps.first == nullptr, maps.second == nullptr);
			if (!maps.first)
				continue;
			EXPECT_EQ(maps.second->filename, maps.first->filename);
			ASSERT_EQ(maps.second->skins.size(), maps.first->skins.size());
			for (const auto& [layout, s] : maps.first->skins)
				EXPECT_EQ(maps.second->skins.at(layout).filename, s.filename);
		}
	}
	ASSERT_EQ(copy.meshes.size(), original->meshes.size());
	for (std::size_t j = 0; j < copy.meshes.size(); ++j) {
		const model::mesh& a = *original->meshes[j];
		const model::mesh& b = *copy.meshes[j];
		EXPECT_EQ(b.name, a.name);
		EXPECT_EQ(b.indices, a.indices);
		EXPECT_EQ(b.indices_type, a.indices_type);
		// This holds because mesh j happens to use material j here, paint for hull and glass for
		// window, so material ids come back consistently after writing.
		EXPECT_EQ(b.mymaterial, copy.materials[j].get());
		ASSERT_EQ(b.vertices.size(), a.vertices.size());
		// The tolerance is relative to each component: 1.234567 written as 1.23457 is off by 3e-6,
		// about 2.4e-6 of its value, inside 5e-6. A zero component must come back exactly zero.
		for (std::size_t k = 0; k < a.vertices.size(); ++k) {
			const vector3f& va = a.vertices[k];
			const vector3f& vb = b.vertices[k];
			// six significant digits
			EXPECT_NEAR(vb.x, va.x, 5e-6 * std::fabs(va.x)) << k;
			EXPECT_NEAR(vb.y, va.y, 5e-6 * std::fabs(va.y)) << k;
			EXPECT_NEAR(vb.z, va.z, 5e-6 * std::fabs(va.z)) << k;
		}
		// Texture coordinates are compared by count here; the single value checked after the loop,
		// 0.333333, shows six digits survive.
		EXPECT_EQ(b.texcoords.size(), a.texcoords.size());
		// Normals compare exactly, because every component is 0 or 1 and prints without loss.
		EXPECT_EQ(b.normals, a.normals);
	}
	EXPECT_EQ(copy.meshes[0]->texcoords[3], vector2f(0.333333f, 1));
	// A colour byte written as byte / 255 comes back as the same byte.
	EXPECT_EQ(copy.materials[0]->diffuse, color(127, 63, 255, 255));

	// The object tree comes back whole.
	ASSERT_EQ(copy.scene.children.size(), 1u);
	const model::object& body = copy.scene.children[0];
	EXPECT_EQ(body.name, "body");
	EXPECT_EQ(body.mymesh, copy.meshes[0].get());
	ASSERT_EQ(body.children.size(), 1u);
	const model::object& lid = body.children[0];
	EXPECT_EQ(lid.id, 5u);
	EXPECT_EQ(lid.mymesh, copy.meshes[1].get());
	EXPECT_EQ(lid.translation, vector3f(0, 1, 2));
	// The constraint word "x" gives axis 0, and the minimum -2 survives the round trip.
	EXPECT_EQ(lid.translation_constraint_axis, 0u);
	EXPECT_EQ(lid.trans_val_min, -2.0f);
	EXPECT_EQ(lid.rotat_axis, vector3f(1, 0, 0));
	EXPECT_EQ(lid.rotat_angle, 15.0f);
	EXPECT_EQ(lid.rotat_angle_max, 90.0f);

	// The document itself: version 1.1, the colour at six digits, lists ending in a blank.
	const std::string text = scratch_folder::read(written);
	EXPECT_NE(text.find("<ovix-model version=\"1.1\">"), std::string::npos) << text;
	// 127 / 255 prints as 0.498039 and 63 / 255 as 0.247059, both at six significant digits.
	EXPECT_NE(text.find("color=\"0.498039 0.247059 1\""), std::string::npos) << text;
	EXPECT_NE(text.find(">0 1 2 3 </indices>"), std::string::npos) << text;
}

// ---- OFF files

TEST(model_off, triangles_are_read_with_the_header_on_one_or_two_lines)
{
	const scratch_folder dir;
	for (const char* text : {"OFF\n4 2 0\n0 0 0\n1 0 0\n0 1 0\n1 1 0\n3 0 1 2\n3 2 1 3\n",
				 "OFF 4 2 5 0 0 0 1 0 0 0 1 0 1 1 0 3 0 1 2 3 2 1 3"}) {
		// A fresh model for each form, so the second form cannot add to the first model's meshes.
		model m(model::no_render);
		// The mesh of an OFF file takes the model's basename, as the name check below confirms.
		m.basename = "plate";
		m.read_off_file(dir.write("plate.off", text));
		ASSERT_EQ(m.meshes.size(), 1u) << text;
		const model::mesh& mesh = *m.meshes[0];
		EXPECT_EQ(mesh.name, "plate");
		EXPECT_EQ(mesh.vertices.size(), 4u);
		EXPECT_EQ(mesh.vertices[3], vector3f(1, 1, 0));
		// The leading corner count 3 of each face is dropped, and the corners are appended in
		// order to one triangle list. The one-line form declares 5 edges instead of 0 and reads
		// the same, so the edge count has no effect.
		EXPECT_EQ(mesh.indices, (std::vector<unsigned>{0, 1, 2, 2, 1, 3}));
		EXPECT_EQ(mesh.indices_type, model::mesh::triangles);
		EXPECT_EQ(mesh.mymaterial, nullptr);
		EXPECT_TRUE(mesh.normals.empty());
	}
}

TEST(model_off, damaged_files_fail_with_the_file_and_the_fault)
{
	// Indices are read as unsigned: -1 wraps to 4294967295 and is then refused as out of range.
	// Only the exact keyword OFF is accepted, and faces with more than three corners are refused
	// rather than split.
	const std::vector<std::pair<std::string, std::string>> cases = {
		{"COFF\n3 1 0\n0 0 0 1 0 0 0 1 0\n3 0 1 2\n", "the file does not start with the keyword OFF"},
		{"OFF\n3 1\n", "the header lacks the vertex, face and edge counts"},
		{"OFF\n3 0 0\n0 0 0 1 0 0 0 1 0\n", "no faces"},
		{"OFF\n3 1 0\n0 0 0 1 0 0 0 1 0\n", "face 0 is missing"},
		{"OFF\n3 1 0\n0 0 0 1 x 0 0 1 0\n3 0 1 2\n", "vertex 1 is not three numbers"},
		{"OFF\n3 1 0\n0 0 0 1 0 0 0 1 0\n3 0 1\n", "face 0 lacks its vertex indices"},
		{"OFF\n3 1 0\n0 0 0 1 0 0 0 1 0\n3 0 1 3\n", "face 0 refers to vertex 3 of 3"},
		{"OFF\n3 1 0\n0 0 0 1 0 0 0 1 0\n3 0 -1 2\n", "face 0 refers to vertex 4294967295 of 3"},
		{"OFF\n4 1 0\n0 0 0 1 0 0 0 1 0 1 1 0\n4 0 1 3 2\n", "face 0 has 4 corners; only triangles are read"},
		{"OFF\n4000000000 4000000000 0\n0 0 0\n", "the file is too short for 4000000000 vertices and 4000000000 faces"},
	};
	const scratch_folder dir;
	for (const auto& [text, fault] : cases) {
		model m(model::no_render);
		const std::string fn = dir.write("bad.off", text);
		// Only the project's error type is caught here, so a different exception would fail the
		// test instead of giving a text.
		const std::string got = exception_text<error>([&] { m.read_off_file(fn); });
		// The whole message is fixed: the prefix, the file name, then the fault.
		EXPECT_EQ(got, "Ovix error: OFF file " + fn + ": " + fault) << text;
		// A refused file leaves no partial mesh behind.
		EXPECT_TRUE(m.meshes.empty());
	}
	// A file that cannot be opened adds nothing and is no error.
	model m(model::no_render);
	m.read_off_file(dir.path("missing.off"));
	EXPECT_TRUE(m.meshes.empty());
}

TEST(model_off, a_strip_written_as_off_reads_back_as_the_same_triangles)
{
	const scratch_folder dir;
	// A mesh built directly, without a model or a file, is enough for write_off_file.
	model::mesh strip("strip");
	strip.vertices = {vector3f(0, 0, 0), vector3f(1, 0, 0), vector3f(0, 1, 0.5f), vector3f(1, 1, 0), vector3f(0, 2, 0)};
	strip.indices = {0, 1, 2, 3, 4};
	strip.set_indices_type(model::mesh::triangle_strip);
	const std::string fn = dir.path("strip.off");
	strip.write_off_file(fn);
	// Five strip indices give three triangles, (0 1 2), (2 1 3) and (2 3 4): every second triangle
	// swaps its first two corners to keep one winding. The edge count is written as 0.
	EXPECT_EQ(scratch_folder::read(fn),
		  "OFF\n5 3 0\n0 0 0\n1 0 0\n0 1 0.5\n1 1 0\n0 2 0\n3 0 1 2\n3 2 1 3\n3 2 3 4\n");

	model m(model::no_render);
	m.read_off_file(fn);
	ASSERT_EQ(m.meshes.size(), 1u);
	const model::mesh& back = *m.meshes[0];
	// The strip comes back as a plain triangle list, since OFF has no strips.
	EXPECT_EQ(back.indices_type, model::mesh::triangles);
	EXPECT_EQ(back.vertices, strip.vertices);
	ASSERT_EQ(back.get_nr_of_triangles(), strip.get_nr_of_triangles());
	// triangle(t, out) must give the same corners in the same order for the strip and for its
	// unrolled list.
	for (unsigned t = 0; t < back.get_nr_of_triangles(); ++t) {
		unsigned a[3], b[3];
		strip.triangle(t, a);
		back.triangle(t, b);
		EXPECT_EQ(std::vector<unsigned>(a, a + 3), std::vector<unsigned>(b, b + 3)) << t;
	}
}

TEST(model_off, lower_case_touches_only_ascii_capitals)
{
	// Only A to Z change case, so a filename extension can be compared without regard to case.
	EXPECT_EQ(model::tolower("Ship.OVXML"), "ship.ovxml");
	// The UTF-8 bytes of the capital umlaut are not ASCII capitals and stay unchanged; only the
	// "O" of "Off" is lowered.
	EXPECT_EQ(model::tolower("ÄRGER.Off"), "Ärger.off");
}

// ---- the physical data

namespace {

/// A model with one mesh whose box runs from (-1, -2, -3) to (1, 2, 3), and its ".phys"
/// file of the given content next to "hull.ovxml".
struct phys_case
{
	// Owns the files for the lifetime of the case, so the .phys file exists while the model reads
	// it.
	scratch_folder dir;
	model m{model::no_render};

	// Call read once per object: each call appends another mesh and writes the file again. The
	// three vertices span a box 2 by 4 by 6 m, and compute_vertex_bounds must run before reading,
	// because cell sizes are derived from those bounds.
	std::string read(const std::string& content)
	{
		auto box = std::make_unique<model::mesh>("hull");
		box->vertices = {vector3f(-1, -2, -3), vector3f(1, 2, 3), vector3f(1, -2, 3)};
		box->indices = {0, 1, 2};
		box->compute_vertex_bounds();
		m.meshes.push_back(std::move(box));
		// Set so that errors and require_physical_data can name the model file.
		m.filename = dir.path("hull.ovxml");
		// Empty content writes no .phys file, which is the missing-file case.
		if (!content.empty())
			dir.write("hull.phys", content);
		// The reader gets the model's path and finds "hull.phys" beside it; any exception becomes
		// its text, and a clean read becomes "(no exception)".
		return exception_text<std::exception>([&] { m.read_phys_file(dir.path("hull.ovxml")); });
	}
};

// A valid document except for the parts a test passes in: four cross sections, a diagonal inertia
// tensor, volume 4, then the voxel element and any extra element.
std::string phys(const std::string& voxels, const std::string& extra = "", const std::string& volume = "4",
		 const std::string& tensor = "2 0 0 0 3 0 0 0 4")
{
	return "<ovix-physical-data><cross-section angles=\"4\">10 20 30 40</cross-section><inertia-tensor>" + tensor
	       + "</inertia-tensor><volume value=\"" + volume + "\"/>" + voxels + extra + "</ovix-physical-data>";
}

} // namespace

TEST(model_phys, cross_sections_inertia_and_volume_go_to_the_model_and_its_base_mesh)
{
	phys_case c;
	// A 2 x 1 x 1 grid whose cells hold 1 and 0.001, with one inside cell of total inside volume
	// 1.001.
	ASSERT_EQ(c.read(phys("<voxels x=\"2\" y=\"1\" z=\"1\" innr=\"1\" invol=\"1.001\">1 0.001</voxels>")),
		  "(no exception)");
	EXPECT_EQ(c.m.cross_sections, (std::vector<float>{10, 20, 30, 40}));
	// Four entries cover 360 degrees in steps of 90, so 90 degrees is entry 1, which holds 20.
	EXPECT_EQ(c.m.get_cross_section(90), 20.0f) << "entry 1 of 4 belongs to 90 degrees";
	const model::mesh& base = c.m.get_base_mesh();
	EXPECT_EQ(base.volume, 4.0);
	EXPECT_EQ(base.inertia_tensor, matrix3(2, 0, 0, 0, 3, 0, 0, 0, 4));
	EXPECT_EQ(c.m.voxel_resolution, vector3i(2, 1, 1));
	// The cell size is the box extent divided by the resolution: 2 / 2 = 1, 4 / 1 = 4 and 6 / 1 =
	// 6.
	EXPECT_EQ(c.m.voxel_size, vector3f(1, 4, 6));
	// The inside volume counts in cells: 1.001 cells of 1 * 4 * 6 = 24 cubic metres each.
	EXPECT_DOUBLE_EQ(c.m.total_volume_by_voxels, 1.001 * 24);
	// The radius of a sphere whose volume is one cell of 24: cbrt(72 / (4 pi)), about 1.79.
	EXPECT_NEAR(c.m.voxel_radius, std::cbrt(3 * 24 / (4 * std::numbers::pi)), 1e-5);
	// 0.001 lies below 1/255: one voxel, alone.
	ASSERT_EQ(c.m.voxels.size(), 1u);
	// voxel_data maps each grid cell to its voxel index, with -1 for a cell that has no voxel.
	EXPECT_EQ(c.m.voxel_data, (std::vector<int>{0, -1}));
	const model::voxel& v = c.m.voxels[0];
	EXPECT_EQ(v.relative_position, vector3f(-0.5f, 0, 0)) << "centre (-0.5, 0, 0) m in cells of 1 x 4 x 6 m";
	// With a single voxel, no direction has a neighbour.
	EXPECT_EQ(v.neighbour_idx, (std::array<int, 6>{-1, -1, -1, -1, -1, -1}));
	// Mass shares are normalised to sum to 1, so a lone voxel holds all the mass.
	EXPECT_FLOAT_EQ(v.relative_mass, 1);
	// Cell volume over the mesh volume: 24 / 4 = 6.
	EXPECT_FLOAT_EQ(v.relative_volume, 24.0f / 4.0f);
	// Cross sections and voxels are present, so a simulated object can use this model.
	EXPECT_NO_THROW(c.m.require_physical_data());
}

TEST(model_phys, mass_shares_are_derived_from_the_layers_or_taken_as_given)
{
	{
		phys_case c;
		// Two cells stacked along z, both full.
		ASSERT_EQ(c.read(phys("<voxels x=\"1\" y=\"1\" z=\"2\" innr=\"2\" invol=\"2\">1 1</voxels>")), "(no exception)");
		ASSERT_EQ(c.m.voxels.size(), 2u);
		// Before normalising 1 * 2/2 and 1 * 1/2.
		EXPECT_FLOAT_EQ(c.m.voxels[0].relative_mass, 2.0f / 3.0f);
		EXPECT_FLOAT_EQ(c.m.voxels[1].relative_mass, 1.0f / 3.0f);
		// Direction 0 is z+1 and direction 5 is z-1, so each cell names the other as its only
		// neighbour.
		EXPECT_EQ(c.m.voxels[0].neighbour_idx, (std::array<int, 6>{1, -1, -1, -1, -1, -1}));
		EXPECT_EQ(c.m.voxels[1].neighbour_idx, (std::array<int, 6>{-1, -1, -1, -1, -1, 0}));
	}
	{
		phys_case c;
		// The voxel list gives fills of 0.5 and 1, and the mass-distribution element gives the
		// shares directly.
		ASSERT_EQ(c.read(phys("<voxels x=\"1\" y=\"1\" z=\"2\" innr=\"2\" invol=\"1.5\">0.5 1</voxels>",
				      "<mass-distribution>0.25 0.25</mass-distribution>")),
			  "(no exception)");
		ASSERT_EQ(c.m.voxels.size(), 2u);
		EXPECT_EQ(c.m.voxels[0].relative_mass, 0.25f) << "given shares are not normalised";
		EXPECT_EQ(c.m.voxels[1].relative_mass, 0.25f);
		// The radius scales with the cube root of the fill: cbrt(0.5) is about 0.7937.
		EXPECT_FLOAT_EQ(c.m.voxels[0].relative_radius, 0.7937005f);
		// part_of_volume is the cell's fill as listed, 0.5.
		EXPECT_EQ(c.m.voxels[0].part_of_volume, 0.5f);
	}
}

TEST(model_phys, voxel_cells_count_from_the_corner_of_an_off_centre_hull)
{
	// A hull from (0, 0, -2) to (4, 20, 4) in cells of 2 x 5 x 3 m.
	model m(model::no_render);
	// Extents 4, 20 and 6 over a 2 x 4 x 2 grid give the 2 x 5 x 3 m cells set below.
	auto box = std::make_unique<model::mesh>("hull");
	box->vertices = {vector3f(0, 0, -2), vector3f(4, 20, 4), vector3f(4, 0, 4)};
	box->indices = {0, 1, 2};
	box->compute_vertex_bounds();
	m.meshes.push_back(std::move(box));
	// Set by hand, without a .phys file; get_voxel_cell needs only these values and the mesh
	// bounds.
	m.voxel_resolution = vector3i(2, 4, 2);
	m.voxel_size = vector3f(2, 5, 3);
	// Cells are counted from the minimum corner: (1, 7, 0) gives 1 / 2 = 0, 7 / 5 = 1 and (0 + 2)
	// / 3 = 0. For (-50, 99, 9), x is below 0 and goes to 0, y gives 19.8 and goes to 3, and z
	// gives 11 / 3, about 3.7, which is clamped to 1.
	const std::pair<vector3f, vector3i> cases[] = {
		{vector3f(1, 7, 0), vector3i(0, 1, 0)},	   // at the waterline
		{vector3f(3.9f, 19.9f, 3.9f), vector3i(1, 3, 1)},
		{vector3f(0.1f, 0.1f, -1.9f), vector3i(0, 0, 0)},
		{vector3f(-50, 99, 9), vector3i(0, 3, 1)},  // outside: clamped into the grid
	};
	for (const auto& [p, cell] : cases)
		EXPECT_EQ(m.get_voxel_cell(p), cell) << p;
}

TEST(model_phys, a_neighbour_grid_links_all_six_directions)
{
	phys_case c;
	std::string full;
	// Every one of the 27 cells is full, so each cell becomes a voxel with the same index.
	for (int i = 0; i < 27; ++i)
		full += "1 ";
	ASSERT_EQ(c.read(phys("<voxels x=\"3\" y=\"3\" z=\"3\" innr=\"27\" invol=\"27\">" + full + "</voxels>")),
		  "(no exception)");
	// The centre cell 13 = 1 + 3 * (1 + 3 * 1): z+1, x-1, y+1, x+1, y-1, z-1.
	EXPECT_EQ(c.m.voxels[13].neighbour_idx, (std::array<int, 6>{22, 12, 16, 14, 10, 4}));
	// Cell index is x + 3 * (y + 3 * z). Corner 0 has neighbours only at z+1 (9), y+1 (3) and x+1
	// (1); its other three directions are -1.
	EXPECT_EQ(c.m.voxels[0].neighbour_idx, (std::array<int, 6>{9, -1, 3, 1, -1, -1}));
}

TEST(model_phys, missing_or_broken_xml_means_no_physical_data)
{
	// No .phys file and a cut-off document both read without error and leave the model with no
	// physical data.
	for (const std::string& content : {std::string(), std::string("<ovix-physical-data><volume")}) {
		phys_case c;
		EXPECT_EQ(c.read(content), "(no exception)");
		EXPECT_TRUE(c.m.cross_sections.empty());
		EXPECT_TRUE(c.m.voxels.empty());
		// Without cross sections, every angle gives 0.
		EXPECT_EQ(c.m.get_cross_section(45), 0.0f);
		EXPECT_EQ(c.m.get_base_mesh().volume, 0.0);
		// A simulated object cannot use it.
		EXPECT_EQ(exception_text<error>([&] { c.m.require_physical_data(); }),
			  "Ovix error: " + c.m.filename
				  + ": no physical data for a simulated object: no \".phys\" file next to the model, or one "
				    "without cross sections or voxels");
	}
}

TEST(model_phys, damaged_physical_data_fails_the_load_naming_the_file)
{
	// A valid two-cell grid, so the cases that use it fail only on the part they change.
	const std::string grid = "<voxels x=\"1\" y=\"1\" z=\"2\" innr=\"2\" invol=\"2\">1 1</voxels>";
	// Each case is refused at its first fault. A missing innr or a non-number in the list fails
	// the inside-volume read, and rows 1 2 3 and 2 4 6 are proportional, so that tensor has
	// determinant 0.
	const std::vector<std::pair<std::string, std::string>> cases = {
		{"<ovix-physical-data><cross-section angles=\"1\">1</cross-section></ovix-physical-data>",
		 "failed to get element inertia-tensor"},
		{phys(""), "failed to get element voxels"},
		{phys("<voxels x=\"1\" y=\"1\" z=\"2\" invol=\"2\">1</voxels>"), ", error reading inside volume data"},
		{phys("<voxels x=\"1\" y=\"1\" z=\"2\" invol=\"2\">1 q</voxels>"), ", error reading inside volume data"},
		{phys("<voxels x=\"0\" y=\"1\" z=\"2\"/>"), "the grid size 0x1x2 is not positive"},
		// 2^21 * 2^21 * 2^22 cells wrap a 64-bit count to 0, which an empty list would fit.
		{phys("<voxels x=\"2097152\" y=\"2097152\" z=\"4194304\" invol=\"2\">1</voxels>"),
		 "the grid 2097152x2097152x4194304 has more than 268435456 cells"},
		{phys("<voxels x=\"2147483647\" y=\"2147483647\" z=\"2147483647\" invol=\"2\">1</voxels>"),
		 "has more than 268435456 cells"},
		{phys(grid, "", "0"), "volume must be positive"},
		{phys(grid, "", "-3"), "volume must be positive"},
		{phys(grid, "", "4", "1 2 3 2 4 6 0 0 1"), "inertia-tensor is singular"},
		{phys(grid, "", "4", "1 0 0 0 1 0 0 0"), "inertia-tensor holds fewer than 9 numbers"},
		{"<ovix-physical-data><cross-section angles=\"3\">1 2</cross-section></ovix-physical-data>",
		 "cross-section holds fewer than 3 numbers"},
	};
	for (const auto& [content, fault] : cases) {
		phys_case c;
		const std::string got = c.read(content);
		// Only the fault text is matched, since the file path in front of it changes from run to
		// run.
		EXPECT_NE(got.find(fault), std::string::npos) << content << "\n" << got;
		// "hull." matches both "hull.ovxml" and "hull.phys", whichever of the two the message
		// names.
		EXPECT_NE(got.find("hull."), std::string::npos) << "names the model or its physical data: " << got;
		// A refused file must leave no voxels or cross sections from the part read before the
		// fault.
		EXPECT_TRUE(c.m.voxels.empty()) << "nothing of a refused file is kept";
		EXPECT_TRUE(c.m.cross_sections.empty());
	}
}

TEST(model_phys, short_cell_lists_fail_with_the_fixed_texts_after_logging_the_detail)
{
	const std::string grid = "<voxels x=\"1\" y=\"1\" z=\"2\" innr=\"2\" invol=\"2\">1 1</voxels>";
	// A short list whose error text is fixed while the detail goes only to the log.
	struct fault
	{
		std::string content;
		std::string message;  // after the model file name, when it is there
		// True when the message starts with the model's filename; the mass-distribution message
		// has no prefix.
		bool model_named;
		// The start of the last log line, before the .phys path and the count.
		std::string logged;
	};
	const std::vector<fault> cases = {
		{phys("<voxels x=\"1\" y=\"1\" z=\"2\" invol=\"2\">1</voxels>"), ", error reading inside volume data",
		 true, "voxels of "},
		{phys(grid, "<mass-distribution>0.5</mass-distribution>"), "error reading mass distribution data", false,
		 "mass-distribution of "},
	};
	for (const fault& f : cases) {
		phys_case c;
		const std::string got = c.read(f.content);
		// The thrown text is exact; only the model filename prefix varies from case to case.
		EXPECT_EQ(got, "Ovix error: " + (f.model_named ? c.m.filename : std::string()) + f.message);
		// The detail is logged just before the throw, so it is the last line: the two-cell grid
		// needs 2 numbers, and each list gives one.
		const std::string logged = log::instance().get_last_n_lines(1);
		EXPECT_NE(logged.find(f.logged + c.dir.path("hull.phys") + " holds fewer than 2 numbers"), std::string::npos)
			<< logged;
	}
}
