// A test suite's shared set-up that fails the suite's tests when it fails. The test framework
// reports the tests of a suite whose SetUpTestSuite threw or asserted as skipped, and ctest
// counts skipped tests as no failure: a missing data file would pass unseen. So the set-up
// runs through `run`, which keeps its fault, and every test's SetUp calls `check`.
#pragma once

#include <gtest/gtest.h>

#include <exception>
#include <string>

class suite_setup
{
public:
	/// Runs the set-up `f`, keeping the text of anything it throws.
	template <class F>
	void run(F f)
	{
		fault.clear();
		try {
			f();
		} catch (const std::exception& e) {
			fault = e.what();
		} catch (...) {
			fault = "an exception of unknown type";
		}
	}

	/// Fails the current test (fatally, so its body does not run) when the set-up failed.
	void check() const
	{
		if (!fault.empty())
			FAIL() << "the suite's set-up failed: " << fault;
	}

private:
	std::string fault;
};
