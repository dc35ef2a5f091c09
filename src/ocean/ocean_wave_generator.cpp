#include "ocean/ocean_wave_generator.h"

#include "math/rnd.h"
#include "math/tevMath.h"

#include <cmath>
#include <cstdint>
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
					      T tile_length_, T tide_cycle_time, std::uint32_t seed)
	: N(N_), wind_speed(wind_speed_), amplitude(amplitude_), tile_length(tile_length_),
	  omega0(T(two_pi_f) / tide_cycle_time)
{
	if (N < 2 || N % 2 != 0)
		throw std::invalid_argument("ocean_wave_generator: resolution must be even and at least 2");
	const T inv = T(1) / T(std::sqrt(wind_dir_.x * wind_dir_.x + wind_dir_.y * wind_dir_.y));
	wind_dir = vector2t<T>(wind_dir_.x * inv, wind_dir_.y * inv);
	h0tilde.assign(size_t(N + 1) * size_t(N + 1), std::complex<T>());
	compute_h0tilde(seed);
	htilde.assign(size_t(N) * size_t(N / 2 + 1), std::complex<T>());
	omega_q.resize(htilde.size());
	for (int i = 0; i <= N / 2; ++i)
		for (int j = 0; j < N; ++j)
			omega_q[j + i * N] = quantised_omega(wave_vector(j, i));
	unit_k.resize(htilde.size());
	for (int i = 0; i <= N / 2; ++i)
		for (int j = 0; j < N; ++j) {
			// -i * k/|k| * h; the unit direction needs no 2 pi / L.
			const T dx = T(j - N / 2), dy = T(i - N / 2);
			const T len = T(std::sqrt(dx * dx + dy * dy));
			unit_k[j + i * N] = vector2t<T>(len == T(0) ? T(0) : dx / len, len == T(0) ? T(0) : dy / len);
		}
	allocate_and_plan();
}

template <class T>
ocean_wave_generator<T>::ocean_wave_generator(const ocean_wave_generator& o)
	: N(o.N), wind_dir(o.wind_dir), wind_speed(o.wind_speed), amplitude(o.amplitude),
	  tile_length(o.tile_length), omega0(o.omega0), h0tilde(o.h0tilde),
	  htilde(size_t(o.N) * size_t(o.N / 2 + 1), std::complex<T>()), omega_q(o.omega_q),
	  unit_k(o.unit_k)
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
T ocean_wave_generator<T>::myrnd(random_generator& draws)
{
	return T(rnd(draws));
}

template <class T>
std::complex<T> ocean_wave_generator<T>::gaussrand(random_generator& draws)
{
	// Polar Box-Muller: two independent standard normal draws.
	T x1, x2, w;
	do {
		x1 = T(2 * myrnd(draws) - 1);
		x2 = T(2 * myrnd(draws) - 1);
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
std::complex<T> ocean_wave_generator<T>::h0_tilde(const vector2t<T>& k, random_generator& draws) const
{
	const std::complex<T> r = gaussrand(draws);
	const T s = T(std::sqrt(double(phillips(k)) * 0.5));
	return std::complex<T>(r.real() * s, r.imag() * s);
}

template <class T>
void ocean_wave_generator<T>::compute_h0tilde(std::uint32_t seed)
{
	random_generator draws(seed);
	for (int i = 0; i <= N; ++i)
		for (int j = 0; j <= N; ++j)
			h0tilde[j + i * (N + 1)] = h0_tilde(wave_vector(j, i), draws);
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

namespace {

/// Sine and cosine of the process-wide half-degree table, row by row side by side, so that
/// one fractional row serves both: the values and the interpolation are the table's own,
/// so every result equals that of two trig_func_interpolate calls bit for bit.
struct sin_cos_rows
{
	static constexpr unsigned rows = tevMath::angle_rows;
	/// Below this fraction of a row the row's value stands (as in the table's lookup).
	static constexpr double min_fraction = 0.0001;
	double v[rows][2];

	sin_cos_rows()
	{
		const tevMath& tm = tevMath::instance();
		for (unsigned k = 0; k < rows; ++k) {
			// k / 2 degrees lands exactly on row k (the last row is the first one again).
			v[k][0] = tm.trig_func(0.5 * k, 0);
			v[k][1] = tm.trig_func(0.5 * k, 1);
		}
	}

	static const sin_cos_rows& instance()
	{
		static const sin_cos_rows table;
		return table;
	}

	/// Sine and cosine of a degrees, a in [0, 360).
	void at(double a, double& s, double& c) const
	{
		const double p = 2.0 * a;
		const unsigned row = unsigned(p);
		const double f = p - row;
		s = v[row][0];
		c = v[row][1];
		if (f >= min_fraction) {
			s = s + f * (v[row + 1][0] - s);
			c = c + f * (v[row + 1][1] - c);
		}
	}
};

/// a reduced into [0, 360) exactly as fmod does it (plus a turn below 0). For 0 <= a <
/// 2^50 the whole turns are taken off as one multiple of 360: a and that multiple are both
/// whole multiples of a's last place, so the difference is exact, and one correction step
/// mends a quotient that rounded across a whole number.
double reduce_degrees(double a)
{
	if (a >= 0.0 && a < 360.0)
		return a;
	if (a > 0.0 && a < 1e15) {
		double r = a - 360.0 * double(int64_t(a * (1.0 / 360.0)));
		if (r < 0.0)
			r += 360.0;
		else if (r >= 360.0)
			r -= 360.0;
		return r;
	}
	if (!std::isfinite(a))
		throw std::invalid_argument("ocean_wave_generator: time is not finite");
	a = std::fmod(a, 360.0);
	if (a < 0.0)
		a += 360.0;
	return a;
}

}

template <class T>
void ocean_wave_generator<T>::compute_htilde(T time)
{
	const sin_cos_rows& table = sin_cos_rows::instance();
	const double t = double(time);
	for (int i = 0; i <= N / 2; ++i) {
		const std::complex<T>* const h0_row = h0tilde.data() + size_t(i) * (N + 1);
		// h0(-k): the mirrored entry, walked backwards along its row
		const std::complex<T>* const h0m_row = h0tilde.data() + size_t(N - i) * (N + 1) + N;
		const T* const omega_row = omega_q.data() + size_t(i) * N;
		std::complex<T>* const out = htilde.data() + size_t(i) * N;
		for (int j = 0; j < N; ++j) {
			const double a = reduce_degrees(double(omega_row[j]) * t * 180.0 / 3.141592653589793);
			double sd, cd;
			table.at(a, sd, cd);
			const T c = T(cd);
			const T s = T(sd);
			// h0 * (c + is) + conj(h0m) * (c - is), written out to stay in plain arithmetic.
			const T hr = h0_row[j].real(), hi = h0_row[j].imag();
			const T mr = h0m_row[-j].real(), mi = h0m_row[-j].imag();
			out[j] = std::complex<T>(hr * c - hi * s + mr * c - mi * s, hr * s + hi * c - mr * s - mi * c);
		}
	}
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
			// -i * k/|k| * h
			const T kx = unit_k[j + i * N].x, ky = unit_k[j + i * N].y;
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
