// The coastlines of the whole playing area for the sea chart, traced from a two-colour map
// picture (sea or land per pixel), smoothed with a B-spline and cut into a grid of square
// coast segments. Land is drawn with the chart texture "atlanticmap.jpg": whole-land segments
// as one square, mixed segments as triangulated land polygons built on their first draw.
//
// The surprise: the constructor returns while the worker thread "coastmap" still traces the
// coasts. Until finish_construction() has joined it, the worker alone owns the pixel grid and
// the segments; nothing but the cities, the props and the texture may be touched meanwhile.
//
// Tracing a large map takes seconds, and every user interface makes a coast map of the same
// file; so the traced result (pixel grid, segments, coastline count: nothing of GL) is kept
// once per process for each file and shared, read-only, by every coast map of the same file
// contents. Only the first map of a file starts a worker; the others wait for its result in
// finish_construction(). The texture, the props and the cities stay each map's own. The
// tracing steps below, called on a map that shares its result, change a private copy.
//
// Frames: world metres, x east, y north. Pixel (i, j) covers [i, i+1] x [j, j+1] in pixel
// units with row 0 at the south edge; corner (x, y) lies at realoffset + (x, y) * metres per
// pixel. Inside a segment, positions run 0..65535 along each side from its south-west corner.
#pragma once

#include "foundation/thread.h"
#include "math/vector2.h"

#include <atomic>
#include <cstdint>
#include <future>
#include <list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class coastmap;
class model;
class texture;

/// One square of the coast grid: sea, land, or mixed with the coastline pieces inside it.
struct coastsegment
{
	/// One piece of a coastline inside the segment, land on its left.
	struct segcl
	{
		int global_clnr = 0;	///< number of its coastline; -1 once a join consumed it
		std::vector<vector2t<unsigned short>> points;	///< segment units, no two equal in a row
		int beginpos = -1;	///< border position of the first point, -1 if inside
		int endpos = -1;	///< border position of the last point, -1 if inside
		int next = -1;		///< piece continuing the land boundary along the border
		bool cyclic = false;	///< a whole loop inside this segment (next is itself)

		/// Appends p unless it equals the last point.
		void push_back_point(const vector2t<unsigned short>& p);
		/// Writes the piece to standard output (a developer aid).
		void print() const;
	};

	/// One triangulated land polygon, metres from the segment's south-west corner.
	struct cacheentry
	{
		std::vector<vector2t<double>> points;
		std::vector<unsigned> indices;	///< three per triangle

		/// Appends p unless it lies less than 1 m from the last point.
		void push_back_point(const vector2t<double>& p);
	};

	enum : unsigned
	{
		sea = 0,
		land = 1,
		mixed = 2
	};

	unsigned type = sea;
	std::vector<segcl> segcls;
	// The land polygons are GL-free and the same for every map sharing the segment: filled by
	// the first draw of any of them (draws of shared segments take a lock for it).
	mutable int pointcache_detail = 0;
	mutable std::vector<cacheentry> pointcache;	///< filled by the first draw

	/// Keeps a copy of cl if it has at least two points.
	void push_back_segcl(const segcl& cl);
	/// Links piece i to the piece whose begin comes first counter-clockwise along the border
	/// from its end (cyclic pieces keep their own index).
	void compute_successor_for_cl(unsigned i);

	/// Draws the segment with cm's texture in metres from its south-west corner; the texture
	/// is bound.
	void draw_as_map(const coastmap& cm, int x, int y, int detail) const;
	/// Builds the land polygons of a mixed segment once.
	void generate_point_cache(const coastmap& cm, int x, int y, int detail) const;
};

class coastmap
{
public:
	/// A model placed on the map; the model itself belongs to the global model cache, which
	/// holds one reference per prop.
	struct prop
	{
		std::string modelname;	///< relative to the data directory, ending in ".xml"
		vector2t<double> pos;	///< metres
		double angle = 0;	///< degrees
		model* mdl = nullptr;	///< the cached model (none without graphics)
	};

	/// Reads the description file and its picture, loads the chart texture and the props'
	/// models, and starts the worker. Throws on a bad file before the worker starts.
	explicit coastmap(const std::string& filename);

	/// The same without GL: no texture, no prop models, no loading-screen lines. For the
	/// tools, the tests and the benchmark; such a map is never drawn.
	struct without_graphics_t
	{
	};
	static constexpr without_graphics_t without_graphics{};
	coastmap(const std::string& filename, without_graphics_t);

	/// Releases the props' models, waits for a still running worker (its failure is logged,
	/// not thrown; the maps sharing its result then fail in finish_construction) and frees
	/// the texture.
	~coastmap();
	coastmap(const coastmap&) = delete;
	coastmap& operator=(const coastmap&) = delete;

	/// Waits for the worker (or for the map whose worker traces the same file) and adds
	/// "coastmap created" to the loading screen. A failure of the worker is thrown as error
	/// "thread aborted with error: ..."; the map must then not be drawn. Call once before
	/// drawing.
	void finish_construction();

	/// The worker's whole job: traces, smooths and stores every coastline, then classifies
	/// and links the segments.
	void construction_threaded();

	/// Forgets the tracings kept for later maps (maps built already keep theirs): the next
	/// map of each file traces again. For the benchmark that times the tracing.
	static void forget_shared_tracings();

	/// Whether this map takes its grid from another map's tracing of the same file (not from
	/// its own worker, nor a copy it has changed since).
	bool shares_tracing() const { return awaited.valid(); }

	// ---- drawing (main thread, after finish_construction)

	/// Draws land under a chart centred on pos (metres) at zoom screen pixels per metre on
	/// the virtual 1024 x 768 screen; the caller has set up that transformation, mirrored or
	/// not. Binds the chart texture and leaves the built-in texture setup in use; face
	/// culling is off while it draws.
	void draw_as_map(const vector2t<double>& pos, double zoom, int detail = 0) const;
	/// Draws the props within max_view_dist of viewpos, relative to viewpos.
	void render(const vector2t<double>& viewpos, double max_view_dist, bool mirrored, int detail,
		    bool withterrain) const;

	vector2t<double> segcoord_to_real(int x, int y, const vector2t<unsigned short>& p) const;
	vector2t<float> segcoord_to_texc(int x, int y) const;

	// ---- the named places and models of the map

	std::list<std::pair<vector2t<double>, std::string>> cities;
	const std::list<prop>& get_props() const { return props; }

	// ---- the grid, read by the tests and the benchmark after the construction

	int get_mapw() const { return mapw; }
	int get_maph() const { return maph; }
	unsigned get_pixels_per_seg() const { return pixels_per_seg; }
	unsigned get_segsx() const { return segsx; }
	unsigned get_segsy() const { return segsy; }
	double get_realwidth() const { return realwidth; }
	double get_segw_real() const { return segw_real; }
	const vector2t<double>& get_realoffset() const { return realoffset; }
	int get_nr_of_coastlines() const { return grid->global_clnr; }
	/// The pixel byte (x, y), row 0 south: 0 sea, 1 land, 2 water of a lake (drawn as land,
	/// like the land around it), bit 7 the trace flag.
	uint8_t pixel(int x, int y) const { return grid->themap[size_t(y) * size_t(mapw) + size_t(x)]; }
	const coastsegment& segment(unsigned x, unsigned y) const { return grid->segments[x + y * segsx]; }
	const texture* get_texture() const { return atlanticmap.get(); }

	// ---- the tracing and the segmentation (worker thread)

	/// Pixel byte with x and y clamped into the picture: outside pixels repeat the edge.
	uint8_t& mapf(int x, int y);
	/// Traces, smooths and stores the coastline through corner (x, y).
	void process_coastline(int x, int y);
	/// Walks back to where the coastline through (x, y) is traced from; true for a loop.
	bool find_begin_of_coastline(int& x, int& y);
	/// Traces the coastline into pixel corners; true when it is to be stored (open, or a
	/// loop around land).
	bool find_coastline(int x, int y, std::vector<vector2t<int>>& points, bool& cyclic);
	/// Marks the water inside a lake shore (as find_coastline traced it) as lake water, so
	/// that a segment lying wholly in the lake counts as land like the rest of the lake.
	void fill_lake(const std::vector<vector2t<int>>& shore);
	/// Cuts one smoothed coastline (coastline units) into pieces per segment.
	void divide_and_distribute_cl(const std::vector<vector2t<int>>& points, bool cyclic);
	/// Classifies segment (x, y), joins its pieces and links their successors.
	void process_segment(int x, int y);
	/// The segment holding p (coastline units) when the line goes on towards next: on a
	/// grid line, the one on the left of the direction.
	vector2t<int> compute_segment(const vector2t<int>& p, const vector2t<int>& next) const;
	/// Position of p along the segment border counter-clockwise from the south-west corner
	/// (0..262139), -1 if p is not on the border.
	int borderpos(const vector2t<unsigned short>& p) const;
	/// Octant of d clockwise from north (0 north, 2 east, 4 south, 6 west), 8 for zero.
	static unsigned quadrant(const vector2t<int>& d);

	/// Corner offsets of the four pixels around a corner: lower-left, lower-right,
	/// upper-right, upper-left; and the walking steps south, east, north, west.
	static const int dmx[4], dmy[4], dx[4], dy[4];

private:
	/// Runs the construction exactly once. An abort asked for before that has run (the
	/// owner joining early) is ignored: the job always completes, then the worker ends itself.
	class worker : public thread
	{
	public:
		explicit worker(coastmap& cm_) : thread("coastmap"), cm(cm_) {}
		void request_abort() override;

	protected:
		void loop() override;

	private:
		coastmap& cm;
		std::atomic<bool> done{false};
	};

	/// What the tracing makes of a map file; shared read-only once the worker has finished.
	struct traced
	{
		std::vector<uint8_t> themap;
		std::vector<coastsegment> segments;
		int global_clnr = 0;
	};
	/// One map file's tracing, kept for the process (coastmap.cpp).
	struct shared_tracing;

	void read(const std::string& filename, bool with_graphics);
	/// Takes the tracing of an earlier map of the file with the same contents (description
	/// and picture), if there is one, and its picture size; false if there is none.
	bool find_shared_tracing(const std::string& filename, const std::string& contents);
	/// Makes this map's worker the one whose result the later maps of the file share.
	void offer_tracing(const std::string& filename, std::string contents);
	/// Sets the grid's size in segments from the map's width and the picture's size.
	void compute_segment_grid(const std::string& filename);
	/// The grid this map may change: on a shared result, a private copy made first.
	traced& writable();
	/// Gives the worker's result (or failure) to the maps waiting for it.
	void publish_tracing(std::exception_ptr failure);
	/// Gives back the props' model references (once).
	void release_props();
	/// The land-pattern code (0..15) of corner (x, y).
	unsigned pattern(int x, int y);
	/// Sets the trace flag on the land pixels around corner (x, y).
	void flag_corner(int x, int y);

	static constexpr uint8_t lake_water = 2;

	unsigned pixels_per_seg = 1;
	int mapw = 0, maph = 0;
	unsigned segsx = 0, segsy = 0;
	double realwidth = 0;
	double segw_real = 0;
	vector2t<double> realoffset;
	/// This map's own grid from the start; another map's from finish_construction on.
	std::shared_ptr<const traced> grid;
	std::shared_ptr<traced> own_grid;	///< the same grid while no other map shares it
	/// Another map's tracing of the same file, until finish_construction takes its result.
	std::shared_future<std::shared_ptr<const traced>> awaited;
	/// Set when this map's worker traces for the maps of the same file that come later.
	std::shared_ptr<shared_tracing> publishing;
	std::list<prop> props;
	bool props_referenced = false;
	bool with_graphics = true;
	std::unique_ptr<texture> atlanticmap;
	thread::auto_ptr<worker> myworker;
};
