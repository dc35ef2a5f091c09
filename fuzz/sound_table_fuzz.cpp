// Any bytes as the sound table: the sound thread starts on it and plays an effect and a
// machine level, or refuses to start with an error naming the table. Sound files the table
// names are looked for in a folder holding one short tone, "tone.wav".
#include "fuzz_support.h"

#include "foundation/datadirs.h"
#include "foundation/thread.h"
#include "math/vector3.h"
#include "sound/music.h"

#include <cstdint>

namespace {

void put_le(std::string& s, uint32_t v, unsigned bytes)
{
	for (unsigned k = 0; k < bytes; ++k)
		s += char((v >> (8 * k)) & 0xFF);
}

/// A tenth of a second of silence at 22050 Hz, 16-bit mono.
std::string short_wav()
{
	const uint32_t data_bytes = 2205 * 2;
	std::string s = "RIFF";
	put_le(s, 36 + data_bytes, 4);
	s += "WAVEfmt ";
	put_le(s, 16, 4);
	put_le(s, 1, 2);
	put_le(s, 1, 2);
	put_le(s, 22050, 4);
	put_le(s, 22050 * 2, 4);
	put_le(s, 2, 2);
	put_le(s, 16, 2);
	s += "data";
	put_le(s, data_bytes, 4);
	return s + std::string(data_bytes, '\0');
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	static const bool ready = [] {
		set_data_dir(fuzz::scratch_dir());
		fuzz::write_file("sounds/tone.wav", short_wav());
		return true;
	}();
	(void)ready;
	const std::string fn = fuzz::write_file("sounds/sound-categories.data", data, size);
	// A failed start is reported again when the thread is ended: both must name the table.
	thread::auto_ptr<music> player(new music(true));
	std::string failure;
	try {
		player->start();
		player->play_sfx("tone", vector3(), angle(0), vector3(10, 0, 0));
		player->play_sfx_machine("engine", 100);
	} catch (const std::exception& e) {
		failure = e.what();
	}
	try {
		player.reset();
	} catch (const std::exception& e) {
		failure += e.what();
	}
	if (!failure.empty() && failure.find(fn) == std::string::npos) {
		std::fprintf(stderr, "refusal without the file name %s: %s\n", fn.c_str(), failure.c_str());
		std::abort();
	}
	fuzz::drop_log();
	return 0;
}
