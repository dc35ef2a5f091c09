// Full-screen effects on the rendered 3D scene: bloom (a glow from blurred, down-scaled
// copies of the scene) or HDR (the bright-pass of a floating-point scene render, blurred and
// down-scaled the same way, over the scene). The effect comes from the configuration
// ("postprocessing": 1 bloom, 2 HDR, else none; "sfx_quality" above 0 runs the blur), read
// once when the instance is made. The arithmetic lives in the "postp_*" shaders of the data
// folder "shaders/".
//
// Per frame: render2texture(), draw the scene, process(). With no effect both do nothing and
// the scene goes straight to the window.
#pragma once

#include "foundation/singleton.h"
#include "render/shader.h"

#include <array>
#include <memory>

class framebufferobject;
class texture;

class postprocessor : public singleton<postprocessor>
{
public:
	/// Number of down-scaled levels: full, half, quarter and eighth window size.
	static constexpr unsigned nr_of_levels = 4;

	/// Loads the five shaders (also with no effect: they must exist) and, with an effect,
	/// makes the render targets at the window size. Needs the display's GL context and the
	/// registered options "postprocessing" and "sfx_quality".
	postprocessor();
	~postprocessor();
	postprocessor(const postprocessor&) = delete;
	postprocessor& operator=(const postprocessor&) = delete;

	/// With an effect: the following drawing goes into the scene texture (viewport saved
	/// and set to its size).
	void render2texture();
	/// With an effect: drawing goes to the window again (viewport restored) and the effect
	/// draws the result over the whole viewport. Must follow render2texture in the frame.
	void process();

	/// The effects; each draws its result over the window's viewport. After bloom texture
	/// unit 3 is active, after hdr unit 4.
	void bloom();
	void hdr();

	/// One quad over the whole viewport in immediate mode, texture coordinates 0 to 1.
	static void render_quad();
	/// Pushes and resets projection and model-view, so quads are in clip coordinates.
	static void do_2d();
	/// Flushes and pops model-view and projection; the projection matrix stays selected.
	static void undo_2d();

	/// The render targets (null while no effect is enabled), for inspection.
	const texture* get_scene_tex() const { return scene_tex.get(); }
	const texture* get_pass_tex(unsigned level) const { return pass_tex[level].get(); }

	// Fixed by the last constructed instance; false at start.
	static bool bloom_enabled;
	static bool hdr_enabled;
	static bool use_hqsfx;

private:
	/// Down-sampling: each listed level drawn straight from the source with linear filtering.
	void downsample(const texture& source, unsigned first_level);
	/// The separable three-tap blur of every level, x then y, ending in pass_tex.
	void blur();
	/// The four levels on units 0 to 3 of the composition setup in use.
	void bind_levels(const glsl_shader_setup& setup);

	glsl_shader_setup filter;
	glsl_shader_setup combine;
	glsl_shader_setup combine2;
	glsl_shader_setup highpass;
	// Textures are declared before their render targets, so the targets go first.
	std::array<std::unique_ptr<texture>, nr_of_levels> pass_tex;
	std::array<std::unique_ptr<texture>, nr_of_levels> blur_tex;
	std::unique_ptr<texture> scene_tex;
	std::array<std::unique_ptr<framebufferobject>, nr_of_levels> pass_fbo;
	std::array<std::unique_ptr<framebufferobject>, nr_of_levels> blur_fbo;
	std::unique_ptr<framebufferobject> scene_fbo;
};
