/*
 * Checks the messages built by error and its subclasses: every what() starts with one fixed
 * prefix, each subclass adds its own fixed wording around its arguments, and the text reads the
 * same whichever base it is caught through. sdl_error also records the SDL error text that is
 * current when it is constructed.
 */
#include "foundation/error.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <functional>
#include <string>

namespace {

struct message_case
{
	const char* name;
	std::function<void()> raise;
	std::string expected;
};

TEST(error, messages_carry_the_prefix_once)
{
	// Each case throws from a lambda so one loop can check every type; catching by const error&
	// also shows that each type derives from error.
	const message_case cases[] = {
		{"error", [] { throw error("disk full"); }, "Ovix error: disk full"},
		{"empty error", [] { throw error(""); }, "Ovix error: "},
		{"file_read_error", [] { throw file_read_error("maps/x.xml"); },
		 "Ovix error: failed to load: maps/x.xml"},
		{"xml_error", [] { throw xml_error("bad root", "a.xml"); },
		 "Ovix error: xml error: bad root, file: a.xml"},
		{"xml_elem_error", [] { throw xml_elem_error("hull", "b.xml"); },
		 "Ovix error: xml error: failed to get element hull, file: b.xml"},
		// A text holding another complete message keeps that message's own prefix.
		{"nested", [] { throw error("thread aborted with error: " + std::string(error("x").what())); },
		 "Ovix error: thread aborted with error: Ovix error: x"},
	};
	for (const message_case& c : cases) {
		try {
			c.raise();
			ADD_FAILURE() << c.name << " threw nothing";
		} catch (const error& e) {
			EXPECT_EQ(c.expected, e.what()) << c.name;
		}
	}
}

TEST(error, xml_elem_error_reads_the_same_through_every_base)
{
	const std::string expected = "Ovix error: xml error: failed to get element hull, file: b.xml";
	try {
		throw xml_elem_error("hull", "b.xml");
	} catch (const xml_error& e) {
		EXPECT_EQ(expected, e.what());
	}
	try {
		throw xml_elem_error("hull", "b.xml");
	} catch (const error& e) {
		EXPECT_EQ(expected, e.what());
	}
	try {
		throw xml_elem_error("hull", "b.xml");
	} catch (const std::exception& e) {
		EXPECT_EQ(expected, e.what());
	}
}

TEST(error, sdl_error_keeps_the_sdl_text_of_its_construction)
{
	SDL_SetError("device gone");
	const sdl_error e("mutex lock failed");
	// Setting a new SDL error afterwards must not change the stored message, so the SDL text is
	// captured at construction.
	SDL_SetError("a later failure");
	EXPECT_EQ(std::string("Ovix error: SDL error: mutex lock failed, SDL: device gone"), e.what());

	SDL_ClearError();
	// With the SDL error cleared, the SDL part is empty but its separator stays.
	EXPECT_EQ(std::string("Ovix error: SDL error: open, SDL: "), sdl_error("open").what());
}

TEST(error, copies_keep_the_message)
{
	const file_read_error original("x.png");
	// Copying into the base by value slices off the subclass, yet what() must still give the full
	// message.
	const error copy = original;
	EXPECT_STREQ(original.what(), copy.what());
}

} // namespace
