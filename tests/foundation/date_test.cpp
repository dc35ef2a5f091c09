/*
 * Checks date: conversion between calendar fields and a count of seconds, the leap-year rules,
 * comparisons by whole days, the slash-separated text form, and saving and loading through an XML
 * element. The count starts at 1939-01-01 00:00:00. The tests pin down its boundaries, the errors
 * for out-of-range text and XML attributes, and that a failed load leaves the date unchanged.
 */
#include "foundation/date.h"

#include "foundation/error.h"
#include "foundation/xml.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr unsigned day_s = 86400;

struct linear_case
{
	unsigned y, mo, d, h, mi, s;
	unsigned linear;
};

TEST(date, fields_and_seconds_convert_both_ways)
{
	// Counts are seconds since 1939-01-01 00:00:00; for example 1940-03-01 comes after the 365
	// days of 1939 plus 31 + 29 days of leap 1940, 425 days.
	const linear_case cases[] = {
		{1939, 1, 1, 0, 0, 0, 0},
		{1939, 12, 31, 23, 59, 59, 365 * day_s - 1},
		{1940, 1, 1, 0, 0, 0, 365 * day_s},
		{1940, 2, 29, 0, 0, 0, 424 * day_s},
		{1940, 3, 1, 0, 0, 0, 425 * day_s},
		{1941, 12, 11, 0, 0, 0, 1075 * day_s},
		{1944, 2, 29, 12, 0, 0, (365 + 366 + 365 + 365 + 365 + 31 + 28) * day_s + 12 * 3600},
		{1945, 5, 8, 12, 30, 15, 2319 * day_s + 12 * 3600 + 30 * 60 + 15},
		{2000, 2, 29, 0, 0, 0, 22339 * day_s},
		// the last second the count can hold
		{2075, 2, 6, 6, 28, 15, 4294967295u},
	};
	for (const linear_case& c : cases) {
		const date from_fields(c.y, c.mo, c.d, c.h, c.mi, c.s);
		EXPECT_EQ(c.linear, from_fields.get_linear_time()) << c.y << '-' << c.mo << '-' << c.d;
		const date from_seconds(c.linear);
		EXPECT_EQ(c.y, from_seconds.get_year()) << c.linear;
		EXPECT_EQ(c.mo, from_seconds.get_month()) << c.linear;
		EXPECT_EQ(c.d, from_seconds.get_day()) << c.linear;
		EXPECT_EQ(c.h, from_seconds.get_hour()) << c.linear;
		EXPECT_EQ(c.mi, from_seconds.get_minute()) << c.linear;
		EXPECT_EQ(c.s, from_seconds.get_second()) << c.linear;
	}
}

TEST(date, every_day_of_the_war_years_round_trips)
{
	// Each step is one day plus 3601 seconds, which shifts the time of day by an hour and a
	// second, so the walk over eight years covers many hours, minutes and seconds, not only
	// midnight.
	for (unsigned t = 0; t < 8 * 366 * day_s; t += day_s + 3601) {
		const date a(t);
		const date b(a.get_year(), a.get_month(), a.get_day(), a.get_hour(), a.get_minute(),
		             a.get_second());
		ASSERT_EQ(t, b.get_linear_time());
		// The decoded day must also never exceed the length of its month.
		ASSERT_LE(a.get_day(), date::length_of_month(a.get_year(), a.get_month()));
	}
}

TEST(date, leap_years_follow_the_gregorian_rule)
{
	// 1900 is divisible by 100 but not by 400, so it is not a leap year; 2000 is divisible by 400,
	// so it is.
	EXPECT_EQ(365u, date::length_of_year(1900));
	EXPECT_EQ(366u, date::length_of_year(2000));
	EXPECT_EQ(366u, date::length_of_year(1940));
	EXPECT_EQ(365u, date::length_of_year(1941));
	EXPECT_EQ(29u, date::length_of_month(1944, 2));
	EXPECT_EQ(28u, date::length_of_month(1943, 2));
	EXPECT_EQ(30u, date::length_of_month(1943, 4));
	EXPECT_EQ(31u, date::length_of_month(1943, 12));
	EXPECT_EQ(30u, date::length_of_month(1943, 13));
}

TEST(date, a_year_before_1939_counts_as_1939)
{
	// A year before the epoch is counted as 1939, so 1938-05-17 gives the same count as
	// 1939-05-17.
	EXPECT_EQ(date(1939, 5, 17).get_linear_time(), date(1938, 5, 17).get_linear_time());
}

TEST(date, comparisons_look_at_whole_days)
{
	const date morning(1941, 3, 5, 0, 0, 0);
	const date night(1941, 3, 5, 23, 59, 59);
	const date next(1941, 3, 6, 0, 0, 0);
	// Equality and ordering ignore the time of day: the first and last second of 5 March compare
	// equal, and neither is less than the other.
	EXPECT_TRUE(morning == night);
	EXPECT_FALSE(morning < night);
	EXPECT_FALSE(night < morning);
	EXPECT_TRUE(morning <= night && morning >= night);
	EXPECT_TRUE(night < next);
	EXPECT_TRUE(next > night);
}

TEST(date, text_form_is_blank_padded_and_reads_back)
{
	EXPECT_EQ("1941/12/11", date(1941, 12, 11).to_str());
	const date d(1939, 9, 1, 13, 0, 0);
	// Month and day are right-aligned in two-character fields padded with blanks, and the text
	// holds no time, so reading it back gives midnight of the same day.
	EXPECT_EQ("1939/ 9/ 1", d.to_str());
	const date back(d.to_str());
	EXPECT_TRUE(back == d);
	EXPECT_EQ(0u, back.get_hour());
	// A trailing /5 does not change the result, and zero-padded fields read the same as
	// blank-padded ones.
	EXPECT_EQ(date(1941, 12, 11).get_linear_time(), date(std::string("1941/12/11/5")).get_linear_time());
	EXPECT_EQ(date(1944, 2, 29).get_linear_time(), date(std::string("1944/02/29")).get_linear_time());
}

struct bad_text_case
{
	const char* text;
	const char* message;
};

TEST(date, impossible_texts_are_refused)
{
	// When a separator is missing the message names it; otherwise it quotes the text and names the
	// field out of range. 1941/2/29 fails because 1941 is not a leap year.
	const bad_text_case cases[] = {
		{"1941", "Ovix error: error in parsing date string, missed / for months"},
		{"1941/12", "Ovix error: error in parsing date string, missed / for days"},
		{"1941/13/1", "Ovix error: error in parsing date string \"1941/13/1\", month out of valid range"},
		{"1941/0/1", "Ovix error: error in parsing date string \"1941/0/1\", month out of valid range"},
		{"1941//1", "Ovix error: error in parsing date string \"1941//1\", month out of valid range"},
		{"1941/4/31", "Ovix error: error in parsing date string \"1941/4/31\", day out of valid range"},
		{"1941/2/29", "Ovix error: error in parsing date string \"1941/2/29\", day out of valid range"},
		{"1940/2/30", "Ovix error: error in parsing date string \"1940/2/30\", day out of valid range"},
		{"1941/1/0", "Ovix error: error in parsing date string \"1941/1/0\", day out of valid range"},
		{"abc/1/1", "Ovix error: error in parsing date string \"abc/1/1\", year out of valid range"},
		{"2100/1/1", "Ovix error: error in parsing date string \"2100/1/1\", year out of valid range"},
	};
	for (const bad_text_case& c : cases) {
		try {
			date d{std::string(c.text)};
			// Getting here means the text was accepted; the failure shows what it turned into.
			ADD_FAILURE() << c.text << " was accepted as " << d.to_str();
		} catch (const error& e) {
			EXPECT_EQ(std::string(c.message), e.what());
		}
	}
}

TEST(date, xml_form_round_trips)
{
	xml_doc doc("save.xml");
	xml_elem root = doc.add_child("game");
	const date d(1941, 12, 11, 7, 5, 0);
	d.save(root);
	const xml_elem e = root.child("date");
	EXPECT_EQ("1941/12/11", e.attr("day"));
	// The time attribute pads hour, minute and second to two characters with blanks, as the day is
	// padded.
	EXPECT_EQ(" 7: 5: 0", e.attr("time"));
	date back;
	back.load(root);
	EXPECT_EQ(d.get_linear_time(), back.get_linear_time());
	EXPECT_EQ(7u, back.get_hour());
	EXPECT_EQ(5u, back.get_minute());
}

struct bad_xml_case
{
	const char* day;	// nullptr: attribute left out
	const char* time;
	const char* message;	// the start of the expected message
};

TEST(date, loading_refuses_out_of_range_fields_and_keeps_the_old_value)
{
	// Here 1946 and 1938 both fail the year check, unlike the field constructor, which counts 1938
	// as 1939; a missing day attribute also fails as a year error.
	const bad_xml_case cases[] = {
		{"1946/1/1", "0:0:0", "Ovix error: date year out of valid range"},
		{"1938/12/31", "0:0:0", "Ovix error: date year out of valid range"},
		{nullptr, "0:0:0", "Ovix error: date year out of valid range"},
		{"1941/13/1", "0:0:0", "Ovix error: date month out of valid range"},
		{"1941/1/0", "0:0:0", "Ovix error: date day out of valid range"},
		{"1940/2/31", "0:0:0", "Ovix error: date day out of valid range"},
		{"1941/2/29", "0:0:0", "Ovix error: date day out of valid range"},
		{"1941/6/31", "0:0:0", "Ovix error: date day out of valid range"},
		{"1941/1/1", "24:0:0", "Ovix error: date hour out of valid range"},
		{"1941/1/1", "0:60:0", "Ovix error: date minute out of valid range"},
		{"1941/1/1", "0:0:60", "Ovix error: date second out of valid range"},
	};
	for (const bad_xml_case& c : cases) {
		xml_doc doc("bad.xml");
		xml_elem root = doc.add_child("r");
		xml_elem e = root.add_child("date");
		if (c.day)
			e.set_attr(std::string(c.day), "day");
		e.set_attr(std::string(c.time), "time");
		// A date that is already set lets the test check that a failed load leaves every field as
		// it was.
		date d(1941, 5, 5, 5, 5, 5);
		try {
			d.load(root);
			ADD_FAILURE() << (c.day ? c.day : "(no day)") << " loaded";
		} catch (const error& ex) {
			const std::string msg = ex.what();
			// The message must start with the expected text and also name the file being read.
			EXPECT_EQ(0u, msg.find(c.message)) << msg;
			EXPECT_NE(std::string::npos, msg.find("bad.xml")) << msg;
		}
		EXPECT_EQ(date(1941, 5, 5, 5, 5, 5).get_linear_time(), d.get_linear_time());
		EXPECT_EQ(5u, d.get_day());
	}
}

TEST(date, loading_without_time_is_midnight_and_without_element_throws)
{
	xml_doc doc("save.xml");
	xml_elem root = doc.add_child("r");
	date d;
	// Without a date child element, load throws the XML element error.
	EXPECT_THROW(d.load(root), xml_elem_error);
	// With no time attribute the load gives midnight, and a blank-padded day field is accepted.
	root.add_child("date").set_attr(std::string("1944/ 2/29"), "day");
	d.load(root);
	EXPECT_EQ(date(1944, 2, 29).get_linear_time(), d.get_linear_time());
}

}	// namespace
