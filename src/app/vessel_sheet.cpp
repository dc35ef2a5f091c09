/*
 * Reads a vessel's specification file into a vessel_sheet: the model name, which must not be
 * empty, and the description in the requested language.
 */
#include "app/vessel_sheet.h"

#include "foundation/error.h"
#include "foundation/xml.h"

vessel_sheet read_vessel_sheet(const std::string& specfile, const std::string& lang)
{
	xml_doc doc(specfile);
	doc.load();
	const xml_elem root = doc.first_child();
	vessel_sheet sheet;
	sheet.modelname = root.child("classification").attr("modelname");
	if (sheet.modelname.empty())
		throw error(specfile + ": no modelname in classification");
	// The first matching "near" wins and the loop stops; with no match, description stays unset.
	for (auto it = root.child("description").iterate("near"); !it.end(); it.next())
		if (it.elem().attr("lang") == lang) {
			sheet.description = it.elem().child_text();
			break;
		}
	return sheet;
}
