#pragma once
// The host's own failures, apart from the run-time layer's file errors: a
// usage error (status 2) and a failure that stops a command (status 1). Each
// carries its words already, in English, naming the thing and the cause; the
// one place in main that catches them prints them.

#include <stdexcept>
#include <string>

class EHostUsage : public std::runtime_error {
 public:
  explicit EHostUsage(const std::string& text) : std::runtime_error(text) {}
};

class EHostFailure : public std::runtime_error {
 public:
  explicit EHostFailure(const std::string& text) : std::runtime_error(text) {}
};
