#include "app/flotilla_list.h"

#include "foundation/error.h"
#include "foundation/log.h"
#include "foundation/xml.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <limits>

const char* const flotilla_no_description = "not available, fix me";

namespace {

constexpr std::uint32_t reserve_flotilla_nr = 99;

/// "submarine_VIIc" gives "VIIc"; a name without the prefix is taken as the bare type.
std::string bare_type(const std::string& subtype)
{
	static const std::string prefix = "submarine_";
	if (subtype.compare(0, prefix.size(), prefix) == 0)
		return subtype.substr(prefix.size());
	return subtype;
}

/// The text of an element, empty when it has none (an empty "subs" offers no boats).
std::string text_of(const xml_elem& e)
{
	try {
		return e.child_text();
	} catch (const error&) {
		return std::string();
	}
}

/// The flotilla of the element when it is offered, else false. Throws `error` for a period
/// whose dates cannot be read.
bool offered(const xml_elem& fe, const std::string& type, const date& when, const std::string& lang, flotilla& out)
{
	for (auto pit = fe.iterate("timeperiod"); !pit.end(); pit.next()) {
		const xml_elem period = pit.elem();
		if (!period.has_attr("from") || !period.has_attr("until"))
			throw error("timeperiod without \"from\" or \"until\"");
		const date from(period.attr("from")), until(period.attr("until"));
		if (!(from <= when && when <= until))
			continue;
		for (auto sit = period.iterate("subs"); !sit.end(); sit.next()) {
			const xml_elem subs = sit.elem();
			if (subs.attr("type") != type)
				continue;
			std::vector<std::uint32_t> nrs = parse_boat_numbers(text_of(subs));
			if (nrs.empty())
				continue;
			// Its number names the flotilla on every page of the pay-book: it must have one.
			out.nr = std::uint32_t(fe.attri("nr", 1, std::numeric_limits<int>::max()));
			out.sign = fe.attr("sign");
			out.base = period.has_attr("base") ? period.attr("base") : fe.attr("base");
			out.subnrs = std::move(nrs);
			out.description = flotilla_no_description;
			for (auto dit = fe.iterate("description"); !dit.end(); dit.next()) {
				if (dit.elem().attr("lang") == lang) {
					out.description = text_of(dit.elem());
					break;
				}
			}
			return true;
		}
	}
	return false;
}

} // namespace

std::vector<std::uint32_t> parse_boat_numbers(const std::string& text)
{
	std::vector<std::uint32_t> nrs;
	std::size_t i = 0;
	while (true) {
		while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
			++i;
		if (i == text.size())
			break;
		std::size_t j = i;
		while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j])))
			++j;
		// Anything but digits up to the next blank (a sign, a letter) ends the list.
		if (j == i || (j < text.size() && !std::isspace(static_cast<unsigned char>(text[j]))))
			break;
		const std::string item = text.substr(i, j - i);
		errno = 0;
		const unsigned long long v = std::strtoull(item.c_str(), nullptr, 10);
		if (errno == ERANGE || v > 0xffffffffULL)
			break;
		nrs.push_back(std::uint32_t(v));
		i = j;
	}
	return nrs;
}

std::vector<flotilla> read_flotillas(const std::string& filename, const std::string& subtype, const date& when,
				     const std::string& lang)
{
	xml_doc doc(filename);
	doc.load();
	const xml_elem root = doc.child("flotillas");
	const std::string type = bare_type(subtype);
	std::vector<flotilla> result;
	unsigned index = 0;
	for (auto it = root.iterate("flotilla"); !it.end(); it.next(), ++index) {
		flotilla f;
		try {
			if (offered(it.elem(), type, when, lang, f))
				result.push_back(std::move(f));
		} catch (const error& e) {
			log::instance().append(log::level_warning, filename + ": flotilla " + std::to_string(index + 1)
									   + " (nr \"" + it.elem().attr("nr")
									   + "\") left out: " + e.what());
		}
	}
	// The reserve is offered only when nothing else is, and once (a file may list it twice).
	const auto is_reserve = [](const flotilla& f) { return f.nr == reserve_flotilla_nr; };
	const auto first_reserve = std::find_if(result.begin(), result.end(), is_reserve);
	if (first_reserve != result.end()) {
		const bool others = std::find_if_not(result.begin(), result.end(), is_reserve) != result.end();
		result.erase(std::remove_if(others ? result.begin() : first_reserve + 1, result.end(), is_reserve),
			     result.end());
	}
	return result;
}
