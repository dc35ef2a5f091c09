// The screen the program shows between start-up and shutdown until the main menu exists: the
// title picture over the whole 2D screen with the program version at the lower left.
#pragma once

#include <string>

class font;

/// Runs until Escape is pressed or the window system asks the program to quit; both return
/// normally, so that the caller shuts down in order. The console key toggles the log console
/// and the screenshot key saves the frame into the screenshot folder.
void run_title_screen(const std::string& version, const font& label_font);
