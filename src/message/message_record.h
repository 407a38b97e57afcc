#pragma once
// One mail message as the program holds it. Texts are the file's bytes.

#include <string>
#include <vector>

struct TMessageRecord {
  std::string sender;
  std::string dateLine;
  std::vector<std::string> recipients;
  std::string body;
};
