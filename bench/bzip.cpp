// Decoding speed of bzip2 terrain tiles (2 x 256 x 256 bytes of 16-bit heights) through
// bzip_istream, as the tile loader reads them: one read() call over a small refill buffer.
// Set KELVANE_BENCH_DUMP_DIR to also write the compressed data there ("tile.bz2" and
// "tiles.bz2"), for a comparison with the bzip2 command on the same bytes.
#include "foundation/bzip.h"

#include <benchmark/benchmark.h>
#include <bzlib.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr unsigned tile_side = 256;
constexpr size_t tile_bytes = 2 * tile_side * tile_side;
constexpr unsigned tiles_in_batch = 64;

// Smooth hills with a little noise, like a height tile.
std::string make_tiles(unsigned count)
{
	std::string data(tile_bytes * count, '\0');
	std::uint32_t seed = 12345;
	for (size_t i = 0; i < data.size() / 2; ++i) {
		seed = seed * 1664525u + 1013904223u;
		const double x = double(i % tile_side), y = double(i / tile_side);
		const double h = 400.0 * std::sin(x * 0.05 + y * 0.001) * std::cos(y * 0.03) + double(seed >> 28);
		const auto v = static_cast<std::int16_t>(h);
		data[2 * i] = char(v & 0xFF);
		data[2 * i + 1] = char((v >> 8) & 0xFF);
	}
	return data;
}

std::string compress(const std::string& data)
{
	std::vector<char> out(data.size() + data.size() / 100 + 700);
	unsigned len = unsigned(out.size());
	if (BZ2_bzBuffToBuffCompress(out.data(), &len, const_cast<char*>(data.data()), unsigned(data.size()),
				     9, 0, 0) != BZ_OK)
		throw std::runtime_error("compression failed");
	return std::string(out.data(), len);
}

struct bench_data {
	std::string tile = compress(make_tiles(1));
	std::string batch = compress(make_tiles(tiles_in_batch));
	bench_data()
	{
		if (const char* dir = std::getenv("KELVANE_BENCH_DUMP_DIR")) {
			std::ofstream(std::string(dir) + "/tile.bz2", std::ios::binary) << tile;
			std::ofstream(std::string(dir) + "/tiles.bz2", std::ios::binary) << batch;
		}
	}
};

const bench_data& data()
{
	static const bench_data d;
	return d;
}

void decode(benchmark::State& state, const std::string& packed, size_t bytes)
{
	const int bufsize = int(state.range(0));
	std::string out(bytes, '\0');
	for (auto _ : state) {
		std::istringstream src(packed);
		bzip_istream is(&src, bufsize, 8, 0);
		is.read(out.data(), std::streamsize(out.size()));
		is.finish();
		benchmark::DoNotOptimize(out.data());
	}
	state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
	state.counters["ratio"] = double(bytes) / double(packed.size());
}

// One tile as the terrain loader reads it (256-byte buffer), and with a larger buffer.
void bzip_tile(benchmark::State& state)
{
	decode(state, data().tile, tile_bytes);
}
BENCHMARK(bzip_tile)->Arg(256)->Arg(65536)->Unit(benchmark::kMicrosecond);

// A long stream of many tiles, to compare throughput with the bzip2 command without its
// process start-up.
void bzip_tile_batch(benchmark::State& state)
{
	decode(state, data().batch, tile_bytes * tiles_in_batch);
}
BENCHMARK(bzip_tile_batch)->Arg(256)->Arg(65536)->Unit(benchmark::kMillisecond);

}
