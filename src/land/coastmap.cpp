// The coast map's description, picture and worker. The tracing is in coast_trace.cpp, the
// cutting into segments in coast_segments.cpp and the drawing in coast_draw.cpp.
#include "land/coastmap.h"

#include "foundation/datadirs.h"
#include "foundation/error.h"
#include "foundation/log.h"
#include "foundation/xml.h"
#include "render/sdl_image.h"
#include "render/texture.h"
#include "resources/global_data.h"
#include "resources/model.h"
#include "resources/resource_utils.h"

#include <cmath>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>

namespace {

/// A coast segment is the smallest power-of-two square of pixels that spans at least this.
constexpr double min_segment_width_m = 60000.0;

/// The bytes of a file, empty if it can't be read (the reader proper reports that).
std::string file_contents(const std::string& path)
{
	std::ifstream in(path, std::ios::binary);
	std::ostringstream text;
	text << in.rdbuf();
	return text.str();
}

}

/// The tracing of one map file, kept by the process for the later maps of the same file.
struct coastmap::shared_tracing
{
	std::string contents;	///< the description's and the picture's bytes it was traced from
	int mapw = 0, maph = 0;
	std::promise<std::shared_ptr<const traced>> promise;	///< kept by the tracing map's worker
	std::shared_future<std::shared_ptr<const traced>> result = promise.get_future().share();

	/// The process's tracings by the description's path; a new tracing of a path (its files
	/// changed) replaces the old one. Guarded by the mutex.
	static std::map<std::string, std::shared_ptr<shared_tracing>>& all()
	{
		static std::map<std::string, std::shared_ptr<shared_tracing>> tracings;
		return tracings;
	}
	static std::mutex mutex;
};

std::mutex coastmap::shared_tracing::mutex;

coastmap::coastmap(const std::string& filename)
{
	// The texture is made here, on the thread that owns the GL context, before the worker.
	atlanticmap = std::make_unique<texture>(get_texture_dir() + "atlanticmap.jpg", texture::LINEAR, texture::CLAMP,
						false, 1.0f, false, GL_TEXTURE_2D);
	try {
		read(filename, true);
	} catch (...) {
		release_props();
		throw;
	}
}

coastmap::coastmap(const std::string& filename, without_graphics_t)
{
	read(filename, false);
}

void coastmap::release_props()
{
	if (!props_referenced)
		return;
	props_referenced = false;
	auto& cache = global_data::instance().get_modelcache();
	for (const prop& p : props)
		if (cache.count(p.modelname) != 0)
			cache.unref(p.modelname);
}

void coastmap::read(const std::string& filename, bool graphics)
{
	with_graphics = graphics;

	xml_doc doc(filename);
	doc.load();
	xml_elem root = doc.child("ovix-map");
	xml_elem topology = root.child("topology");
	realwidth = topology.attrf("realwidth");
	realoffset.x = topology.attrf("realoffsetx");
	realoffset.y = topology.attrf("realoffsety");
	// Without a width the segment size is meaningless: the grid would be empty or vast.
	if (!(realwidth > 0.0) || !std::isfinite(realwidth))
		throw error("coastmap: realwidth must be a positive number of metres, in " + filename);

	if (root.has_child("cities"))
		for (auto it = root.child("cities").iterate("city"); !it.end(); it.next()) {
			xml_elem city = it.elem();
			const std::string name = city.attr("name");
			// The coordinate's own message names the text, not the file: add the file.
			auto position = [&](double (*transform)(const std::string&), const char* attr) {
				try {
					return transform(city.attr(attr));
				} catch (const error& e) {
					const std::string what = e.what();
					throw error("coastmap: city " + name + ": " + what.substr(what.find(": ") + 2) + ", in "
						    + filename);
				}
			};
			const double y = position(transform_nautic_posy_to_real, "posy");
			const double x = position(transform_nautic_posx_to_real, "posx");
			cities.emplace_back(vector2t<double>(x, y), name);
		}

	if (root.has_child("props"))
		for (auto it = root.child("props").iterate("prop"); !it.end(); it.next()) {
			xml_elem e = it.elem();
			const std::string model_object = e.attr("model");
			prop p;
			p.modelname = data_file_handler::instance().get_rel_path(model_object) + model_object + ".xml";
			p.angle = e.attrf("angle");
			p.pos.y = e.attrf("posy");
			p.pos.x = e.attrf("posx");
			if (with_graphics) {
				p.mdl = global_data::instance().get_modelcache().ref(p.modelname);
				props_referenced = true;
				props.push_back(p);
				p.mdl->register_layout(model::default_layout);
				p.mdl->set_layout(model::default_layout);
			} else {
				props.push_back(p);
			}
		}

	const std::string picture_file = get_data_dir() + "maps/" + topology.attr("image");
	std::string contents = file_contents(filename);
	contents += '\0' + picture_file + '\0' + file_contents(picture_file);
	if (find_shared_tracing(filename, contents)) {
		compute_segment_grid(filename);
		if (with_graphics)
			add_loading_screen("image transformed");
		return;
	}

	sdl_image picture(picture_file);
	SDL_Surface* surf = picture.get_SDL_Surface();
	mapw = surf->w;
	maph = surf->h;
	compute_segment_grid(filename);

	own_grid = std::make_shared<traced>();
	grid = own_grid;
	std::vector<uint8_t>& themap = own_grid->themap;
	themap.assign(size_t(mapw) * size_t(maph), 0);
	{
		surface_lock lock(surf);
		if (surf->format->BytesPerPixel != 1 || !surf->format->palette || surf->format->palette->ncolors != 2)
			throw error("coastmap: image is no black/white 1bpp paletted image, in " + filename);
		const auto* pixels = static_cast<const uint8_t*>(surf->pixels);
		for (int r = 0; r < maph; ++r) {
			const uint8_t* row = pixels + size_t(r) * surf->pitch;
			uint8_t* dest = &themap[size_t(maph - 1 - r) * size_t(mapw)];
			for (int c = 0; c < mapw; ++c)
				dest[c] = row[c] != 0 ? 1 : 0;
		}
	}
	if (with_graphics)
		add_loading_screen("image transformed");

	offer_tracing(filename, std::move(contents));
	try {
		myworker.reset(new worker(*this));
		myworker->start();
	} catch (...) {
		// Without a worker nobody would give the later maps of the file their result.
		publish_tracing(std::current_exception());
		throw;
	}
}

bool coastmap::find_shared_tracing(const std::string& filename, const std::string& contents)
{
	std::lock_guard<std::mutex> lock(shared_tracing::mutex);
	const auto it = shared_tracing::all().find(filename);
	if (it == shared_tracing::all().end() || it->second->contents != contents)
		return false;
	mapw = it->second->mapw;
	maph = it->second->maph;
	awaited = it->second->result;
	return true;
}

void coastmap::offer_tracing(const std::string& filename, std::string contents)
{
	publishing = std::make_shared<shared_tracing>();
	publishing->contents = std::move(contents);
	publishing->mapw = mapw;
	publishing->maph = maph;
	std::lock_guard<std::mutex> lock(shared_tracing::mutex);
	shared_tracing::all()[filename] = publishing;
}

void coastmap::publish_tracing(std::exception_ptr failure)
{
	if (!publishing)
		return;
	if (failure) {
		// A later map of the file traces again rather than inheriting the failure.
		{
			std::lock_guard<std::mutex> lock(shared_tracing::mutex);
			for (auto it = shared_tracing::all().begin(); it != shared_tracing::all().end(); ++it)
				if (it->second == publishing) {
					shared_tracing::all().erase(it);
					break;
				}
		}
		publishing->promise.set_exception(failure);
	} else {
		publishing->promise.set_value(grid);
		// From now on the grid is shared: a change by this map goes to a copy of its own.
		own_grid.reset();
	}
	publishing.reset();
}

void coastmap::forget_shared_tracings()
{
	std::lock_guard<std::mutex> lock(shared_tracing::mutex);
	shared_tracing::all().clear();
}

coastmap::traced& coastmap::writable()
{
	if (!own_grid) {
		if (!grid)
			grid = awaited.get();
		own_grid = std::make_shared<traced>(*grid);
		grid = own_grid;
		awaited = {};
	}
	return *own_grid;
}

void coastmap::compute_segment_grid(const std::string& filename)
{
	const double pixelw = realwidth / mapw;
	const double n = std::ceil(min_segment_width_m / pixelw);
	if (n <= 1.0) {
		pixels_per_seg = 1;
		segsx = unsigned(mapw);
		segsy = unsigned(maph);
		segw_real = pixelw;
	} else {
		pixels_per_seg = 2;
		while (pixels_per_seg < n && pixels_per_seg < (1u << 30))
			pixels_per_seg *= 2;
		segsx = unsigned(mapw) / pixels_per_seg;
		segsy = unsigned(maph) / pixels_per_seg;
		segw_real = pixels_per_seg * pixelw;
		if (segsx * pixels_per_seg != unsigned(mapw) || segsy * pixels_per_seg != unsigned(maph))
			throw error("coastmap: map size must be integer multiple of segment size, in" + filename);
	}
}

coastmap::~coastmap()
{
	release_props();
	// A worker still running is waited for; its failure can't leave a destructor.
	try {
		myworker.reset();
	} catch (const std::exception& e) {
		log::instance().append(log::level_error, std::string("coastmap: ") + e.what());
	}
}

void coastmap::finish_construction()
{
	myworker.reset();
	if (!grid) {
		// Another map's worker traces this file: its failure is this map's failure.
		try {
			grid = awaited.get();
		} catch (const std::exception& e) {
			throw error(std::string("thread aborted with error: ") + e.what());
		}
	}
	if (with_graphics)
		add_loading_screen("coastmap created");
}

void coastmap::worker::loop()
{
	// A failure leaves loop() and ends the thread without the abort.
	try {
		cm.construction_threaded();
	} catch (...) {
		cm.publish_tracing(std::current_exception());
		throw;
	}
	cm.publish_tracing(nullptr);
	done = true;
	thread::request_abort();
}

void coastmap::worker::request_abort()
{
	if (done)
		thread::request_abort();
}

void coastmap::render(const vector2t<double>& viewpos, double max_view_dist, bool mirrored, int /*detail*/,
		      bool /*withterrain*/) const
{
	for (const prop& p : props) {
		model* m = p.mdl;
		if (!m || p.pos.square_distance(viewpos) >= max_view_dist * max_view_dist)
			continue;
		glPushMatrix();
		glTranslatef(float(p.pos.x - viewpos.x), float(p.pos.y - viewpos.y), 0.0f);
		glRotatef(float(-p.angle), 0, 0, 1);
		if (mirrored)
			m->display_mirror_clip();
		else
			m->display();
		glPopMatrix();
	}
}
