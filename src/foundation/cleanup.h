// Removal of the simulated objects that have ended.
#pragma once

#include "foundation/ptrvector.h"

#include <cstddef>

/// Deletes every element whose is_defunct() is true and compacts the rest in their order;
/// afterwards the vector holds no null slot.
template <class T>
void cleanup(ptrvector<T>& v)
{
	for (std::size_t i = 0; i < v.size(); ++i) {
		T* p = v[i];
		if (p && p->is_defunct())
			v.reset(i, nullptr);
	}
	v.compact();
}
