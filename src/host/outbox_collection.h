#pragma once
// What the window left in the outbox: the files it delivered (names ending in
// ".vtmsg"), which one Send made, and the hidden leftovers of a window that
// was ended while it delivered, which are never sent but whose recipients the
// user must hear of.

#include <ctime>
#include <string>
#include <vector>

struct TOutboxSend {
  // The delivered files' names, in the order of their recipients.
  std::vector<std::string> files;
  std::vector<std::string> recipients;
  // The body, in the locale's set, as the window wrote it.
  std::string body;
  // The modification time of the first file: when the user pressed Send.
  std::time_t sentAt = 0;
  // The recipients of hidden files that never got their final name.
  std::vector<std::string> notSent;
};

// A missing outbox holds nothing.
TOutboxSend CollectOutbox(const std::string& outbox);

// Removes the delivered files; leftovers stay.
void RemoveDelivered(const std::string& outbox, const TOutboxSend& send);
