// The animated sea without any drawing: the surface of one periodic tile sampled at
// `wave_phases` equally spaced instants of one tide cycle, each instant a pyramid of levels
// with displaced samples, normals, wave foam and normal bytes for a texture. Everything is
// computed once, while the water is built; afterwards a time only selects a phase, and
// heights are looked up in level 0 of it.
//
// The phases are computed on two threads: the building thread does the even ones with the
// water's own wave generator, the worker "waterwrk" the odd ones with a copy made (and
// destroyed) on the building thread, because the FFT planner may not run on two threads.
#pragma once

#include "ocean/ocean_wave_generator.h"

#include "foundation/thread.h"
#include "math/vector2.h"
#include "math/vector3.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

/// The water's options as the configuration holds them. check() refuses values the water
/// cannot be built from, naming the option.
struct water_settings
{
	int wave_phases = 256;
	float wavetile_length = 256.0f;     ///< metres
	float wave_tidecycle_time = 10.24f; ///< seconds
	int wave_fft_res = 128;
	int water_detail = 128;
	bool use_hqsfx = true;

	static constexpr int max_wave_phases = 4096;
	static constexpr int min_fft_res = 8, max_fft_res = 1024;
	static constexpr int min_detail = 16, max_detail = 512;
	/// Above this the phase tables would not fit a sane amount of memory.
	static constexpr double max_table_bytes = 2.0 * 1024 * 1024 * 1024;

	/// Reads "wave_phases", "wavetile_length", "wave_tidecycle_time", "wave_fft_res",
	/// "water_detail" and "use_hqsfx" from cfg (which throws for an unregistered one).
	static water_settings from_cfg();
	/// Throws error ("water: option <name> ...") for the first option out of range.
	void check() const;

	/// The FFT resolution R: wave_fft_res rounded up to a power of two.
	unsigned resolution() const;
	/// The clipmap's detail D: water_detail rounded up to a power of two.
	unsigned detail() const;
	/// The memory the phase tables of these settings take, in bytes.
	double table_bytes() const;
};

/// Memory for the phase tables (a few hundred MB at the default options): one region
/// reserved up front and handed out front to back to both building threads without a lock,
/// backed by huge pages where the system offers them, returned whole at the end. Allocating
/// the tables piece by piece instead costs tens of thousands of page faults and lets the
/// two threads queue for the process's memory map.
class table_arena
{
public:
	explicit table_arena(size_t bytes);
	~table_arena();
	table_arena(const table_arena&) = delete;
	table_arena& operator=(const table_arena&) = delete;

	/// A block of `bytes` aligned to 64, or null when the region is used up.
	void* allocate(size_t bytes);
	/// Gives a block back; its room is not reused (the region goes as a whole).
	void release(void* p, size_t bytes);
	bool owns(const void* p) const { return p >= base && p < base + size; }

private:
	void* region = nullptr;
	size_t region_size = 0;
	char* base = nullptr;
	size_t size = 0;
	std::atomic<size_t> used{0};
};

/// Allocates from an arena while it lasts, else (and without one) from the heap.
template <class T>
class table_allocator
{
public:
	using value_type = T;

	table_allocator() = default;
	explicit table_allocator(table_arena* a) : arena(a) {}
	template <class U>
	table_allocator(const table_allocator<U>& o) : arena(o.arena)
	{
	}

	T* allocate(size_t n)
	{
		if (arena)
			if (void* p = arena->allocate(n * sizeof(T)))
				return static_cast<T*>(p);
		return std::allocator<T>().allocate(n);
	}
	void deallocate(T* p, size_t n)
	{
		if (arena && arena->owns(p))
			arena->release(p, n * sizeof(T));
		else
			std::allocator<T>().deallocate(p, n);
	}
	/// Sizing a table leaves its new elements unset: every table is written in full right
	/// after it is sized, and setting them first would pass over all of them once more.
	template <class U>
	void construct(U*) noexcept
	{
		static_assert(std::is_trivially_copyable_v<U> && std::is_trivially_destructible_v<U>);
	}
	template <class U, class... A>
	void construct(U* p, A&&... args)
	{
		::new (static_cast<void*>(p)) U(std::forward<A>(args)...);
	}
	bool operator==(const table_allocator& o) const { return arena == o.arena; }
	/// Copies of a table live on the heap, so they may outlive the arena.
	table_allocator select_on_container_copy_construction() const { return table_allocator(); }

	table_arena* arena = nullptr;
};

template <class T>
using table_vector = std::vector<T, table_allocator<T>>;

class water_phases
{
public:
	/// One instant of the tide cycle: levels of R, R/2, ... 2 samples per side, finest first.
	struct wavetile_phase
	{
		struct mipmap_level
		{
			unsigned resolution = 0;  ///< n = 2^shift samples per side
			unsigned shift = 0;
			double spacing = 0;       ///< metres between undisplaced samples
			/// (displacement x, displacement y, height) in metres, index row * n + column;
			/// sample (c, j) rests at (c * spacing, j * spacing).
			table_vector<vector3t<float>> samples;
			table_vector<vector3t<float>> normals;
			table_vector<float> amount_of_foam;  ///< in [0, 1]
			/// Every normal component c as trunc(c * 127 + 128), three per sample.
			table_vector<uint8_t> normal_bytes;

			/// Level 0 from the generator's output, in its order; its tables come from the
			/// arena when one is given.
			mipmap_level(const std::vector<vector2t<float>>& displacements, const std::vector<float>& heights,
				     unsigned shift, double spacing, table_arena* arena = nullptr);
			/// A level from the next finer one's samples: each sample the mean of a 2 x 2 block.
			mipmap_level(const table_vector<vector3t<float>>& finer, unsigned shift, double spacing,
				     table_arena* arena = nullptr);

			/// Normals from the six triangles around each sample, and their bytes.
			void compute_normals();
			/// The sample at column c, row j, wrapping around the tile.
			const vector3t<float>& sample(int c, int j) const { return samples[index(c, j)]; }
			size_t index(int c, int j) const
			{
				const int m = int(resolution) - 1;  // n is a power of two
				return size_t(j & m) * resolution + size_t(c & m);
			}
			/// Bytes held by the four vectors.
			size_t bytes() const;
		};

		/// A sample of level 0 where the surface folds over, and the wave foam it makes there.
		struct fold
		{
			uint32_t c, j;
			float amount;
		};

		std::vector<mipmap_level> levels;
		/// The folds of level 0, found while the phase is built (its samples are at hand
		/// then, and the two building threads share the work), for the wave foam.
		std::vector<fold> folds;
		/// The 1 / sample spacing (per metre) the folds were found with; 0 before.
		float folds_scale = 0;
		/// The lowest and highest sample height of level 0 (metres); get_height's bilinear
		/// heights lie between them, up to float rounding.
		float min_height = 0, max_height = 0;
	};

	/// The settings must have passed check(). Builds the wave generator (drawing its random
	/// amplitudes from a generator started at `seed`: one seed, one sea) and the empty phases.
	explicit water_phases(const water_settings& s, std::uint32_t seed = 0);
	water_phases(const water_phases&) = delete;
	water_phases& operator=(const water_phases&) = delete;

	/// Computes every phase, the odd ones on the worker "waterwrk"; a failure of the
	/// worker comes back as error "thread aborted with error: ...".
	void compute_phases();
	/// Computes phases first, first + step, ... below the phase count with generator g.
	void construction_threaded(ocean_wave_generator<float>& g, unsigned first, unsigned step);
	/// Fills `phase` with the surface at time t (reduced into the tide cycle).
	void generate_wavetile(ocean_wave_generator<float>& g, double t, wavetile_phase& phase) const;
	/// The wave foam of every phase and level, where the choppy displacement folds the
	/// surface; joined seamlessly from the last phase to the first. Its jitter is drawn from
	/// the sea's seed: main thread, after compute_phases.
	void compute_amount_of_foam() { compute_amount_of_foam(phases, tile_length, seed); }
	/// The same over any set of computed phases of one tile of that side (metres).
	static void compute_amount_of_foam(std::vector<wavetile_phase>& phases, float tile_length,
					   std::uint32_t seed = 0);

	/// Makes the phase of time t current; true when that changed the current phase.
	bool select_phase(double t);
	/// The phase index of time t.
	unsigned phase_index(double t) const;
	/// Null until the first select_phase.
	const wavetile_phase* get_current_phase() const { return current; }

	/// The surface height (metres) at a horizontal position, from level 0 of the current
	/// phase: bilinear between the undisplaced samples, periodic over the tile.
	double get_height(const vector2t<double>& pos) const;
	/// The heights at the n positions (x[i], y[i]) as get_height gives them, rounded to
	/// float: the buoyancy loop asks for a block of voxels at once.
	void get_heights(const float* x, const float* y, float* h, size_t n) const;
	/// The normal of sample (c, j) of level 0 from height differences over two samples.
	vector3t<float> get_wave_normal_at(unsigned c, unsigned j) const;
	/// The sample normals interpolated at a position, z scaled by 1/f, normalised.
	vector3t<float> get_normal(const vector2t<double>& pos, double f) const;

	unsigned get_nr_of_phases() const { return nr_of_phases; }
	float get_tile_length() const { return tile_length; }
	double get_tidecycle_time() const { return tidecycle_time; }
	unsigned get_resolution() const { return resolution; }
	unsigned get_resolution_shift() const { return resolution_shift; }
	const std::vector<wavetile_phase>& get_phases() const { return phases; }
	const ocean_wave_generator<float>& get_generator() const { return generator; }
	/// Bytes held by all phase tables.
	size_t table_bytes() const;

private:
	class worker;
	/// The generator's output of one phase, kept from phase to phase of one thread.
	struct transform_output
	{
		std::vector<float> heights;
		std::vector<vector2t<float>> displacements;
	};

	void generate_wavetile(ocean_wave_generator<float>& g, double t, wavetile_phase& phase,
			       transform_output& out) const;

	/// Fills `out` with the samples of l (level 0, scale = 1 / its spacing) where the
	/// displaced grid folds over, in row order.
	static void find_folds(const wavetile_phase::mipmap_level& l, float scale, std::vector<wavetile_phase::fold>& out);
	/// Height of sample (c, j) of level 0 of the current phase, wrapping.
	float height_at(int c, int j) const { return current->levels[0].sample(c, j).z; }
	/// The tile coordinates of pos: sample (i, j) and the fractions towards the next ones.
	void grid_position(const vector2t<double>& pos, int& i, int& j, float& fx, float& fy) const;
	/// The current phase, checked.
	const wavetile_phase& current_phase() const;
	/// The arena that holds every table of these settings.
	static size_t arena_bytes(const water_settings& s);

	std::uint32_t seed;
	unsigned nr_of_phases;
	float tile_length;
	float tile_length_inv;
	/// A tile length that is a power of two reduces float positions into the tile exactly
	/// in float, so get_heights need not go through double.
	bool tile_length_pow2;
	double tidecycle_time;
	unsigned resolution;
	unsigned resolution_shift;
	std::unique_ptr<table_arena> arena;  ///< outlives the phases that use it
	std::vector<wavetile_phase> phases;  ///< sized once, never resized: the threads share it
	const wavetile_phase* current = nullptr;
	/// The current phase's level 0 heights in rows of R + 1, R + 1 rows: the first column
	/// and row repeated after the last (select_phase fills it).
	std::vector<float> cell_heights;
	ocean_wave_generator<float> generator;
};
