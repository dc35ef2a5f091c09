// What the two model-file targets share: the input read into a model without GL by one of
// its readers, with bounds and normals derived as loading derives them.
#pragma once

#include "fuzz_support.h"

#include "resources/model.h"

namespace fuzz {

/// Reads the file `fn` into `m` with `reader` (a model member reading a file); false when
/// the reader refused it, as it must, with an error naming the file.
inline bool read_model(model& m, const std::string& fn, void (model::*reader)(const std::string&))
{
	try {
		(m.*reader)(fn);
		m.compute_bounds();
		m.compute_normals();
	} catch (const error& e) {
		require_named(e, fn);
		return false;
	}
	return true;
}

} // namespace fuzz
