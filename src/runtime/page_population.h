#pragma once
// A large buffer's pages made present at once, before it is first written: a
// body of hundreds of megabytes otherwise takes a page fault for each 4 KB
// as it is written, and the faults cost more than reading the file did. Only
// a request: a kernel without it, or without the memory at hand, leaves the
// pages to be faulted in as before.

#include <cstddef>

// Makes the whole pages inside the size bytes at data present and writable.
void PopulatePages(char* data, std::size_t size);
