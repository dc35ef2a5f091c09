#include "ocean/ocean_wave_generator.h"

#include "math/rnd.h"
#include "math/tevMath.h"

#include <cmath>
#include <new>
#include <stdexcept>

namespace {

/// 2 pi as the single-precision constant the wave numbers are made with.
constexpr double two_pi_f = 6.2831855;
/// Gravity, m/s^2, and its square as stored in single precision.
constexpr double gravity = 9.806;
constexpr double gravity_sq = 96.157636;
/// Small-wave cut-off: waves shorter than this fraction of the largest wind wave are damped.
constexpr double small_wave_fraction = 0.01;
/// Waves running against the wind keep this share of the spectral power.
constexpr double against_wind_share = 0.25;

}

template <class T>
ocean_wave_generator<T>::ocean_wave_generator(int N_, const vector2t<T>& wind_dir_, T wind_speed_, T amplitude_,
					      T tile_length_, T tide_cycle_time)
	: N(N_), wind_speed(wind_speed_), amplitude(amplitude_), tile_length(tile_length_),
	  omega0(T(two_pi_f) / tide_cycle_time)
{
	if (N < 2 || N % 2 != 0)
		throw std::invalid_argument("ocean_wave_generator: resolution must be even and at least 2");
	const T inv = T(1) / T(std::sqrt(wind_dir_.x * wind_dir_.x + wind_dir_.y * wind_dir_.y));
	wind_dir = vector2t<T>(wind_dir_.x * inv, wind_dir_.y * inv);
	h0tilde.assign(size_t(N + 1) * size_t(N + 1), std::complex<T>());
	compute_h0tilde();
	htilde.assign(size_t(N) * size_t(N / 2 + 1), std::complex<T>());
	omega_q.resize(htilde.size());
	for (int i = 0; i <= N / 2; ++i)
		for (int j = 0; j < N; ++j)
			omega_q[j + i * N] = quantised_omega(wave_vector(j, i));
	allocate_and_plan();
}

template <class T>
ocean_wave_generator<T>::ocean_wave_generator(const ocean_wave_generator& o)
	: N(o.N), wind_dir(o.wind_dir), wind_speed(o.wind_speed), amplitude(o.amplitude),
	  tile_length(o.tile_length), omega0(o.omega0), h0tilde(o.h0tilde),
	  htilde(size_t(o.N) * size_t(o.N / 2 + 1), std::complex<T>()), omega_q(o.omega_q)
{
	allocate_and_plan();
}

template <class T>
ocean_wave_generator<T>::~ocean_wave_generator()
{
	freemem();
}

template <class T>
void ocean_wave_generator<T>::allocate_and_plan()
{
	const size_t spectrum = size_t(N) * size_t(N / 2 + 1) * sizeof(fftwf_complex);
	const size_t result = size_t(N) * size_t(N) * sizeof(float);
	spectrum_a = static_cast<fftwf_complex*>(fftwf_malloc(spectrum));
	spectrum_b = spectrum_a ? static_cast<fftwf_complex*>(fftwf_malloc(spectrum)) : nullptr;
	result_a = spectrum_b ? static_cast<float*>(fftwf_malloc(result)) : nullptr;
	result_b = result_a ? static_cast<float*>(fftwf_malloc(result)) : nullptr;
	if (!result_b) {
		freemem();
		throw std::bad_alloc();
	}
	// Planned before the arrays are filled: measuring overwrites them.
	plan_a = fftwf_plan_dft_c2r_2d(N, N, spectrum_a, result_a, FFTW_MEASURE);
	plan_b = fftwf_plan_dft_c2r_2d(N, N, spectrum_b, result_b, FFTW_MEASURE);
}

template <class T>
void ocean_wave_generator<T>::freemem()
{
	if (plan_a)
		fftwf_destroy_plan(plan_a);
	if (plan_b)
		fftwf_destroy_plan(plan_b);
	plan_a = plan_b = nullptr;
	for (void* p : {static_cast<void*>(spectrum_a), static_cast<void*>(spectrum_b), static_cast<void*>(result_a),
			static_cast<void*>(result_b)})
		if (p)
			fftwf_free(p);
	spectrum_a = spectrum_b = nullptr;
	result_a = result_b = nullptr;
}

template <class T>
vector2t<T> ocean_wave_generator<T>::wave_vector(int j, int i) const
{
	return vector2t<T>(T(two_pi_f * (j - N / 2) / tile_length), T(two_pi_f * (i - N / 2) / tile_length));
}

template <class T>
T ocean_wave_generator<T>::myrnd()
{
	return T(rnd());
}

template <class T>
std::complex<T> ocean_wave_generator<T>::gaussrand()
{
	// Polar Box-Muller: two independent standard normal draws.
	T x1, x2, w;
	do {
		x1 = T(2 * myrnd() - 1);
		x2 = T(2 * myrnd() - 1);
		w = x1 * x1 + x2 * x2;
	} while (w >= T(1));
	const T f = T(std::sqrt(-2 * std::log(double(w)) / w));
	return std::complex<T>(x1 * f, x2 * f);
}

template <class T>
T ocean_wave_generator<T>::phillips(const vector2t<T>& k) const
{
	const double k2 = double(k.x) * k.x + double(k.y) * k.y;
	if (k2 == 0)
		return T(0);
	const double v2 = double(wind_speed) * wind_speed;
	const double v4 = v2 * v2;
	const T damping = T(std::exp(-gravity_sq / (k2 * v4)) / (k2 * k2));
	const double kw = double(k.x) * wind_dir.x + double(k.y) * wind_dir.y;
	const double cutoff = std::exp(-k2 * (v4 / gravity_sq) * small_wave_fraction * small_wave_fraction);
	T p = T(double(amplitude * damping) * kw * kw / k2 * cutoff);
	if (kw < 0)
		p *= T(against_wind_share);
	return p;
}

template <class T>
std::complex<T> ocean_wave_generator<T>::h0_tilde(const vector2t<T>& k) const
{
	const std::complex<T> r = gaussrand();
	const T s = T(std::sqrt(double(phillips(k)) * 0.5));
	return std::complex<T>(r.real() * s, r.imag() * s);
}

template <class T>
void ocean_wave_generator<T>::compute_h0tilde()
{
	for (int i = 0; i <= N; ++i)
		for (int j = 0; j <= N; ++j)
			h0tilde[j + i * (N + 1)] = h0_tilde(wave_vector(j, i));
}

template <class T>
T ocean_wave_generator<T>::quantised_omega(const vector2t<T>& k) const
{
	const T klen = T(std::sqrt(double(k.x) * k.x + double(k.y) * k.y));
	const T omega = T(std::sqrt(double(klen) * gravity));
	// Whole turns per tide cycle; kept in floating point so that a long cycle cannot
	// overflow an integer.
	return std::trunc(omega / omega0) * omega0;
}

template <class T>
std::complex<T> ocean_wave_generator<T>::h_tilde(int j, int i, T time) const
{
	const std::complex<T> h0 = h0tilde[j + i * (N + 1)];
	const std::complex<T> h0m = h0tilde[(N - j) + (N - i) * (N + 1)];
	double a = double(omega_q[j + i * N]) * double(time) * 180.0 / 3.141592653589793;
	// Reduced once here, so that the two table look-ups need not reduce it each (the
	// tables reduce the same way, so the values are the same).
	if (a < 0.0 || a >= 360.0) {
		a = std::fmod(a, 360.0);
		if (a < 0.0)
			a += 360.0;
	}
	const tevMath& tm = tevMath::instance();
	const T c = T(tm.trig_func_interpolate(a, 1));
	const T s = T(tm.trig_func_interpolate(a, 0));
	// h0 * (c + is) + conj(h0m) * (c - is), written out to stay in plain arithmetic.
	const T hr = h0.real(), hi = h0.imag(), mr = h0m.real(), mi = h0m.imag();
	return std::complex<T>(hr * c - hi * s + mr * c - mi * s, hr * s + hi * c - mr * s - mi * c);
}

template <class T>
void ocean_wave_generator<T>::compute_htilde(T time)
{
	for (int i = 0; i <= N / 2; ++i)
		for (int j = 0; j < N; ++j)
			htilde[j + i * N] = h_tilde(j, i, time);
}

template <class T>
void ocean_wave_generator<T>::compute_heights(std::vector<T>& heights) const
{
	const int half = N / 2 + 1;
	for (int i = 0; i < half; ++i)
		for (int j = 0; j < N; ++j) {
			const std::complex<T>& h = htilde[j + i * N];
			spectrum_a[j * half + i][0] = h.real();
			spectrum_a[j * half + i][1] = h.imag();
		}
	fftwf_execute(plan_a);
	heights.resize(size_t(N) * size_t(N));
	// The sign undoes the shift of the wave numbers by N/2.
	for (int r = 0; r < N; ++r)
		for (int c = 0; c < N; ++c)
			heights[r * N + c] = ((r + c) & 1) ? -result_a[r * N + c] : result_a[r * N + c];
}

template <class T>
void ocean_wave_generator<T>::compute_displacements(const T& scale, std::vector<vector2t<T>>& displacements) const
{
	const int half = N / 2 + 1;
	for (int i = 0; i < half; ++i)
		for (int j = 0; j < N; ++j) {
			// -i * k/|k| * h; the unit direction needs no 2 pi / L.
			const T dx = T(j - N / 2), dy = T(i - N / 2);
			const T len = T(std::sqrt(dx * dx + dy * dy));
			const T kx = len == T(0) ? T(0) : dx / len;
			const T ky = len == T(0) ? T(0) : dy / len;
			const std::complex<T>& h = htilde[j + i * N];
			spectrum_a[j * half + i][0] = kx * h.imag();
			spectrum_a[j * half + i][1] = -kx * h.real();
			spectrum_b[j * half + i][0] = ky * h.imag();
			spectrum_b[j * half + i][1] = -ky * h.real();
		}
	fftwf_execute(plan_a);
	fftwf_execute(plan_b);
	displacements.resize(size_t(N) * size_t(N));
	for (int r = 0; r < N; ++r)
		for (int c = 0; c < N; ++c) {
			const T s = ((r + c) & 1) ? -scale : scale;
			displacements[r * N + c] = vector2t<T>(s * result_a[r * N + c], s * result_b[r * N + c]);
		}
}

template class ocean_wave_generator<float>;
