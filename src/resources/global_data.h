// The resources every screen shares: the caches of models, images, textures and fonts (each
// loaded once by file name and counted), the five global fonts, and the loading screen that
// shows the start-up's progress, one line per finished step with the milliseconds it took.
//
// Everything here runs on the main thread, the one that owns the OpenGL context. The global
// fonts point into the font cache: they are null before init_global_data and again once the
// global data is deleted.
#pragma once

#include "foundation/objcache.h"
#include "foundation/singleton.h"

#include <list>
#include <string>

class font;
class image;
class model;
class texture;

class global_data : public singleton<global_data>
{
public:
	/// The four caches with their base directories below the data directory.
	global_data();
	/// Deletes every cached object whatever its count (fonts, textures, images, models, in
	/// that order) and resets the global fonts and the loading screen's font flag.
	~global_data();
	global_data(const global_data&) = delete;
	global_data& operator=(const global_data&) = delete;

	/// Models by file name relative to the data directory.
	objcachet<model>& get_modelcache() { return modelcache; }
	/// Pictures of "images/".
	objcachet<image>& get_imagecache() { return imagecache; }
	/// Textures of "textures/", loaded with the texture's default filtering and wrapping.
	objcachet<texture>& get_texturecache() { return texturecache; }
	/// Fonts of "fonts/" by base name (no extension), letter spacing 1.
	objcachet<font>& get_fontcache() { return fontcache; }

private:
	// Destroyed in reverse order: fonts first, models last.
	objcachet<model> modelcache;
	objcachet<image> imagecache;
	objcachet<texture> texturecache;
	objcachet<font> fontcache;
};

// ---- the global fonts (owned by the font cache)

extern font* font_arial;         ///< loading screen, credits, menus, cabin, console
extern font* font_jphsl;         ///< handwriting of the logbook and pay-book pages
extern font* font_vtremington10; ///< small typewriter
extern font* font_vtremington12; ///< typewriter of the map, lists, stations and info panel
extern font* font_typenr16;      ///< menus

/// Loads the five global fonts through the font cache (the loading screen can draw from the
/// first one on), then adds the loading line "fonts loaded". A font that cannot be read
/// fails with its error; the fonts loaded before stay cached.
void init_global_data();
/// Nothing to do: the resources go with the global data.
void deinit_global_data();

// ---- the loading screen

/// False until font_arial is loaded; before that the loading screen only records lines.
extern bool loading_screen_usable;
/// The loading screen's lines in order.
extern std::list<std::string> loading_screen_messages;

/// Starts a new loading screen: its only line is "Loading...", the timer starts now. Needs
/// the system.
void reset_loading_screen();
/// Appends text + " (" + milliseconds since the previous line + "ms)" and redraws at once.
void add_loading_screen(const std::string& text);
/// Draws the entry picture with the lines over it and swaps the buffers; does nothing while
/// the loading screen is not usable. A missing "entryscreen.png" fails with the image's error.
void display_loading_screen();
/// The text of one loading line: text + " (" + ms + "ms)".
std::string loading_screen_line(const std::string& text, unsigned ms);
