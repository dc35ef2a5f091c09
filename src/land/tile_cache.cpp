#include "land/tile_cache.h"

#include "foundation/bzip.h"
#include "foundation/error.h"
#include "foundation/log.h"
#include "render/system.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <vector>

namespace {

/// Floor division for a positive divisor.
int64_t floor_div(int64_t a, int64_t b)
{
	return a >= 0 ? a / b : -((-a + b - 1) / b);
}

}

template <class T>
void tile<T>::load(const std::string& filename, const vector2t<int>& origin_, unsigned tile_size, unsigned now)
{
	if (int(tile_size) != data.get_size())
		data = morton_bivector<T>(int(tile_size));
	origin = origin_;
	last_access = now;

	// The file's bytes land on a tile of missing_tile_height: whatever the file does not
	// deliver keeps it.
	const std::size_t count = std::size_t(tile_size) * tile_size;
	const uint16_t missing = uint16_t(int16_t(missing_tile_height));
	std::vector<uint8_t> bytes(count * 2);
	for (std::size_t i = 0; i < count; ++i) {
		bytes[2 * i] = uint8_t(missing & 0xFF);
		bytes[2 * i + 1] = uint8_t(missing >> 8);
	}
	// Little-endian whatever the machine; stored in the file's (Morton) order.
	const auto take_bytes = [&] {
		std::vector<T>& values = data.data();
		for (std::size_t i = 0; i < count; ++i)
			values[i] = T(int16_t(uint16_t(bytes[2 * i]) | uint16_t(bytes[2 * i + 1]) << 8));
	};
	const auto take_missing = [&] {
		std::fill(data.data().begin(), data.data().end(), T(missing_tile_height));
	};
	std::ifstream file(filename, std::ios::in | std::ios::binary);
	if (!file) {
		// The sea has areas without tile files.
		take_missing();
		return;
	}
	try {
		bzip_istream in(&file, 256, 8, 0);
		try {
			in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size()));
		} catch (const bzip_failure& e) {
			// A read past the end of a complete stream is out of sequence: the stream was
			// shorter than the tile, and what it held is in place.
			if (e.bzerror != BZ_SEQUENCE_ERROR)
				throw;
		}
		in.finish();
	} catch (const bzip_failure& e) {
		// The failure carries only bzip2's code: the log names the file.
		take_bytes();
		log::instance().append(log::level_error, "height tile " + filename + " is damaged: " + e.what());
		throw;
	} catch (const std::ios_base::failure& e) {
		// A file that opens but cannot be read (a folder of the tile's name, a failing disk)
		// is a missing tile too: the terrain goes on over deep water instead of ending the
		// game, and the log tells why.
		take_missing();
		log::instance().append(log::level_error, "height tile " + filename + " can't be read: " + e.what());
		return;
	}
	take_bytes();
}

template <class T>
T tile<T>::get_value(const vector2t<int>& pos, unsigned now)
{
	last_access = now;
	// Stored rows run from the south; callers count from the north.
	return data.at(vector2t<int>(pos.x, data.get_size() - 1 - pos.y));
}

template <class T>
tile_cache<T>::tile_cache(std::string tile_dir_, int rows_, int columns_, int tile_size_, unsigned max_tiles_,
			  unsigned max_age_, clock now_)
	: tile_dir(std::move(tile_dir_)), rows(rows_), columns(columns_), tile_size(tile_size_),
	  max_tiles(max_tiles_), max_age(max_age_), now(std::move(now_))
{
	if (!is_tile_side(tile_size))
		throw error("height tiles in " + tile_dir + ": tile size " + std::to_string(tile_size)
			    + " is not a power of two of at most 256");
	if (rows <= 0 || columns <= 0)
		throw error("height tiles in " + tile_dir + ": the data size " + std::to_string(columns) + " x "
			    + std::to_string(rows) + " is empty");
	if (!now)
		now = [] { return system::instance().millisec(); };
}

template <class T>
std::string tile_cache<T>::tile_name(const vector2t<int>& origin)
{
	return std::to_string(origin.y) + "_" + std::to_string(origin.x) + ".bz2";
}

template <class T>
T tile_cache<T>::get_value(const vector2t<int>& pos)
{
	// One correction per axis: the terrain never asks further than one data width away.
	// Computed wide, so that no position overflows; one far outside names a tile that
	// doesn't exist.
	int64_t xc = pos.x;
	if (xc >= columns)
		xc -= columns;
	int64_t yc = int64_t(rows) - pos.y;
	if (yc >= rows)
		yc -= rows;
	if (xc < 0)
		xc += columns;
	if (yc < 0)
		yc += rows;
	const int64_t kx = floor_div(xc, tile_size) * tile_size, ky = floor_div(yc, tile_size) * tile_size;
	// Such a tile could have no file: it reads as a missing one, without being kept.
	if (kx < INT32_MIN || kx > INT32_MAX || ky < INT32_MIN || ky > INT32_MAX)
		return T(missing_tile_height);
	const vector2t<int> key{int(kx), int(ky)};
	const unsigned t = now();

	auto it = tiles.find(key);
	if (it == tiles.end()) {
		if (max_tiles != 0 && tiles.size() >= max_tiles)
			free_slot();
		it = tiles.emplace(key, tile<T>()).first;
		// A damaged tile stays with what it read: its failure is reported once.
		it->second.load(tile_dir + tile_name(key), key, unsigned(tile_size), t);
	}
	const T v = it->second.get_value(vector2t<int>(int(xc - key.x), int(yc - key.y)), t);
	if (max_age != 0)
		drop_idle_tiles(t);
	return v;
}

template <class T>
void tile_cache<T>::drop_idle_tiles(unsigned t)
{
	for (auto it = tiles.begin(); it != tiles.end();) {
		if (t - it->second.get_last_access() >= max_age)
			it = tiles.erase(it);
		else
			++it;
	}
}

template <class T>
void tile_cache<T>::free_slot()
{
	if (tiles.empty())
		return;
	// "<=" so that among equally old tiles the last in map order goes.
	auto victim = tiles.begin();
	for (auto it = tiles.begin(); it != tiles.end(); ++it)
		if (it->second.get_last_access() <= victim->second.get_last_access())
			victim = it;
	tiles.erase(victim);
}

template class tile<short>;
template class tile_cache<short>;
