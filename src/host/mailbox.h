#pragma once
// A display name and a bare address, both UTF-8, as the host passes them
// between the parsed message, the context file and the message it builds.

#include <string>
#include <vector>

struct TMailbox {
  std::string name;
  std::string address;
};

using TMailboxes = std::vector<TMailbox>;
