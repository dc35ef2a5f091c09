// bzip2 streams: a stream buffer that decompresses bzip2 data read from another input
// stream (or compresses into an output stream), and the input stream over it. The terrain
// tiles are stored this way and decompressed on the fly while they are read.
#pragma once

#include <bzlib.h>

#include <istream>
#include <memory>
#include <ostream>
#include <streambuf>
#include <vector>

/// A bzip2 return code as an exception; what() is the code's name ("BZ_DATA_ERROR", ...).
class bzip_failure : public std::ios_base::failure
{
public:
	explicit bzip_failure(int bzerror_);
	const char* what() const noexcept override;

	int bzerror;
};

class bzip_streambuf : public std::streambuf
{
public:
	/// Decompressing buffer over `in` (not owned); `small` is bzip2's small-memory flag.
	/// The get area holds `bufsize` new bytes plus `putback` bytes that can be put back.
	bzip_streambuf(std::istream* in, int bufsize, int putback, int small);
	/// Compressing buffer into `out` (not owned); block size in units of 100 kB.
	bzip_streambuf(std::ostream* out, int blocksize, int workfactor, int bufsize);
	/// Releases bzip2's memory when the stream was not finished; never throws.
	~bzip_streambuf() override;

	bzip_streambuf(const bzip_streambuf&) = delete;
	bzip_streambuf& operator=(const bzip_streambuf&) = delete;

	/// Compressing: finishes the bzip2 stream and writes everything to the target.
	void flush();
	/// Ends the bzip2 stream (flushing first when compressing); a second call does nothing.
	void finish();
	bool is_finished() const { return mode == finished; }

protected:
	int sync() override;
	int_type underflow() override;
	int_type overflow(int_type c) override;

	/// Reads the next block of compressed input; throws std::ios_base::failure on a read error.
	void fill_buffer();
	/// Decompresses up to n bytes into dest; returns how many were written (0 at the stream's
	/// end). A source that ends before the bzip2 stream does throws BZ_UNEXPECTED_EOF.
	int bzip2stream(char* dest, int n);

private:
	/// Gives bzip2 empty windows on the two buffers and its default allocator.
	void point_stream_at_buffers();
	/// Feeds the put area to BZ2_bzCompress with `action` (BZ_RUN or BZ_FINISH), writes what
	/// comes out to the target and empties the put area.
	void compress_put_area(int action);

	enum mode_type { compressing = 0, decompressing = 1, finished = 2 };

	std::ostream* out = nullptr;
	std::istream* in = nullptr;
	std::vector<char> in_buffer;
	std::vector<char> out_buffer;
	int blocksize = 0;
	int workfactor = 0;
	int bufsize = 0;
	int bzerror = BZ_OK;
	bz_stream bz{};
	int putback = 0;
	int mode = decompressing;
};

/// An input stream that decompresses bzip2 data from another stream. Its bad flag raises
/// the failure itself, so a damaged or truncated stream is never read as a short buffer.
class bzip_istream : public std::istream
{
public:
	bzip_istream(std::istream* in, int bufsize = 256, int putback = 8, int small = 0);
	~bzip_istream() override;

	/// Ends the bzip2 stream; throws bzip_failure when bzip2 reports a fault.
	void finish() { buf->finish(); }

private:
	std::unique_ptr<bzip_streambuf> buf;
};
