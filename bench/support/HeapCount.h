#pragma once

// What the program has asked of the heap: a count of work that a busy machine does not change.
// A slow or loaded machine stretches every time measured, unevenly (a longer run is interrupted
// more often and finds less of its data in the caches), but a site build asks for the same
// blocks however long it takes. Work that grows faster than its data mostly asks for more too:
// names worked out again for every page, or a table of the positions held built again for
// every report.
#include <cstdint>

namespace HeapCount {

struct Totals {
  std::uint64_t blocks = 0; // malloc, calloc, realloc and operator new calls
  std::uint64_t bytes = 0;  // the sizes those calls asked for
};

// Every thread's requests since the program started.
Totals now();

} // namespace HeapCount
