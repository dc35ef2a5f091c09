// Small stateless helpers of the resources module: the program version, nautical position
// texts and geographic coordinates, the time-of-day text, a string splitter and a writer of
// greyscale PGM pictures.
//
// World positions are metres, x east and y north. Nautical texts ("47/30N", "5/12W") count
// 111194.9266388889 m per degree and 1853.248777315 m per minute on both axes; the
// geographic conversion uses the WGS84 ellipsoid.
#pragma once

#include "math/vector2.h"

#include <cstdint>
#include <string>
#include <vector>

/// "0.1.0".
std::string get_program_version();

/// A latitude text (degrees, "/", minutes, N or S; degrees at most 90) in metres north.
/// Throws `error` naming the text when it is malformed or out of range.
double transform_nautic_posy_to_real(const std::string& s);
/// A longitude text (E or W; degrees at most 180) in metres east; errors as above.
double transform_nautic_posx_to_real(const std::string& s);

/// (longitude, latitude) in degrees of a position in metres.
vector2t<float> transform_real_to_geo(const vector2t<float>& pos);
/// The Jacobi elliptic functions sn(u, k) and cn(u, k) of modulus k, by the arithmetic-
/// geometric mean (accuracy 0.0003), with sine and cosine from the interpolated tables.
void jacobi_amp(double u, double k, double& sn, double& cn);

/// The time of day of t seconds as "hh:mm:ss". Negative times wrap back into the previous
/// day's clock; a non-finite time reads as midnight.
std::string get_time_string(double t);

/// The pieces of s between the separators, in order, empty ones included; the text after
/// the last separator is always a piece (the empty string gives one empty piece).
std::vector<std::string> string_split(const std::string& s, char separator = ',');

/// Writes h rows of w bytes (row y at data + y * stride; a stride of 0 means w) as a binary
/// greyscale PGM file. Throws `error` "Can't open output file " + name, or "Can't write
/// output file " + name when writing fails.
void save_pgm(const char* filename, unsigned w, unsigned h, const uint8_t* data, unsigned stride = 0);
