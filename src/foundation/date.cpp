#include "foundation/date.h"

#include "foundation/error.h"
#include "foundation/xml.h"

#include <cstdio>
#include <cstdlib>

namespace {

// The second count starts on 1939-01-01 and, in 32 bits, ends on 2075-02-06; a day typed in
// a later year could not be told apart from an early war day after the count wraps.
constexpr unsigned last_typed_year = 2074;

// Saved games only ever hold days of the war years.
constexpr unsigned first_saved_year = 1939;
constexpr unsigned last_saved_year = 1945;

}	// namespace

date::date(unsigned year_, unsigned month_, unsigned day_, unsigned hour_, unsigned minute_,
           unsigned second_)
	: year(year_), month(month_), day(day_), hour(hour_), minute(minute_), second(second_)
{
	set_linear();
}

date::date(unsigned linear_time_) : linear_time(linear_time_)
{
	set_from_linear();
}

date::date(const std::string& s)
{
	std::string::size_type st = s.find('/');
	if (st == std::string::npos)
		throw error("error in parsing date string, missed / for months");
	year = unsigned(std::atoi(s.substr(0, st).c_str()));
	std::string rest = s.substr(st + 1);
	st = rest.find('/');
	if (st == std::string::npos)
		throw error("error in parsing date string, missed / for days");
	month = unsigned(std::atoi(rest.substr(0, st).c_str()));
	day = unsigned(std::atoi(rest.substr(st + 1).c_str()));
	hour = minute = second = 0;
	// Refuse days that do not exist instead of letting them run into the next month.
	const std::string quoted = "error in parsing date string \"" + s + "\", ";
	if (year < 1 || year > last_typed_year)
		throw error(quoted + "year out of valid range");
	if (month < 1 || month > 12)
		throw error(quoted + "month out of valid range");
	if (day < 1 || day > length_of_month(year, month))
		throw error(quoted + "day out of valid range");
	set_linear();
}

unsigned date::length_of_year(unsigned y)
{
	const bool leap = (y % 4 == 0) && (y % 100 != 0 || y % 400 == 0);
	return leap ? 366 : 365;
}

unsigned date::length_of_month(unsigned y, unsigned m)
{
	switch (m) {
	case 1: case 3: case 5: case 7: case 8: case 10: case 12:
		return 31;
	case 2:
		return length_of_year(y) == 366 ? 29 : 28;
	default:
		return 30;
	}
}

void date::set_linear()
{
	unsigned days = 0;
	for (unsigned y = 1939; y < year; ++y)
		days += length_of_year(y);
	for (unsigned m = 1; m < month; ++m)
		days += length_of_month(year, m);
	linear_time = (days + day - 1) * 86400u + hour * 3600u + minute * 60u + second;
}

void date::set_from_linear()
{
	second = linear_time % 60;
	minute = (linear_time / 60) % 60;
	hour = (linear_time / 3600) % 24;
	unsigned days = linear_time / 86400;
	year = 1939;
	while (days >= length_of_year(year)) {
		days -= length_of_year(year);
		++year;
	}
	month = 1;
	while (days >= length_of_month(year, month)) {
		days -= length_of_month(year, month);
		++month;
	}
	day = days + 1;
}

std::string date::to_str() const
{
	char buf[64];
	std::snprintf(buf, sizeof(buf), "%4u/%2u/%2u", year, month, day);
	return buf;
}

void date::save(xml_elem& parent) const
{
	xml_elem e = parent.add_child("date");
	char buf[64];
	std::snprintf(buf, sizeof(buf), "%4u/%2u/%2u", year, month, day);
	e.set_attr(std::string(buf), "day");
	std::snprintf(buf, sizeof(buf), "%2u:%2u:%2u", hour, minute, second);
	e.set_attr(std::string(buf), "time");
}

void date::load(const xml_elem& parent)
{
	const xml_elem e = parent.child("date");
	// Read into a copy so that a refused date leaves this one whole.
	date d;
	d.year = d.month = d.day = d.hour = d.minute = d.second = 0;
	std::sscanf(e.attr("day").c_str(), "%u/%u/%u", &d.year, &d.month, &d.day);
	std::sscanf(e.attr("time").c_str(), "%u:%u:%u", &d.hour, &d.minute, &d.second);
	// Name the value and the file, so a damaged save can be found and mended by hand.
	auto refuse = [&](const char* what) {
		throw error(std::string(what) + ": \"" + e.attr("day") + "\" \"" + e.attr("time")
		            + "\", file: " + e.doc_name());
	};
	if (d.year < first_saved_year || d.year > last_saved_year)
		refuse("date year out of valid range");
	if (d.month < 1 || d.month > 12)
		refuse("date month out of valid range");
	if (d.day < 1 || d.day > length_of_month(d.year, d.month))
		refuse("date day out of valid range");
	if (d.hour > 23)
		refuse("date hour out of valid range");
	if (d.minute > 59)
		refuse("date minute out of valid range");
	if (d.second > 59)
		refuse("date second out of valid range");
	d.set_linear();
	*this = d;
}
