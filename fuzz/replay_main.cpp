// Runs a fuzz target's entry on given inputs once each, without libFuzzer: the test build's
// regression pass over the committed seeds, under the sanitizers of that build.
//   <reader>_replay <file or folder>...
// Like libFuzzer's own replay it first runs the empty input, hands each input over in a heap
// block of exactly its size (so that a read past its end is caught), and stops when the
// target changes the bytes it was given. An input that runs longer than the time limit is a
// hang. Leaks and oversized allocations are left to the sanitizers' own options.
#include <algorithm>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace {

// Every reader takes milliseconds per input; the margin is for a machine busy with other work.
constexpr unsigned hang_seconds = 30;

// The input being run, for the hang message (a signal handler may only read it).
const char* current_input = "";

void on_hang(int)
{
	const char prefix[] = "replay: input takes too long (a hang): ";
	(void)!write(2, prefix, sizeof prefix - 1);
	(void)!write(2, current_input, std::strlen(current_input));
	(void)!write(2, "\n", 1);
	_exit(1);
}

std::vector<uint8_t> read_file(const std::filesystem::path& path)
{
	std::ifstream in(path, std::ios::binary);
	std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
	if (in.bad()) {
		std::fprintf(stderr, "replay: cannot read %s\n", path.c_str());
		std::exit(1);
	}
	return bytes;
}

void run_one(const std::string& name, const std::vector<uint8_t>& bytes)
{
	current_input = name.c_str();
	// A block of its own for every input, also for the empty one.
	const std::unique_ptr<uint8_t[]> data(new uint8_t[std::max<std::size_t>(bytes.size(), 1)]);
	std::copy(bytes.begin(), bytes.end(), data.get());
	alarm(hang_seconds);
	LLVMFuzzerTestOneInput(data.get(), bytes.size());
	alarm(0);
	if (!std::equal(bytes.begin(), bytes.end(), data.get())) {
		std::fprintf(stderr, "replay: the target changed its read-only input %s\n", name.c_str());
		std::exit(1);
	}
}

} // namespace

int main(int argc, char** argv)
{
	if (LLVMFuzzerInitialize)
		LLVMFuzzerInitialize(&argc, &argv);
	std::signal(SIGALRM, on_hang);

	std::vector<std::filesystem::path> inputs;
	for (int i = 1; i < argc; ++i) {
		const std::filesystem::path arg = argv[i];
		std::error_code ec;
		if (std::filesystem::is_directory(arg, ec)) {
			for (const auto& entry : std::filesystem::directory_iterator(arg))
				if (entry.is_regular_file())
					inputs.push_back(entry.path());
		} else if (std::filesystem::is_regular_file(arg, ec)) {
			inputs.push_back(arg);
		} else {
			std::fprintf(stderr, "replay: no such file or folder %s\n", argv[i]);
			return 1;
		}
	}
	// A pass over nothing would pass without testing anything.
	if (inputs.empty()) {
		std::fprintf(stderr, "usage: %s <input file or folder>... (no inputs given)\n", argv[0]);
		return 1;
	}
	std::sort(inputs.begin(), inputs.end());

	run_one("(empty input)", {});
	for (const auto& path : inputs)
		run_one(path.string(), read_file(path));
	std::printf("replayed %zu inputs and the empty input\n", inputs.size());
	return 0;
}
