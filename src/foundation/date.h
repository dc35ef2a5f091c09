// The calendar of the simulation: a day and time of day of the war years, kept both as
// calendar fields and as seconds since 1939-01-01 00:00:00 (the game clock's scale).
// Dates compare by whole days: two dates on the same day are equal whatever their times.
#pragma once

#include <string>

class xml_elem;

class date
{
public:
	/// Stores the fields as given (no range check: code builds dates from known values) and
	/// computes the second count.
	date(unsigned year, unsigned month, unsigned day, unsigned hour = 0, unsigned minute = 0,
	     unsigned second = 0);
	/// The date of a second count; 0 is 1939-01-01 00:00:00, the usual empty value.
	explicit date(unsigned linear_time = 0);
	/// A day in the input form "yyyy/mm/dd" at 00:00:00; each number is read with atoi, so
	/// blanks and missing leading zeros are fine. Throws `error` on a missing slash and on a
	/// day that does not exist (month 13, 31 April, 29 February of a common year, year 0).
	explicit date(const std::string& s);

	static unsigned length_of_year(unsigned year);
	/// 31, 30 or 28/29; any month number outside 1..12 counts 30 days.
	static unsigned length_of_month(unsigned year, unsigned month);

	/// The second count from the fields. Years before 1940 count as 1939.
	void set_linear();
	/// The fields from the second count.
	void set_from_linear();

	bool operator<(const date& o) const { return days() < o.days(); }
	bool operator<=(const date& o) const { return days() <= o.days(); }
	bool operator==(const date& o) const { return days() == o.days(); }
	bool operator>=(const date& o) const { return days() >= o.days(); }
	bool operator>(const date& o) const { return days() > o.days(); }

	/// The day as "%4u/%2u/%2u" (blank-padded); the time of day is not written.
	std::string to_str() const;
	/// Adds the child "date" with the attributes "day" ("%4u/%2u/%2u") and "time" ("%2u:%2u:%2u").
	void save(xml_elem& parent) const;
	/// Reads the child "date" of `parent`. Refuses (with `error`) any field out of range,
	/// years outside 1939..1945 and days beyond the length of their month; on failure the
	/// date is left unchanged.
	void load(const xml_elem& parent);

	unsigned get_year() const { return year; }
	unsigned get_month() const { return month; }
	unsigned get_day() const { return day; }
	unsigned get_hour() const { return hour; }
	unsigned get_minute() const { return minute; }
	unsigned get_second() const { return second; }
	unsigned get_linear_time() const { return linear_time; }

private:
	unsigned days() const { return linear_time / 86400; }

	unsigned year = 1939;
	unsigned month = 1;
	unsigned day = 1;
	unsigned hour = 0;
	unsigned minute = 0;
	unsigned second = 0;
	unsigned linear_time = 0;	// seconds since 1939-01-01 00:00:00
};
