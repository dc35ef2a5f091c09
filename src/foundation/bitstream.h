// Bit streams: values of 1 to 16 bits packed without gaps, most significant bit first,
// written to or read from a standard stream through a byte buffer.
#pragma once

#include <istream>
#include <ostream>
#include <vector>

class obitstream
{
public:
	/// Writes through a buffer of `size` bytes (at least 4) to `out` (not owned).
	obitstream(std::ostream* out, long size);

	/// Appends the n lowest bits of value; n from 1 to 8, otherwise false and nothing written.
	bool write(unsigned char value, unsigned char n);
	/// Appends the n lowest bits of value; n from 1 to 16, otherwise false.
	bool write(unsigned short value, unsigned char n);
	/// Writes the complete bytes and keeps the partly filled one.
	void flush();
	/// Writes everything, the partly filled byte padded with zero bits.
	void last_write();

	static const unsigned char bitmask[8];

private:
	unsigned byte_pos = 0;
	unsigned bit_pos = 0;
	std::vector<unsigned char> buffer;
	std::ostream* out;
};

class ibitstream
{
public:
	/// Reads through a buffer of `size` bytes (at least 4) from `in` (not owned); the buffer
	/// is filled at once.
	ibitstream(std::istream* in, long size);

	/// The next n bits (1 to 8); another n gives 0 and reads nothing. Reading past the end
	/// of the data throws std::ios_base::failure.
	unsigned char read_byte(unsigned char n);
	/// The next n bits (1 to 16); another n gives 0.
	unsigned short read(unsigned char n);
	/// True when no unread bit is left, neither buffered nor in the stream.
	bool at_end();

	static const unsigned char bitmask[8];

private:
	/// Bits still unread in the buffer.
	unsigned long bits_left() const;
	/// Moves the unread bytes to the front and reads the rest of the buffer from the stream.
	void refill();

	unsigned byte_pos = 0;
	unsigned bit_pos = 0;
	unsigned end_pos = 0;	// index of the last valid byte; wraps to ~0u when none is valid
	std::vector<unsigned char> buffer;
	std::istream* in;
};
