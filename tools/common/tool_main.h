// The common frame of a generator program: runs its body and turns a failure into a
// message on the error stream and exit code 1, so the build stops with the reason.
#pragma once

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "common/raster.h"

template<typename body_t>
int tool_main(const char* name, int argc, char** argv, unsigned nr_args, const char* usage, body_t body)
{
	try {
		if (unsigned(argc - 1) < nr_args)
			throw tool_error(std::string("usage: ") + name + " " + usage);
		body(std::vector<std::string>(argv + 1, argv + argc));
	} catch (const std::exception& e) {
		std::fprintf(stderr, "%s: %s\n", name, e.what());
		return 1;
	}
	return 0;
}
