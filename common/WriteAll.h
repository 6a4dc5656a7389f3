#pragma once

#include <cstdint>

// Writes the whole of `data` to `fd`, writing again after a signal breaks in or a write takes
// part of it. Adds to *done, where given, what reached the file, also when it fails part-way.
// 0 when all of it went, else the reason: errno, or EIO for a write that took nothing.
int writeAll(int fd, const char* data, int64_t size, int64_t* done = nullptr);
