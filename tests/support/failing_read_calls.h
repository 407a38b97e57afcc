#pragma once
// A system-call double for the readers' tests: the real calls, until the
// chosen read, which fails with EIO.

#include <cerrno>

#include "runtime/system_calls.h"

class TFailingReadCalls : public TSystemCalls {
 public:
  // failing counts from 1: the first read the process makes after installing.
  explicit TFailingReadCalls(int failing) : failingRead(failing) {}

  ssize_t Read(int fd, void* buffer, size_t size) override {
    if (++reads == failingRead) {
      errno = EIO;
      return -1;
    }
    return TSystemCalls::Read(fd, buffer, size);
  }

 private:
  int failingRead;
  int reads = 0;
};
