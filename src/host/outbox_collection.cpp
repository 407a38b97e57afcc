// Reading the outbox with the window's own message file reader, so the host
// takes every byte exactly as the window wrote it.

#include "host/outbox_collection.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <utility>

#include "message/message_reader.h"
#include "runtime/file_handle.h"

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kDelivered = ".vtmsg";

std::string FirstRecipient(const std::string& path) {
  const TMessageRecord record = ReadMessageHeader(path);
  return record.recipients.empty() ? std::string() : record.recipients.front();
}

}  // namespace

TOutboxSend CollectOutbox(const std::string& outbox) {
  TOutboxSend send;
  std::vector<std::string> names;
  // A folder that a crash left without its outbox holds no Send.
  if (!fs::is_directory(outbox)) {
    return send;
  }
  for (const auto& entry : fs::directory_iterator(outbox)) {
    if (entry.is_regular_file()) {
      names.push_back(entry.path().filename().string());
    }
  }
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) {
    const std::string path = outbox + "/" + name;
    if (!name.ends_with(kDelivered)) {
      // Only the window's own staging names are leftovers; anything else is no file of a Send.
      if (name.starts_with(".vt")) {
        send.notSent.push_back(FirstRecipient(path));
      }
      continue;
    }
    // The files of one Send share their body: it is read from the first alone.
    const bool first = send.files.empty();
    TMessageRecord record = first ? ReadMessageFile(path) : ReadMessageHeader(path);
    if (first) {
      send.body = std::move(record.body);
      struct stat info {};
      if (::stat(path.c_str(), &info) == 0) {
        send.sentAt = info.st_mtime;
      }
    }
    send.files.push_back(name);
    for (const std::string& recipient : record.recipients) {
      send.recipients.push_back(recipient);
    }
  }
  return send;
}

void RemoveDelivered(const std::string& outbox, const TOutboxSend& send) {
  TDirectory directory(outbox);
  for (const std::string& name : send.files) {
    directory.TryRemove(name);
  }
  directory.Sync();
}
