// The vessel documents the object index finds, in the game's data and in the index's own test
// folder.
#include "foundation/datadirs.h"
#include "foundation/error.h"
#include "foundation/xml.h"

#include <gtest/gtest.h>

#include <list>
#include <string>

namespace {

// The recognition manual opens every indexed ship and submarine file by its root "ovix-ship";
// so must the game's data and the index's test folder, wherever a file is a document at all.
TEST(vessel_files, every_indexed_vessel_document_has_the_projects_root)
{
	const std::string dirs[] = {KELVANE_TEST_DATA_DIR, KELVANE_SOURCE_DIR "/tests/foundation/files/datadir/"};
	for (const std::string& dir : dirs) {
		SCOPED_TRACE(dir);
		const std::string saved_dir = get_data_dir();
		set_data_dir(dir);
		data_file_handler h;
		unsigned documents = 0;
		for (const std::list<std::string>* names : {&h.ships, &h.submarines})
			for (const std::string& name : *names) {
				xml_doc doc(h.get_filename(name));
				try {
					doc.load();
				} catch (const xml_error&) {
					continue;	// the index's test folder holds files that are no documents
				}
				++documents;
				EXPECT_EQ("ovix-ship", doc.first_child().get_name()) << name;
			}
		set_data_dir(saved_dir);
		EXPECT_GT(documents, 0u);
	}
}

}
