#pragma once
// Counts heap allocations made by the program (link the fs_bench_common library to get it).
#include <cstdint>

namespace fs::bench {
// Allocations since the program started.
std::uint64_t AllocationCount();
// Prints the call stack of each of the next `count` allocations to stderr (finding what allocates).
void TraceAllocations(int count);
// Prints one headline figure as `name: value`, the form every benchmark program ends with.
void PrintFigure(const char* name, double value);
}  // namespace fs::bench
