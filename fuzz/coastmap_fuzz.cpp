// Any bytes after the first as the coast map's description, or as its picture: the first
// byte picks which, the other is a fixed valid one. The map is built without graphics to the
// end of its worker.
#include "fuzz_png.h"
#include "fuzz_support.h"

#include "foundation/datadirs.h"
#include "land/coastmap.h"

namespace {

const char description[] = R"(<?xml version="1.0"?>
<ovix-map>
	<topology realwidth="32000" realoffsetx="-1000" realoffsety="2000" image="coast.png"/>
	<cities>
		<city name="Lorient" posx="3/22W" posy="47/45N"/>
	</cities>
</ovix-map>
)";

// An island of radius 9 pixels in a 32 x 32 sea.
std::string island()
{
	return fuzz::make_png(32, 32, 2, [](unsigned x, unsigned y, unsigned) {
		const int dx = int(x) - 15, dy = int(y) - 17;
		return dx * dx + dy * dy < 81 ? 1 : 0;
	});
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	if (size < 1)
		return 0;
	static const bool ready = [] {
		set_data_dir(fuzz::scratch_dir());
		for (const char* kind : {"airplanes", "ships", "submarines", "torpedoes", "props"})
			fuzz::write_file(std::string("objects/") + kind + "/.keep", "");
		return true;
	}();
	(void)ready;
	const bool picture = data[0] & 1;
	const std::string fn = picture ? fuzz::write_file("maps/coast.xml", description)
				       : fuzz::write_file("maps/coast.xml", data + 1, size - 1);
	const std::string image = picture ? fuzz::write_file("maps/coast.png", data + 1, size - 1)
					  : fuzz::write_file("maps/coast.png", island());
	try {
		coastmap m(fn, coastmap::without_graphics);
		m.finish_construction();
	} catch (const error& e) {
		// The description, or the picture it names when that one is missing or damaged.
		if (std::string(e.what()).find(fuzz::scratch_dir() + "maps/") == std::string::npos)
			fuzz::require_named(e, fn);
	}
	fuzz::drop_log();
	return 0;
}
