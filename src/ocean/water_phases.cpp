#include "ocean/water_phases.h"

#include "foundation/cfg.h"
#include "foundation/clones.h"
#include "foundation/condvar.h"
#include "foundation/error.h"
#include "foundation/mutex.h"
#include "math/rnd.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <sstream>
#include <stdexcept>

#include <sys/mman.h>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define KELVANE_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define KELVANE_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define KELVANE_POISON(p, n) ((void)(p), (void)(n))
#define KELVANE_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace {

/// Wind of every sea: from the south-west, in m/s.
const vector2t<float> wind_direction(1.0f, 1.0f);
constexpr float wind_speed_ms = 12.0f;
/// The spectrum's amplitude per FFT sample per side.
constexpr float amplitude_per_sample = 1e-8f;
/// The choppy displacement's strength (the sign makes crests pointed).
constexpr float choppiness = -2.0f;
/// Bytes per sample of a level: sample, normal, foam amount, normal bytes.
constexpr size_t bytes_per_sample = 2 * sizeof(vector3t<float>) + sizeof(float) + 3;
/// Length of the foam decay's jitter table.
constexpr unsigned foam_jitter_count = 37;
/// Alignment of the arena's blocks (a cache line) and of its region (a huge page).
constexpr size_t block_alignment = 64;
constexpr size_t huge_page = 2 * 1024 * 1024;

std::string text_of(double v)
{
	std::ostringstream os;
	os << v;
	return os.str();
}

[[noreturn]] void refuse(const char* option, const std::string& rule, const std::string& value)
{
	throw error(std::string("water: option ") + option + " " + rule + ", not " + value);
}

/// The smallest power of two not below v (v >= 1).
unsigned round_up_to_power_of_two(int v)
{
	unsigned p = 1;
	while (p < unsigned(v))
		p <<= 1;
	return p;
}

unsigned log2_of(unsigned power_of_two)
{
	unsigned s = 0;
	while ((1u << s) < power_of_two)
		++s;
	return s;
}

bool is_power_of_two(float v)
{
	int exponent = 0;
	return v > 0 && std::frexp(v, &exponent) == 0.5f;
}

bool positive_number(float v)
{
	return v > 0.0f && std::isfinite(v) && std::isfinite(1.0f / v);
}

}

// ---- settings

water_settings water_settings::from_cfg()
{
	const cfg& c = cfg::instance();
	water_settings s;
	s.wave_phases = c.geti("wave_phases");
	s.wavetile_length = c.getf("wavetile_length");
	s.wave_tidecycle_time = c.getf("wave_tidecycle_time");
	s.wave_fft_res = c.geti("wave_fft_res");
	s.water_detail = c.geti("water_detail");
	s.use_hqsfx = c.getb("use_hqsfx");
	return s;
}

void water_settings::check() const
{
	if (wave_phases < 1 || wave_phases > max_wave_phases)
		refuse("wave_phases", "must lie between 1 and " + std::to_string(max_wave_phases),
		       std::to_string(wave_phases));
	if (!positive_number(wavetile_length))
		refuse("wavetile_length", "must be a positive number of metres", text_of(wavetile_length));
	if (!positive_number(wave_tidecycle_time))
		refuse("wave_tidecycle_time", "must be a positive number of seconds", text_of(wave_tidecycle_time));
	if (wave_fft_res < min_fft_res || wave_fft_res > max_fft_res)
		refuse("wave_fft_res", "must lie between " + std::to_string(min_fft_res) + " and " +
		       std::to_string(max_fft_res), std::to_string(wave_fft_res));
	if (water_detail < min_detail || water_detail > max_detail)
		refuse("water_detail", "must lie between " + std::to_string(min_detail) + " and " +
		       std::to_string(max_detail), std::to_string(water_detail));
	if (table_bytes() > max_table_bytes)
		throw error("water: options wave_phases " + std::to_string(wave_phases) + " and wave_fft_res " +
			    std::to_string(wave_fft_res) + " would need " +
			    std::to_string(unsigned(table_bytes() / (1024 * 1024))) +
			    " MB of wave tables, more than " + std::to_string(unsigned(max_table_bytes / (1024 * 1024))));
}

unsigned water_settings::resolution() const
{
	return round_up_to_power_of_two(wave_fft_res);
}

unsigned water_settings::detail() const
{
	return round_up_to_power_of_two(water_detail);
}

size_t water_phases::arena_bytes(const water_settings& s)
{
	const auto block = [](size_t b) { return (b + block_alignment - 1) & ~(block_alignment - 1); };
	size_t per_phase = 0;
	for (size_t n = s.resolution(); n >= 2; n /= 2)
		per_phase += 2 * block(n * n * sizeof(vector3t<float>)) + block(n * n * sizeof(float)) + block(n * n * 3);
	return per_phase * size_t(s.wave_phases);
}

double water_settings::table_bytes() const
{
	double samples = 0;
	for (unsigned n = resolution(); n >= 2; n /= 2)
		samples += double(n) * n;
	return samples * bytes_per_sample * wave_phases;
}

// ---- the tables' memory

table_arena::table_arena(size_t bytes)
{
	if (bytes == 0)
		return;
	// Room to start on a huge page boundary.
	region_size = bytes + huge_page;
	region = mmap(nullptr, region_size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
	if (region == MAP_FAILED) {
		region = nullptr;
		region_size = 0;
		return;  // every table then comes from the heap
	}
	const uintptr_t start = (reinterpret_cast<uintptr_t>(region) + huge_page - 1) & ~uintptr_t(huge_page - 1);
	base = reinterpret_cast<char*>(start);
	size = bytes;
	madvise(base, size, MADV_HUGEPAGE);  // a hint: without huge pages the region still works
	// Under the address checker only handed-out blocks are open, so that running past a
	// table into the padding or the next table is still caught.
	KELVANE_POISON(region, region_size);
}

table_arena::~table_arena()
{
	if (!region)
		return;
	KELVANE_UNPOISON(region, region_size);
	munmap(region, region_size);
}

void* table_arena::allocate(size_t bytes)
{
	const size_t need = (bytes + block_alignment - 1) & ~(block_alignment - 1);
	size_t start = used.load(std::memory_order_relaxed);
	do {
		if (start + need > size)
			return nullptr;  // what is left may still serve a smaller block
	} while (!used.compare_exchange_weak(start, start + need, std::memory_order_relaxed));
	KELVANE_UNPOISON(base + start, bytes);
	return base + start;
}

void table_arena::release(void* p, size_t bytes)
{
	KELVANE_POISON(p, bytes);
}

// ---- mipmap levels

water_phases::wavetile_phase::mipmap_level::mipmap_level(const std::vector<vector2t<float>>& displacements,
							  const std::vector<float>& heights, unsigned shift_,
							  double spacing_, table_arena* arena)
	: resolution(1u << shift_), shift(shift_), spacing(spacing_), samples(table_allocator<vector3t<float>>(arena)),
	  normals(table_allocator<vector3t<float>>(arena)), amount_of_foam(table_allocator<float>(arena)),
	  normal_bytes(table_allocator<uint8_t>(arena))
{
	const size_t count = size_t(resolution) * resolution;
	if (displacements.size() != count || heights.size() != count)
		throw std::invalid_argument("water: wave tile of the wrong size");
	samples.resize(count);
	for (size_t k = 0; k < count; ++k)
		samples[k] = vector3t<float>(displacements[k].x, displacements[k].y, heights[k]);
	amount_of_foam.assign(count, 0.0f);
	compute_normals();
}

water_phases::wavetile_phase::mipmap_level::mipmap_level(const table_vector<vector3t<float>>& finer,
							  unsigned shift_, double spacing_, table_arena* arena)
	: resolution(1u << shift_), shift(shift_), spacing(spacing_), samples(table_allocator<vector3t<float>>(arena)),
	  normals(table_allocator<vector3t<float>>(arena)), amount_of_foam(table_allocator<float>(arena)),
	  normal_bytes(table_allocator<uint8_t>(arena))
{
	const unsigned n = resolution, fn = 2 * resolution;
	if (finer.size() != size_t(fn) * fn)
		throw std::invalid_argument("water: finer wave level of the wrong size");
	samples.resize(size_t(n) * n);
	for (unsigned j = 0; j < n; ++j)
		for (unsigned c = 0; c < n; ++c) {
			const size_t f = size_t(2 * j) * fn + 2 * c;
			samples[size_t(j) * n + c] = (finer[f] + finer[f + 1] + finer[f + fn] + finer[f + fn + 1]) * 0.25f;
		}
	amount_of_foam.assign(samples.size(), 0.0f);
	compute_normals();
}

namespace {

/// Four floats side by side: the normals are worked out four samples at a time with the
/// operations, and in the order, that vector3t uses for one, so every lane comes out the
/// same as the sample would alone.
typedef float float4 __attribute__((vector_size(16)));

float4 load4(const float* p)
{
	float4 v;
	std::memcpy(&v, p, sizeof v);
	return v;
}

void store4(float* p, float4 v)
{
	std::memcpy(p, &v, sizeof v);
}

float4 sqrt4(float4 v)
{
#if defined(__SSE__)
	return _mm_sqrt_ps(v);
#else
	for (int k = 0; k < 4; ++k)
		v[k] = std::sqrt(v[k]);
	return v;
#endif
}

/// (x, y, z) scaled to length 1 by one reciprocal, as vector3t::normal does it.
void normalise4(float4& x, float4& y, float4& z)
{
	const float4 inv = 1.0f / sqrt4(x * x + y * y + z * z);
	x *= inv;
	y *= inv;
	z *= inv;
}

/// Loads lane c .. c + 3 of the x, y and z rows of a three-row block `stride` apart.
struct xyz4
{
	float4 x, y, z;
	xyz4(const float* p, size_t stride) : x(load4(p)), y(load4(p + stride)), z(load4(p + 2 * stride)) {}
};

}

void water_phases::wavetile_phase::mipmap_level::compute_normals()
{
	const int n = int(resolution);
	const int m = n - 1;
	const float s = float(spacing);
	// Columns in blocks of four; the rows below are kept component by component (x row,
	// y row, z row), with the columns past the tile's edge wrapped round, so that no lane
	// needs a test. Face normal rows are stored one column to the right: entry c + 1 is
	// cell c and entry 0 is the last cell, so that a sample's left cell is entry c.
	const size_t width = size_t((n + 3) & ~3);
	const size_t stride = width + 1;
	std::vector<float> scratch(stride * 3 * 6 + width * 3);
	float* sample_rows[2] = {scratch.data(), scratch.data() + 3 * stride};
	// Two face normals per cell (c, j): A over (p00, p11, p01), B over (p00, p10, p11). A
	// sample needs the cells of its own row and of the row below, so two rows of face
	// normals are kept, starting with the row below row 0 (the tile's last row).
	struct faces
	{
		float* a;
		float* b;
	};
	faces row{scratch.data() + 6 * stride, scratch.data() + 9 * stride};
	faces below{scratch.data() + 12 * stride, scratch.data() + 15 * stride};
	float* const out = scratch.data() + 18 * stride;

	const auto load_row = [&](int j, float* dst) {
		const vector3t<float>* const r = samples.data() + size_t(j & m) * n;
		for (size_t c = 0; c < stride; ++c) {
			const vector3t<float>& p = r[c & size_t(m)];
			dst[c] = p.x;
			dst[stride + c] = p.y;
			dst[2 * stride + c] = p.z;
		}
	};
	// The cells between sample rows r0 and r1.
	const auto face_row = [&](const float* r0, const float* r1, faces& f) {
		const float4 zero = {0, 0, 0, 0};
		const float4 sv = {s, s, s, s};
		for (size_t c = 0; c < width; c += 4) {
			const xyz4 p00(r0 + c, stride), q10(r0 + c + 1, stride), q01(r1 + c, stride), q11(r1 + c + 1, stride);
			const float4 p10x = (q10.x - p00.x) + sv, p10y = (q10.y - p00.y) + zero, p10z = (q10.z - p00.z) + zero;
			const float4 p01x = (q01.x - p00.x) + zero, p01y = (q01.y - p00.y) + sv, p01z = (q01.z - p00.z) + zero;
			const float4 p11x = (q11.x - p00.x) + sv, p11y = (q11.y - p00.y) + sv, p11z = (q11.z - p00.z) + zero;
			float4 ax = p11y * p01z - p11z * p01y, ay = p11z * p01x - p11x * p01z, az = p11x * p01y - p11y * p01x;
			float4 bx = p10y * p11z - p10z * p11y, by = p10z * p11x - p10x * p11z, bz = p10x * p11y - p10y * p11x;
			normalise4(ax, ay, az);
			normalise4(bx, by, bz);
			store4(f.a + c + 1, ax);
			store4(f.a + stride + c + 1, ay);
			store4(f.a + 2 * stride + c + 1, az);
			store4(f.b + c + 1, bx);
			store4(f.b + stride + c + 1, by);
			store4(f.b + 2 * stride + c + 1, bz);
		}
		for (size_t k = 0; k < 3; ++k) {
			f.a[k * stride] = f.a[k * stride + size_t(n)];
			f.b[k * stride] = f.b[k * stride + size_t(n)];
		}
	};

	load_row(n - 1, sample_rows[0]);
	load_row(0, sample_rows[1]);
	face_row(sample_rows[0], sample_rows[1], below);
	normals.resize(samples.size());
	normal_bytes.resize(3 * samples.size());
	// Raw pointers: the byte stores could alias the vectors' own pointers otherwise, and the
	// compiler would reload them after every byte.
	vector3t<float>* const nrm = normals.data();
	uint8_t* const bytes_out = normal_bytes.data();
	for (int j = 0; j < n; ++j) {
		// sample_rows[1] holds row j; row j + 1 goes where row j - 1 was
		load_row(j + 1, sample_rows[0]);
		face_row(sample_rows[1], sample_rows[0], row);
		std::swap(sample_rows[0], sample_rows[1]);
		for (size_t c = 0; c < width; c += 4) {
			// The six triangles that share the sample, left cells at c, own cells at c + 1.
			const xyz4 ra(row.a + c + 1, stride), rb(row.b + c + 1, stride), rbl(row.b + c, stride);
			const xyz4 bal(below.a + c, stride), bbl(below.b + c, stride), ba(below.a + c + 1, stride);
			float4 x = ra.x + rb.x + rbl.x + bal.x + bbl.x + ba.x;
			float4 y = ra.y + rb.y + rbl.y + bal.y + bbl.y + ba.y;
			float4 z = ra.z + rb.z + rbl.z + bal.z + bbl.z + ba.z;
			normalise4(x, y, z);
			store4(out + c, x);
			store4(out + width + c, y);
			store4(out + 2 * width + c, z);
		}
		for (int c = 0; c < n; ++c) {
			const size_t k = size_t(j) * n + size_t(c);
			const vector3t<float> v(out[c], out[width + c], out[2 * width + c]);
			nrm[k] = v;
			bytes_out[3 * k] = uint8_t(v.x * 127 + 128);
			bytes_out[3 * k + 1] = uint8_t(v.y * 127 + 128);
			bytes_out[3 * k + 2] = uint8_t(v.z * 127 + 128);
		}
		std::swap(row, below);
	}
}

size_t water_phases::wavetile_phase::mipmap_level::bytes() const
{
	return samples.size() * sizeof(samples[0]) + normals.size() * sizeof(normals[0]) +
	       amount_of_foam.size() * sizeof(float) + normal_bytes.size();
}

// ---- the worker

class water_phases::worker : public thread
{
public:
	worker(water_phases& owner_, const ocean_wave_generator<float>& g, unsigned first_, unsigned step_)
		: thread("waterwrk"), owner(owner_), generator(g), first(first_), step(step_)
	{
	}

	/// Waits until the worker has computed its phases or failed. Ending the worker right
	/// away would ask it to stop, and a worker that had not yet begun would then skip its
	/// phases altogether.
	void wait_until_done()
	{
		mutex_lock lock(done_mutex);
		while (!done)
			done_cond.wait(done_mutex);
	}

protected:
	~worker() override = default;

	void loop() override
	{
		try {
			owner.construction_threaded(generator, first, step);
		} catch (...) {
			finish();
			throw;
		}
		finish();
		request_abort();
	}

private:
	void finish()
	{
		mutex_lock lock(done_mutex);
		done = true;
		done_cond.signal();
	}

	water_phases& owner;
	ocean_wave_generator<float> generator;  ///< its own plans and arrays
	unsigned first, step;
	mutex done_mutex;
	condvar done_cond;
	bool done = false;  ///< guarded by done_mutex
};

// ---- the phases

water_phases::water_phases(const water_settings& s, std::uint32_t seed_)
	: seed(seed_), nr_of_phases(unsigned(s.wave_phases)), tile_length(s.wavetile_length), tile_length_inv(1.0f / s.wavetile_length),
	  tile_length_pow2(is_power_of_two(s.wavetile_length)),
	  tidecycle_time(s.wave_tidecycle_time), resolution(s.resolution()), resolution_shift(log2_of(resolution)),
	  arena(std::make_unique<table_arena>(arena_bytes(s))), phases(nr_of_phases),
	  generator(int(resolution), wind_direction, wind_speed_ms, float(resolution) * amplitude_per_sample,
		    tile_length, float(tidecycle_time), seed)
{
}

void water_phases::compute_phases()
{
	// The copy (with its own FFT plans) is made here, on the building thread, and
	// destroyed here too when the worker ends.
	thread::auto_ptr<worker> w(new worker(*this, generator, 1, 2));
	w->start();
	construction_threaded(generator, 0, 2);
	w->wait_until_done();
	w.reset();
}

void water_phases::construction_threaded(ocean_wave_generator<float>& g, unsigned first, unsigned step)
{
	transform_output out;  // one set of buffers for all phases of this thread
	for (unsigned i = first; i < nr_of_phases; i += step)
		generate_wavetile(g, i * tidecycle_time / nr_of_phases, phases[i], out);
}

void water_phases::generate_wavetile(ocean_wave_generator<float>& g, double t, wavetile_phase& phase) const
{
	transform_output out;
	generate_wavetile(g, t, phase, out);
}

void water_phases::generate_wavetile(ocean_wave_generator<float>& g, double t, wavetile_phase& phase,
				     transform_output& out) const
{
	const double in_cycle = t - tidecycle_time * std::trunc(t / tidecycle_time);
	g.compute_htilde(float(in_cycle));
	std::vector<float>& heights = out.heights;
	std::vector<vector2t<float>>& displacements = out.displacements;
	g.compute_heights(heights);
	g.compute_displacements(choppiness, displacements);
	const double spacing = double(tile_length) / resolution;
	phase.levels.clear();
	phase.levels.reserve(resolution_shift);
	phase.levels.emplace_back(displacements, heights, resolution_shift, spacing, arena.get());
	for (unsigned i = 1; i < resolution_shift; ++i)
		phase.levels.emplace_back(phase.levels[i - 1].samples, resolution_shift - i, spacing * (1u << i),
					  arena.get());
	// The same scale as the wave foam's, so that it takes these folds as they are.
	phase.folds_scale = float(resolution) * (1.0f / tile_length);
	find_folds(phase.levels[0], phase.folds_scale, phase.folds);
	const table_vector<vector3t<float>>& level0 = phase.levels[0].samples;
	float lo = level0[0].z, hi = level0[0].z;
	for (const vector3t<float>& v : level0) {
		lo = std::min(lo, v.z);
		hi = std::max(hi, v.z);
	}
	phase.min_height = lo;
	phase.max_height = hi;
}

void water_phases::find_folds(const wavetile_phase::mipmap_level& l, float scale, std::vector<wavetile_phase::fold>& out)
{
	const int n = int(l.resolution);
	const float o = scale;
	out.clear();
	std::vector<float> jacobian(size_t(n), 0.0f);
	for (int j = 0; j < n; ++j) {
		const vector3t<float>* const row = &l.sample(0, j);
		const vector3t<float>* const up = &l.sample(0, j + 1);
		const vector3t<float>* const down = &l.sample(0, j - 1);
		// Jacobian of the displaced grid; below 0 the surface folds over. A whole row
		// first, without a branch, then the few folds.
		for (int c = 0; c < n; ++c) {
			const int right = (c + 1) & (n - 1), left = (c - 1) & (n - 1);
			const float jxx = 1 + o * (row[right].x - row[left].x);
			const float jyy = 1 + o * (up[c].y - down[c].y);
			const float jxy = o * (up[c].x - down[c].x);
			const float jyx = o * (row[right].y - row[left].y);
			jacobian[size_t(c)] = jxx * jyy - jxy * jyx;
		}
		for (int c = 0; c < n; ++c)
			if (jacobian[size_t(c)] < 0)
				out.push_back({uint32_t(c), uint32_t(j), 0.25f * std::min(-jacobian[size_t(c)], 1.0f)});
	}
}

void water_phases::compute_amount_of_foam(std::vector<wavetile_phase>& phases, float tile_length, std::uint32_t seed)
{
	const unsigned nr_of_phases = unsigned(phases.size());
	const int n = int(phases.at(0).levels.at(0).resolution);
	const auto at = [n](int c, int j) { return size_t(j & (n - 1)) * n + size_t(c & (n - 1)); };
	// A stream of its own, so that the foam does not repeat the spectrum's first draws.
	random_generator draws(~seed);
	float jitter[foam_jitter_count];
	for (float& v : jitter)
		v = float(rnd(draws));
	std::vector<float> foam(size_t(n) * n, 0.0f);
	const float o = float(n) * (1.0f / tile_length);  // 1 / level-0 spacing
	const float decay_base = 4.0f / nr_of_phases;
	const float decay_jitter = 0.25f / nr_of_phases;
	// The same decay every phase, a little different from sample to sample.
	std::vector<float> decay(foam.size());
	for (int j = 0; j < n; ++j)
		for (int c = 0; c < n; ++c)
			decay[at(c, j)] = decay_base + decay_jitter * jitter[(5 * j + 3 * c) % foam_jitter_count];
	for (wavetile_phase& phase : phases)
		if (phase.folds_scale != o) {
			find_folds(phase.levels.at(0), o, phase.folds);
			phase.folds_scale = o;
		}
	// Two passes over the cycle: the first only brings the foam into the state it has
	// when the cycle repeats, so that the last phase joins the first without a seam.
	for (unsigned m = 0; m < 2 * nr_of_phases; ++m) {
		const unsigned p = m % nr_of_phases;
		for (const wavetile_phase::fold& f : phases[p].folds) {
			const int c = int(f.c), j = int(f.j);
			const float a = f.amount;
			const float b = a * 0.5f;
			foam[at(c, j)] += a;
			foam[at(c, j - 1)] += b;
			foam[at(c, j + 1)] += b;
			foam[at(c - 1, j)] += b;
			foam[at(c + 1, j)] += b;
		}
		for (size_t k = 0; k < foam.size(); ++k)
			foam[k] = std::max(0.0f, std::min(foam[k], 1.0f) - decay[k]);
		if (m < nr_of_phases)
			continue;
		std::vector<wavetile_phase::mipmap_level>& levels = phases[p].levels;
		levels[0].amount_of_foam.assign(foam.begin(), foam.end());
		for (size_t k = 1; k < levels.size(); ++k) {
			const unsigned ln = levels[k].resolution, fn = levels[k - 1].resolution;
			const table_vector<float>& finer = levels[k - 1].amount_of_foam;
			for (unsigned j = 0; j < ln; ++j)
				for (unsigned c = 0; c < ln; ++c) {
					const size_t f = size_t(2 * j) * fn + 2 * c;
					levels[k].amount_of_foam[size_t(j) * ln + c] =
						(finer[f] + finer[f + 1] + finer[f + fn] + finer[f + fn + 1]) * 0.25f;
				}
		}
	}
}

unsigned water_phases::phase_index(double t) const
{
	double f = t / tidecycle_time - std::trunc(t / tidecycle_time);
	if (f < 0)
		f += 1;  // times before the epoch count back from the cycle's end
	return unsigned(nr_of_phases * f) % nr_of_phases;
}

bool water_phases::select_phase(double t)
{
	const wavetile_phase* p = &phases[phase_index(t)];
	if (p == current)
		return false;
	current = p;
	if (p->levels.empty()) {
		cell_heights.clear();  // not computed yet
		return true;
	}
	// The heights of level 0 once more, one float each, with the first column and row again
	// after the last: get_heights finds a cell's four corners from one index, without
	// wrapping to the next column and row.
	const wavetile_phase::mipmap_level& l0 = p->levels[0];
	const unsigned r = l0.resolution, stride = r + 1;
	cell_heights.resize(std::size_t(stride) * stride);
	for (unsigned j = 0; j <= r; ++j) {
		const vector3t<float>* row = &l0.samples[std::size_t(j % r) * r];
		float* out = &cell_heights[std::size_t(j) * stride];
		for (unsigned c = 0; c < r; ++c)
			out[c] = row[c].z;
		out[r] = row[0].z;
	}
	return true;
}

const water_phases::wavetile_phase& water_phases::current_phase() const
{
	if (!current)
		throw std::logic_error("water: no wave phase selected yet");
	return *current;
}

void water_phases::grid_position(const vector2t<double>& pos, int& i, int& j, float& fx, float& fy) const
{
	const double l = tile_length;
	const float x = float(pos.x - l * std::floor(pos.x / l));
	const float y = float(pos.y - l * std::floor(pos.y / l));
	const float scale = float(resolution) * tile_length_inv;
	const float gx = x * scale, gy = y * scale;
	i = int(std::floor(gx));
	j = int(std::floor(gy));
	fx = gx - float(i);
	fy = gy - float(j);
}

double water_phases::get_height(const vector2t<double>& pos) const
{
	current_phase();
	int i, j;
	float fx, fy;
	grid_position(pos, i, j, fx, fy);
	return (1 - fy) * ((1 - fx) * height_at(i, j) + fx * height_at(i + 1, j)) +
	       fy * ((1 - fx) * height_at(i, j + 1) + fx * height_at(i + 1, j + 1));
}

// Built twice on x86-64 (foundation/clones.h), the second for processors with AVX, whose
// wider lanes and three-operand instructions do the positions' arithmetic in fewer
// instructions; both do the same operations on each position, so the heights come out the
// same. (Not AVX2: its gathers of the heights are slower here than loading them one by one.)
KELVANE_MEMBER_CLONES("avx")
void water_phases::get_heights(const float* x, const float* y, float* h, size_t n) const
{
	current_phase();
	if (!tile_length_pow2 || cell_heights.empty()) {
		for (size_t k = 0; k < n; ++k)
			h[k] = float(get_height(vector2t<double>(x[k], y[k])));
		return;
	}
	const float l = tile_length, inv_l = tile_length_inv;
	const float scale = float(resolution) * tile_length_inv;
	const int m = int(resolution) - 1;
	const float* hs0 = cell_heights.data();
	const int stride = int(resolution) + 1;
	// Chunks whose positions all lie within this many tiles of the origin take the float
	// path, whose floor goes through int; the others ask get_height one by one.
	constexpr float max_tiles = 1e9f;
	constexpr size_t chunk = 64;
	alignas(32) float fx[chunk], fy[chunk], h00[chunk], h10[chunk], h01[chunk], h11[chunk];
	alignas(32) int ci[chunk], cj[chunk];
	for (size_t first = 0; first < n; first += chunk) {
		const size_t k = std::min(chunk, n - first);
		const float* xs = x + first;
		const float* ys = y + first;
		float* hs = h + first;
		int far = 0;
		for (size_t i = 0; i < k; ++i)
			far |= int(!(std::fabs(xs[i] * inv_l) < max_tiles)) | int(!(std::fabs(ys[i] * inv_l) < max_tiles));
		if (far != 0) {
			for (size_t i = 0; i < k; ++i)
				hs[i] = float(get_height(vector2t<double>(xs[i], ys[i])));
			continue;
		}
		// Position within the tile: with a power-of-two tile length the remainder after the
		// whole tiles towards 0 is exact, and adding a tile to a negative one rounds once,
		// as get_height's double arithmetic rounds once to float.
		const auto grid = [&](float v, int& c, float& f) {
			float r = v - l * float(int(v * inv_l));
			r += (r < 0) ? l : 0.0f;
			const float g = r * scale;
			c = int(g);
			f = g - float(c);
		};
		for (size_t i = 0; i < k; ++i) {
			grid(xs[i], ci[i], fx[i]);
			grid(ys[i], cj[i], fy[i]);
		}
		// The cell's corners from the padded heights: the index in int, which the table's
		// size bounds far below its limit.
		for (size_t i = 0; i < k; ++i) {
			const float* q = hs0 + ((cj[i] & m) * stride + (ci[i] & m));
			h00[i] = q[0];
			h10[i] = q[1];
			h01[i] = q[stride];
			h11[i] = q[stride + 1];
		}
		// get_height's bilinear sum, term by term.
		for (size_t i = 0; i < k; ++i)
			hs[i] = (1 - fy[i]) * ((1 - fx[i]) * h00[i] + fx[i] * h10[i]) +
				fy[i] * ((1 - fx[i]) * h01[i] + fx[i] * h11[i]);
	}
}

vector3t<float> water_phases::get_wave_normal_at(unsigned c, unsigned j) const
{
	current_phase();
	const int ci = int(c), ji = int(j);
	const float dx = height_at(ci + 1, ji) - height_at(ci - 1, ji);
	const float dy = height_at(ci, ji + 1) - height_at(ci, ji - 1);
	return vector3t<float>(-dx, -dy, 1) * (1.0f / std::sqrt(dx * dx + dy * dy + 1));
}

vector3t<float> water_phases::get_normal(const vector2t<double>& pos, double f) const
{
	current_phase();
	int i, j;
	float fx, fy;
	grid_position(pos, i, j, fx, fy);
	const unsigned m = resolution - 1;
	const auto wn = [&](int c, int r) { return get_wave_normal_at(unsigned(c) & m, unsigned(r) & m); };
	vector3t<float> nv = (wn(i, j) * (1 - fx) + wn(i + 1, j) * fx) * (1 - fy) +
			     (wn(i, j + 1) * (1 - fx) + wn(i + 1, j + 1) * fx) * fy;
	nv.z *= float(1.0 / f);
	return nv.normal();
}

size_t water_phases::table_bytes() const
{
	size_t sum = 0;
	for (const wavetile_phase& p : phases)
		for (const wavetile_phase::mipmap_level& l : p.levels)
			sum += l.bytes();
	return sum;
}
