// Spectral synthesis of the sea surface: one random spectrum of wave amplitudes drawn from
// a wind description (Phillips spectrum, Gaussian amplitudes), evaluated at any time and
// turned into a periodic square tile of heights and horizontal (choppy) displacements by
// inverse 2D FFTs. It knows nothing of drawing; the water samples it while it is built.
//
// Two surprises. FFTW's planner is not thread-safe: every generator, copies included, must
// be built and destroyed on one thread; two objects may then evaluate on two threads at
// once. And the tile comes out mirrored at its diagonal (a wave vector's x component acts
// along the output rows): the water's diagonal wind makes that invisible.
//
// Only ocean_wave_generator<float> exists (the transforms are FFTW's single precision).
#pragma once

#include "math/random_generator.h"
#include "math/vector2.h"

#include <complex>
#include <cstdint>
#include <vector>

#include <fftw3.h>

template <class T>
class ocean_wave_generator
{
public:
	/// N samples per tile side (even, at least 2; the water passes a power of two), the
	/// wind's direction (normalised here) and speed in m/s, the spectrum's amplitude scale,
	/// the tile's side in metres and the tide cycle in seconds: every wave is slowed to a
	/// whole number of turns per cycle, so the sea repeats after one cycle. Draws (N+1)^2
	/// Gaussian pairs from a generator started at `seed`: one seed, one sea. Throws
	/// std::invalid_argument for a bad N, std::bad_alloc when FFTW gives no memory.
	ocean_wave_generator(int N, const vector2t<T>& wind_dir, T wind_speed, T amplitude, T tile_length,
			     T tide_cycle_time, std::uint32_t seed);
	/// The same sea (the amplitudes are copied, nothing is drawn) with arrays and transform
	/// plans of its own, so that the copy can work on another thread.
	ocean_wave_generator(const ocean_wave_generator& other);
	ocean_wave_generator& operator=(const ocean_wave_generator&) = delete;
	~ocean_wave_generator();

	/// Evaluates the spectrum at time t (seconds).
	void compute_htilde(T time);
	/// The heights (metres) of the last evaluated time, N x N, sample r * N + c.
	void compute_heights(std::vector<T>& heights) const;
	/// The horizontal displacements (metres) of the last evaluated time times scale.
	void compute_displacements(const T& scale, std::vector<vector2t<T>>& displacements) const;

	int get_resolution() const { return N; }
	/// The time-independent amplitudes, (N+1) x (N+1), entry j + i * (N+1) for the wave
	/// vector of column j and row i.
	const std::vector<std::complex<T>>& get_h0tilde() const { return h0tilde; }
	/// The amplitudes of the last evaluated time, N x (N/2+1), entry j + i * N.
	const std::vector<std::complex<T>>& get_htilde() const { return htilde; }
	/// The wave vector (radians per metre) of column j and row i.
	vector2t<T> wave_vector(int j, int i) const;
	/// Spectral power of one wave vector.
	T phillips(const vector2t<T>& k) const;
	/// Angular frequency of a wave vector after quantisation to the tide cycle.
	T quantised_omega(const vector2t<T>& k) const;

private:
	std::complex<T> h0_tilde(const vector2t<T>& k, random_generator& draws) const;
	void compute_h0tilde(std::uint32_t seed);
	void allocate_and_plan();
	/// Frees whichever arrays exist and the plans.
	void freemem();
	static std::complex<T> gaussrand(random_generator& draws);
	static T myrnd(random_generator& draws);

	int N;
	vector2t<T> wind_dir;
	T wind_speed;
	T amplitude;
	T tile_length;
	T omega0;	///< 2 pi / tide cycle, radians per second
	std::vector<std::complex<T>> h0tilde;
	std::vector<std::complex<T>> htilde;
	/// quantised_omega of every h̃ entry: the same for every evaluation, so it is worked out
	/// once instead of a square root per entry and time.
	std::vector<T> omega_q;
	/// The unit direction of the (shifted) wave number of every h̃ entry, 0 at k = 0, for
	/// the displacements: the same every time, so worked out once.
	std::vector<vector2t<T>> unit_k;
	fftwf_complex* spectrum_a = nullptr;
	fftwf_complex* spectrum_b = nullptr;
	float* result_a = nullptr;
	float* result_b = nullptr;
	fftwf_plan plan_a = nullptr;
	fftwf_plan plan_b = nullptr;
};

extern template class ocean_wave_generator<float>;
