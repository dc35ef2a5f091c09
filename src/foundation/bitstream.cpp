/*
 * Packs values most significant bit first into a byte buffer and writes whole bytes to a standard
 * stream, or unpacks them the same way from one. obitstream keeps a byte and bit position into its
 * buffer; a write that reaches the buffer's last byte flushes, so a value straddling two bytes
 * always has room for its second byte. ibitstream marks the last valid byte in end_pos and refills
 * when a read needs more bits than remain, keeping a partly read byte.
 */
#include "foundation/bitstream.h"

#include <algorithm>
#include <cstring>

// bitmask[k] has the k + 1 lowest bits set, e.g. bitmask[2] keeps 3 bits.
const unsigned char obitstream::bitmask[8] = {0x01, 0x03, 0x07, 0x0F, 0x1F, 0x3F, 0x7F, 0xFF};
const unsigned char ibitstream::bitmask[8] = {0x01, 0x03, 0x07, 0x0F, 0x1F, 0x3F, 0x7F, 0xFF};

namespace {
// A value that straddles two bytes needs the next byte in the buffer, so keep a few.
constexpr long min_buffer_size = 4;
}

obitstream::obitstream(std::ostream* out_, long size)
	: buffer(size_t(std::max(size, min_buffer_size)), 0), out(out_)
{
}

bool obitstream::write(unsigned char value, unsigned char n)
{
	if (n < 1 || n > 8)
		return false;
	unsigned v = value & bitmask[n - 1];
	unsigned room = 8 - bit_pos;
	if (n <= room) {
		// Example: bit_pos 3, n 2: room is 5, so v is shifted left by 3 into the byte's fourth and
		// fifth bits from the top.
		buffer[byte_pos] |= static_cast<unsigned char>(v << (room - n));
	} else {
		// Example: bit_pos 6, n 4: room 2, rest 2; the top two bits fill this byte and the low two
		// go to the top of the next.
		unsigned rest = n - room;
		buffer[byte_pos] |= static_cast<unsigned char>(v >> rest);
		buffer[byte_pos + 1] |= static_cast<unsigned char>(v << (8 - rest));
	}
	bit_pos += n;
	if (bit_pos >= 8) {
		bit_pos -= 8;
		++byte_pos;
	}
	// Flushing at the last index keeps byte_pos + 1 inside the buffer for the next straddling
	// write.
	if (byte_pos == buffer.size() - 1)
		flush();
	return true;
}

bool obitstream::write(unsigned short value, unsigned char n)
{
	if (n < 1 || n > 16)
		return false;
	if (n <= 8)
		return write(static_cast<unsigned char>(value & 0xFF), n);
	bool high = write(static_cast<unsigned char>(value >> 8), static_cast<unsigned char>(n - 8));
	bool low = write(static_cast<unsigned char>(value & 0xFF), static_cast<unsigned char>(8));
	return high && low;
}

void obitstream::flush()
{
	out->write(reinterpret_cast<const char*>(buffer.data()), std::streamsize(byte_pos));
	// The partly filled byte moves to the front; bit_pos is kept, so writing continues inside it.
	buffer[0] = buffer[byte_pos];
	std::fill(buffer.begin() + 1, buffer.end(), 0);
	byte_pos = 0;
}

void obitstream::last_write()
{
	flush();
	if (bit_pos != 0) {
		out->write(reinterpret_cast<const char*>(buffer.data()), 1);
		// The padded byte is out; start clean so a later last_write() doesn't repeat it.
		buffer[0] = 0;
		bit_pos = 0;
	}
	out->flush();
}

ibitstream::ibitstream(std::istream* in_, long size)
	: buffer(size_t(std::max(size, min_buffer_size)), 0), in(in_)
{
	in->read(reinterpret_cast<char*>(buffer.data()), std::streamsize(buffer.size()));
	// No bytes read gives 0 - 1, which wraps so that bits_left sees zero valid bytes.
	end_pos = unsigned(in->gcount()) - 1u;
}

unsigned long ibitstream::bits_left() const
{
	unsigned valid = end_pos + 1u;	// 0 when the buffer holds nothing
	if (byte_pos >= valid)
		return 0;
	return (unsigned long)(valid - byte_pos) * 8 - bit_pos;
}

void ibitstream::refill()
{
	unsigned valid = end_pos + 1u;
	// The kept bytes include a partly read one, whose bit_pos stays valid at index 0.
	unsigned keep = valid > byte_pos ? valid - byte_pos : 0;
	std::memmove(buffer.data(), buffer.data() + byte_pos, keep);
	byte_pos = 0;
	if (keep == 0)
		bit_pos = 0;
	std::streamsize got = 0;
	if (in->good()) {
		in->read(reinterpret_cast<char*>(buffer.data()) + keep, std::streamsize(buffer.size() - keep));
		got = in->gcount();
	}
	end_pos = keep + unsigned(got) - 1u;
}

unsigned char ibitstream::read_byte(unsigned char n)
{
	if (n < 1 || n > 8)
		return 0;
	if (bits_left() < n)
		refill();
	if (bits_left() < n)
		throw std::ios_base::failure("ibitstream: read past the end of the data");
	unsigned room = 8 - bit_pos;
	unsigned v;
	if (n <= room) {
		v = (unsigned(buffer[byte_pos]) >> (room - n)) & bitmask[n - 1];
	} else {
		unsigned rest = n - room;
		// The remaining room bits of this byte become the high part and the next byte's top rest
		// bits the low part.
		v = ((unsigned(buffer[byte_pos]) & bitmask[room - 1]) << rest)
			| (unsigned(buffer[byte_pos + 1]) >> (8 - rest));
	}
	bit_pos += n;
	if (bit_pos >= 8) {
		bit_pos -= 8;
		++byte_pos;
	}
	return static_cast<unsigned char>(v);
}

unsigned short ibitstream::read(unsigned char n)
{
	if (n < 1 || n > 16)
		return 0;
	if (n <= 8)
		return read_byte(n);
	unsigned high = read_byte(static_cast<unsigned char>(n - 8));
	unsigned low = read_byte(8);
	// High bits come first, matching the order obitstream writes them.
	return static_cast<unsigned short>((high << 8) | low);
}

bool ibitstream::at_end()
{
	if (bits_left() == 0)
		refill();
	return bits_left() == 0;
}
