// The generated music and effects of the data directory, decoded the way the game decodes
// them (SDL_mixer on a 44.1 kHz 16-bit stereo device) and measured.
#include "foundation/xml.h"

#include "support/suite_setup.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <stdexcept>
#include <string>

namespace {

const std::string sound_dir = std::string(KELVANE_TEST_DATA_DIR) + "sounds/";

std::string file_bytes(const std::string& path)
{
	std::ifstream f(path, std::ios::binary);
	return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

/// The channel count a sound file declares: the Vorbis identification header of an OGG
/// file or the format chunk of a WAV file; 0 when neither is found.
int declared_channels(const std::string& path)
{
	const std::string b = file_bytes(path);
	const std::size_t vorbis = b.find("\x01vorbis");
	if (b.compare(0, 4, "OggS") == 0 && vorbis != std::string::npos && vorbis + 11 < b.size())
		return uint8_t(b[vorbis + 11]);
	const std::size_t fmt = b.find("fmt ");
	if (b.compare(0, 4, "RIFF") == 0 && fmt != std::string::npos && fmt + 11 < b.size())
		return uint8_t(b[fmt + 10]);
	return 0;
}

/// What the mixer holds after decoding a file, measured.
struct measure
{
	double seconds = 0;
	int peak = 0;             // largest magnitude of a sample
	double rms = 0;           // over the whole sound, full scale 1
	double head_rms = 0, tail_rms = 0;   // first and last half second
	double seam_jump = 0;     // from the last frame to the first, full scale 1
	double typical_step = 0;  // mean step between neighbouring samples, full scale 1
};

class sound_files : public testing::Test
{
protected:
	static void SetUpTestSuite()
	{
		setup.run([] {
			if (SDL_Init(SDL_INIT_AUDIO) != 0)
				throw std::runtime_error(std::string("SDL_Init: ") + SDL_GetError());
			if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 4096) != 0)
				throw std::runtime_error(std::string("Mix_OpenAudio: ") + Mix_GetError());
		});
	}
	void SetUp() override { setup.check(); }
	static void TearDownTestSuite()
	{
		Mix_CloseAudio();
		SDL_Quit();
	}

	/// Decodes the whole file into a chunk and measures it; fails the test when it can't.
	static measure decode(const std::string& name)
	{
		measure m;
		Mix_Chunk* c = Mix_LoadWAV_RW(SDL_RWFromFile((sound_dir + name).c_str(), "rb"), 1);
		EXPECT_NE(c, nullptr) << name << ": " << Mix_GetError();
		if (!c)
			return m;
		const auto* s = reinterpret_cast<const int16_t*>(c->abuf);
		const std::size_t n = c->alen / 2;   // samples, two per frame
		const std::size_t half_second = 44100;
		double sum = 0, head = 0, tail = 0, steps = 0;
		for (std::size_t i = 0; i < n; ++i) {
			const double v = s[i] / 32768.0;
			m.peak = std::max(m.peak, std::abs(int(s[i])));
			sum += v * v;
			if (i < half_second)
				head += v * v;
			if (i + half_second >= n)
				tail += v * v;
			if (i >= 2)
				steps += std::fabs(v - s[i - 2] / 32768.0);
		}
		m.seconds = n / 2 / 44100.0;
		m.rms = std::sqrt(sum / n);
		m.head_rms = std::sqrt(head / half_second);
		m.tail_rms = std::sqrt(tail / half_second);
		m.typical_step = steps / n;
		m.seam_jump = std::max(std::abs(s[0] - s[n - 2]), std::abs(s[1] - s[n - 1])) / 32768.0;
		Mix_FreeChunk(c);
		return m;
	}

	/// Not clipped and not silent.
	static void expect_healthy_loudness(const std::string& name, const measure& m, double min_rms)
	{
		EXPECT_LT(m.peak, 32700) << name << " is clipped";
		EXPECT_GT(m.rms, min_rms) << name << " is too quiet";
	}

	/// Its end flows into its start: no click at the join and no jump in loudness.
	static void expect_seamless_loop(const std::string& name, const measure& m)
	{
		EXPECT_LT(m.seam_jump, 6.0 * m.typical_step + 0.002) << name << " clicks where it loops";
		EXPECT_LT(std::max(m.head_rms, m.tail_rms), 1.6 * std::min(m.head_rms, m.tail_rms))
			<< name << " changes its loudness where it loops";
	}

	static suite_setup setup;
};

suite_setup sound_files::setup;

TEST_F(sound_files, every_track_of_the_playlist_is_stereo_one_to_three_minutes_and_sounds)
{
	const struct
	{
		const char* name;
		bool loops;
	} tracks[] = {
		{"ImInTheMood.ogg", false},	      {"Hafentango.ogg", false},
		{"theme.ogg", false},		      {"Auf_Feindfahrt_fast.ogg", false},
		{"outside_underwater.ogg", false},    {"Auf_Feindfahrt_environmental.ogg", false},
		{"loopable_seasurface.ogg", true},    {"loopable_seasurface_badweather.ogg", true},
		{"Auf_Feindfahrt.ogg", false},
	};
	for (const auto& t : tracks) {
		SCOPED_TRACE(t.name);
		EXPECT_EQ(declared_channels(sound_dir + t.name), 2);
		Mix_Music* music = Mix_LoadMUS((sound_dir + t.name).c_str());
		EXPECT_NE(music, nullptr) << Mix_GetError();
		if (music)
			Mix_FreeMusic(music);
		const measure m = decode(t.name);
		EXPECT_GE(m.seconds, 60.0);
		EXPECT_LE(m.seconds, 180.0);
		expect_healthy_loudness(t.name, m, 0.02);
		if (t.loops)
			expect_seamless_loop(t.name, m);
	}
}

TEST_F(sound_files, the_sound_table_serves_every_effect_and_machine_the_game_plays)
{
	xml_doc doc(sound_dir + "sound-categories.data");
	doc.load();
	const xml_elem root = doc.first_child();
	std::set<std::string> effects;
	for (auto it = root.child("effects").iterate(); !it.end(); it.next()) {
		const std::string file = it.elem().attr("file");
		SCOPED_TRACE(file);
		effects.insert(it.elem().get_name());
		EXPECT_EQ(declared_channels(sound_dir + file), 1);
		const measure m = decode(file);
		EXPECT_GE(m.seconds, 1.0);
		EXPECT_LE(m.seconds, 6.0);
		expect_healthy_loudness(file, m, 0.01);
		EXPECT_LT(m.tail_rms, 0.1 * m.rms) << "an effect dies away before it ends";
	}
	for (const char* played : {"ping", "shell-explode", "shell-splash", "big-gun-fire", "medium-gun-fire",
				   "deck-gun-fire", "depth-charge-explode", "depth-charge-launch", "tube-launch"})
		EXPECT_TRUE(effects.count(played)) << played;

	int levels = 0;
	double last_rms = 0;
	for (auto it = root.child("machines").child("sub-diesel").iterate("throttle"); !it.end(); it.next()) {
		const std::string file = it.elem().attr("file");
		SCOPED_TRACE(file);
		++levels;
		const measure m = decode(file);
		EXPECT_NEAR(m.seconds, 2.4, 0.01);
		expect_healthy_loudness(file, m, 0.02);
		expect_seamless_loop(file, m);
		EXPECT_GT(m.rms, last_rms) << "a faster engine is louder";
		last_rms = m.rms;
	}
	EXPECT_EQ(levels, 4);
}

} // namespace
