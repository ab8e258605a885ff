#pragma once
// What the kernel knows about this process: how long ago it started and how much memory it holds.
// Linux reads /proc/self; elsewhere the figures are negative (unknown).
#include <cstddef>

namespace engine {

// Milliseconds since the kernel started this process (its start time in /proc/self/stat, in clock ticks,
// against the boot-time clock), so time spent before main (the loader, static constructors) counts too.
// The kernel records the start in ticks of 1/100 s (USER_HZ), so the figure is good to about 10 ms.
double MillisSinceProcessStart();

struct ProcessMemory {
  double rssMiB = -1;        // resident now (VmRSS)
  double peakRssMiB = -1;    // the most ever resident (VmHWM)
  double anonymousMiB = -1;  // resident pages backed by no file: heap, stacks, driver buffers (RssAnon)
};
ProcessMemory ReadProcessMemory();

// Hands the allocator's free pages back to the system (glibc: malloc_trim), so what a load freed (decoded
// pictures once uploaded, parsed documents) stops counting as resident. Takes a millisecond or two.
void ReturnFreeHeapToSystem();
// Bytes the allocator holds free (glibc: mallinfo2); 0 where it can't tell.
size_t FreeHeapBytes();

}  // namespace engine
