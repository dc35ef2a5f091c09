/*
 * Encodes sample buffers into an OGG Vorbis file with libvorbis and libogg. The encoder struct
 * ties the library states to one scope, and write_ogg sets them up in order, writes the three
 * header packets, then feeds the samples in blocks and writes each page as libogg produces it,
 * stopping after the page marked end of stream.
 */
#include "music/vorbis.h"

#include "common/raster.h"

#include <vorbis/vorbisenc.h>

#include <fstream>

namespace {

constexpr int stream_serial = 0x4b656c76;

/// Owns the encoder's state for one file.
struct encoder
{
	vorbis_info info;
	vorbis_comment comment;
	vorbis_dsp_state dsp;
	vorbis_block block;
	ogg_stream_state stream;
	// Set only once every state below vorbis_info has been initialised, so the destructor clears
	// those only when they exist.
	bool analysis = false;

	encoder() { vorbis_info_init(&info); }
	~encoder()
	{
		if (analysis) {
			ogg_stream_clear(&stream);
			vorbis_block_clear(&block);
			vorbis_dsp_clear(&dsp);
			vorbis_comment_clear(&comment);
		}
		vorbis_info_clear(&info);
	}
};

void write_page(std::ofstream& f, const ogg_page& p)
{
	f.write(reinterpret_cast<const char*>(p.header), p.header_len);
	f.write(reinterpret_cast<const char*>(p.body), p.body_len);
}

} // namespace

void write_ogg(const std::string& path, const std::vector<samples>& channels, float quality)
{
	if (channels.empty())
		throw tool_error(path + ": no channels to encode");
	const long n = long(channels[0].size());
	encoder e;
	if (vorbis_encode_init_vbr(&e.info, long(channels.size()), sample_rate, quality) != 0)
		throw tool_error(path + ": the Vorbis encoder refuses these settings");
	vorbis_comment_init(&e.comment);
	vorbis_analysis_init(&e.dsp, &e.info);
	vorbis_block_init(&e.dsp, &e.block);
	ogg_stream_init(&e.stream, stream_serial);
	e.analysis = true;

	std::ofstream f(path, std::ios::binary);
	ogg_packet id, comments, codebooks;
	// The three header packets are flushed onto their own pages before any audio, as Vorbis
	// streams begin with them.
	vorbis_analysis_headerout(&e.dsp, &e.comment, &id, &comments, &codebooks);
	ogg_stream_packetin(&e.stream, &id);
	ogg_stream_packetin(&e.stream, &comments);
	ogg_stream_packetin(&e.stream, &codebooks);
	ogg_page page;
	while (ogg_stream_flush(&e.stream, &page))
		write_page(f, page);

	constexpr long block_frames = 4096;
	bool eos = false;
	// Each pass hands at most 4096 frames to the encoder; once all frames are in, passes of zero
	// frames tell it the stream has ended, and the loop runs until the page flagged as the last
	// has been written.
	for (long at = 0; !eos;) {
		const long count = std::min(block_frames, n - at);
		if (count > 0) {
			float** buf = vorbis_analysis_buffer(&e.dsp, int(count));
			for (std::size_t c = 0; c < channels.size(); ++c)
				for (long i = 0; i < count; ++i)
					buf[c][i] = channels[c][std::size_t(at + i)];
			vorbis_analysis_wrote(&e.dsp, int(count));
			at += count;
		} else {
			vorbis_analysis_wrote(&e.dsp, 0);   // the end of the stream
		}
		while (vorbis_analysis_blockout(&e.dsp, &e.block) == 1) {
			vorbis_analysis(&e.block, nullptr);
			vorbis_bitrate_addblock(&e.block);
			ogg_packet packet;
			while (vorbis_bitrate_flushpacket(&e.dsp, &packet)) {
				ogg_stream_packetin(&e.stream, &packet);
				while (ogg_stream_pageout(&e.stream, &page)) {
					write_page(f, page);
					if (ogg_page_eos(&page))
						eos = true;
				}
			}
		}
	}
	// The stream's state is checked only once, after every page has been written.
	if (!f)
		throw tool_error("can't write " + path);
}
