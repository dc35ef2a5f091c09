// The message of the exception a test expects, so that a case can compare texts in one line.
#pragma once

#include <string>

/// The what() text of the E that f() throws, or "(no exception)" when it returns normally.
/// An exception of another type passes through and fails the test as unexpected.
template <class E, class F>
std::string exception_text(F f)
{
	try {
		f();
	} catch (const E& e) {
		return e.what();
	}
	return "(no exception)";
}
