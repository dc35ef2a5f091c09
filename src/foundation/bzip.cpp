#include "foundation/bzip.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

bzip_failure::bzip_failure(int bzerror_)
	: std::ios_base::failure(""), bzerror(bzerror_)
{
}

const char* bzip_failure::what() const noexcept
{
	switch (bzerror) {
	case BZ_CONFIG_ERROR: return "BZ_CONFIG_ERROR";
	case BZ_OUTBUFF_FULL: return "BZ_OUTBUFF_FULL";
	case BZ_UNEXPECTED_EOF: return "BZ_UNEXPECTED_EOF";
	case BZ_IO_ERROR: return "BZ_IO_ERROR";
	case BZ_DATA_ERROR_MAGIC: return "BZ_DATA_ERROR_MAGIC";
	case BZ_DATA_ERROR: return "BZ_DATA_ERROR";
	case BZ_MEM_ERROR: return "BZ_MEM_ERROR";
	case BZ_PARAM_ERROR: return "BZ_PARAM_ERROR";
	case BZ_SEQUENCE_ERROR: return "BZ_SEQUENCE_ERROR";
	default: return "BZ_UNKNOWN_ERROR";
	}
}

bzip_streambuf::bzip_streambuf(std::istream* in_, int bufsize_, int putback_, int small)
	: in(in_), bufsize(bufsize_), putback(putback_), mode(decompressing)
{
	if (!in || bufsize < 1 || putback < 0)
		throw std::invalid_argument("bzip_streambuf: no source or invalid buffer sizes");
	in_buffer.assign(bufsize, 0);
	out_buffer.assign(size_t(bufsize) + size_t(putback), 0);
	in->clear();
	point_stream_at_buffers();
	bzerror = BZ2_bzDecompressInit(&bz, 0, small);
	if (bzerror < 0) {
		mode = finished;	// nothing to end
		throw bzip_failure(bzerror);
	}
	// An empty get area at the very end tells underflow() that the first fill is pending.
	char* end = out_buffer.data() + out_buffer.size();
	setg(end, end, end);
}

bzip_streambuf::bzip_streambuf(std::ostream* out_, int blocksize_, int workfactor_, int bufsize_)
	: out(out_), blocksize(blocksize_), workfactor(workfactor_), bufsize(bufsize_), putback(0),
	  mode(compressing)
{
	if (!out || bufsize < 2)
		throw std::invalid_argument("bzip_streambuf: no target or invalid buffer size");
	in_buffer.assign(bufsize, 0);
	out_buffer.assign(bufsize, 0);
	out->clear();
	point_stream_at_buffers();
	// One byte of the put area stays free for the character that overflow() receives.
	setp(in_buffer.data(), in_buffer.data() + bufsize - 1);
	bzerror = BZ2_bzCompressInit(&bz, blocksize, 0, workfactor);
	if (bzerror < 0) {
		mode = finished;
		throw bzip_failure(bzerror);
	}
}

void bzip_streambuf::point_stream_at_buffers()
{
	bz.next_in = in_buffer.data();
	bz.avail_in = 0;
	bz.next_out = out_buffer.data();
	bz.avail_out = 0;
	bz.bzalloc = nullptr;
	bz.bzfree = nullptr;
	bz.opaque = nullptr;
}

bzip_streambuf::~bzip_streambuf()
{
	// An unfinished stream would leak bzip2's block memory; release it without flushing.
	if (mode == compressing)
		BZ2_bzCompressEnd(&bz);
	else if (mode == decompressing)
		BZ2_bzDecompressEnd(&bz);
}

int bzip_streambuf::sync()
{
	if (mode != compressing || pptr() == pbase())
		return 0;
	return overflow(traits_type::eof()) == traits_type::eof() ? -1 : 0;
}

bzip_streambuf::int_type bzip_streambuf::underflow()
{
	if (gptr() < egptr())
		return traits_type::to_int_type(*gptr());
	if (mode != decompressing)
		return traits_type::eof();

	char* start = out_buffer.data();
	char* dest;
	int requested;
	if (eback() == start + out_buffer.size()) {
		// First fill: the whole buffer is free.
		dest = start;
		requested = bufsize + putback;
	} else {
		// Keep the last bytes already read in front of the new data so they can be put back.
		int keep = std::min<int>(putback, int(gptr() - eback()));
		std::memmove(start, gptr() - keep, size_t(keep));
		dest = start + keep;
		requested = bufsize;
	}
	int k = bzip2stream(dest, requested);
	if (k <= 0) {
		setg(start, dest, dest);
		return traits_type::eof();
	}
	setg(start, dest, dest + k);
	return traits_type::to_int_type(*dest);
}

bzip_streambuf::int_type bzip_streambuf::overflow(int_type c)
{
	if (mode != compressing)
		return traits_type::eof();
	if (!traits_type::eq_int_type(c, traits_type::eof())) {
		*pptr() = traits_type::to_char_type(c);
		pbump(1);
	}
	compress_put_area(BZ_RUN);
	return traits_type::eq_int_type(c, traits_type::eof()) ? traits_type::not_eof(c) : c;
}

void bzip_streambuf::fill_buffer()
{
	in->read(in_buffer.data(), bufsize);
	if ((in->rdstate() & (std::ios::badbit | std::ios::failbit)) && !in->eof())
		throw std::ios_base::failure("read error");
	bz.next_in = in_buffer.data();
	bz.avail_in = unsigned(in->gcount());
}

int bzip_streambuf::bzip2stream(char* dest, int n)
{
	bz.next_out = dest;
	bz.avail_out = unsigned(n);
	for (;;) {
		if (bz.avail_in == 0)
			fill_buffer();
		unsigned out_before = bz.avail_out;
		bool no_input = bz.avail_in == 0;
		bzerror = BZ2_bzDecompress(&bz);
		if (bzerror < 0)
			throw bzip_failure(bzerror);
		if (bzerror != BZ_OK)
			return n - int(bz.avail_out);	// BZ_STREAM_END
		if (bz.avail_out == 0)
			return n;
		// bzip2 wants more input but the source has none left and nothing came out:
		// the compressed stream was cut short. Without this the loop would spin forever.
		if (no_input && bz.avail_out == out_before)
			throw bzip_failure(BZ_UNEXPECTED_EOF);
	}
}

void bzip_streambuf::compress_put_area(int action)
{
	bz.next_in = pbase();
	bz.avail_in = unsigned(pptr() - pbase());
	bool more;
	do {
		bz.next_out = out_buffer.data();
		bz.avail_out = unsigned(bufsize);
		bzerror = BZ2_bzCompress(&bz, action);
		if (bzerror < 0)
			throw bzip_failure(bzerror);
		out->write(out_buffer.data(), bufsize - int(bz.avail_out));
		// BZ_RUN is done once bzip2 has taken all the input; BZ_FINISH once the stream has ended.
		more = action == BZ_RUN ? bzerror == BZ_RUN_OK && bz.avail_in > 0 : bzerror == BZ_FINISH_OK;
	} while (more);
	setp(in_buffer.data(), in_buffer.data() + bufsize - 1);
}

void bzip_streambuf::flush()
{
	if (mode != compressing)
		return;
	compress_put_area(BZ_FINISH);
	out->flush();
}

void bzip_streambuf::finish()
{
	if (mode == finished)
		return;
	if (mode == compressing) {
		flush();
		bzerror = BZ2_bzCompressEnd(&bz);
	} else {
		bzerror = BZ2_bzDecompressEnd(&bz);
	}
	mode = finished;
	if (bzerror < 0)
		throw bzip_failure(bzerror);
}

bzip_istream::bzip_istream(std::istream* in, int bufsize, int putback, int small)
	: std::istream(nullptr), buf(std::make_unique<bzip_streambuf>(in, bufsize, putback, small))
{
	rdbuf(buf.get());
	// With the bad flag raising, a bzip_failure inside read() reaches the caller as itself.
	exceptions(std::ios::badbit);
}

bzip_istream::~bzip_istream()
{
	try {
		buf->finish();
	} catch (...) {
		// Ending a decompression can only fail on a corrupt state; nothing to report from here.
	}
}
