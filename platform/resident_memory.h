#pragma once
// Hands the pages of freed memory back to the system. A list of many thousand rows read from a
// server first receives the whole result, then writes its lines above it; once the result is
// freed its pages lie below the lines, where the allocator never gives them back by itself.
void releaseFreedMemory();
