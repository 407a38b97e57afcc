// Work folders as plain files that a user can read with ls and cat.

#include "host/work_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <random>

#include "host/durable_file.h"
#include "host/host_error.h"
#include "runtime/file_handle.h"

namespace fs = std::filesystem;

namespace {

// Each of these is a file of its own in the work folder, so one can be written without touching
// the others. ReadIfThere turns an absent one into an empty text.
constexpr const char* kContextName = "context";
constexpr const char* kEnvelopeName = "envelope";
constexpr const char* kErrorName = "error";
constexpr const char* kDraftName = "draft";
constexpr const char* kMessageIdName = "message-id";

// The fixed-width UTC stamp comes first, so comparing ids as plain strings orders them by creation
// time; ids made within the same second fall in random order.
std::string NewId() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
  std::random_device random;
  char tail[16];
  // The mask leaves 24 bits, which always fit six hex digits: a draw of 0xA3F2 gives "-00a3f2".
  std::snprintf(tail, sizeof tail, "-%06x", random() & 0xFFFFFF);
  return std::string(stamp) + tail;
}

// A final line end adds no empty line, but an empty line in between is kept: "a\n\nb\n" gives "a",
// "" and "b".
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const auto end = text.find('\n', start);
    // Without a further line end, end is npos and the oversized count makes substr take the rest
    // of the text.
    lines.push_back(text.substr(start, end - start));
    if (end == std::string::npos) {
      break;
    }
    start = end + 1;
  }
  return lines;
}

}  // namespace

TWorkFolder::TWorkFolder(std::string folderId, std::string folderPath)
    : id(std::move(folderId)), path(std::move(folderPath)) {}

TWorkFolder TWorkFolder::Create(const std::string& stateRoot) {
  for (;;) {
    const std::string newId = NewId();
    const std::string folder = stateRoot + "/" + newId;
    // mkdir both tests the name and claims it in one step, so two hosts that draw the same id
    // cannot share a folder; the loser gets EEXIST and draws again.
    if (::mkdir(folder.c_str(), 0700) != 0) {
      if (errno == EEXIST) {
        continue;
      }
      throw EHostFailure("cannot create " + folder + ": " + std::strerror(errno));
    }
    const std::string outbox = folder + "/outbox";
    if (::mkdir(outbox.c_str(), 0700) != 0) {
      throw EHostFailure("cannot create " + outbox + ": " + std::strerror(errno));
    }
    return TWorkFolder(newId, folder);
  }
}

TWorkFolder TWorkFolder::Open(const std::string& stateRoot, const std::string& id) {
  std::optional<TWorkFolder> folder = Find(stateRoot, id);
  if (!folder) {
    throw EHostFailure("no pending send has the id \"" + id + "\"");
  }
  return std::move(*folder);
}

std::optional<TWorkFolder> TWorkFolder::Find(const std::string& stateRoot, const std::string& id) {
  // The id becomes one path component: a slash, "." or ".." would lead elsewhere, and an empty id
  // would name the state root itself.
  const bool plainName = !id.empty() && id.find('/') == std::string::npos && id[0] != '.';
  const std::string folder = stateRoot + "/" + id;
  if (!plainName || !fs::is_directory(folder)) {
    return std::nullopt;
  }
  return TWorkFolder(id, folder);
}

void TWorkFolder::SaveContext(const TSendContext& context) const {
  WriteFileDurably(path, kContextName, FormatContext(context));
}

TSendContext TWorkFolder::LoadContext() const {
  return ParseContext(ReadIfThere(kContextName));
}

// The presence of this one file is the whole pending state, so writing, renaming or deleting it is
// what changes the answer.
bool TWorkFolder::HasPending() const {
  return fs::is_regular_file(PendingPath());
}

void TWorkFolder::SavePending(const std::string& message, const std::string& sender,
                              const std::vector<std::string>& recipients,
                              const std::string& messageId) const {
  // The sender is line one and the recipients follow, one per line; PendingSender and
  // PendingRecipients rely on that order, so no address may contain a line end.
  std::string envelope = sender + "\n";
  for (const std::string& recipient : recipients) {
    envelope += recipient + "\n";
  }
  // The envelope first: a mail without it is not yet a pending send.
  WriteFileDurably(path, kEnvelopeName, envelope);
  WriteFileDurably(path, kMessageIdName, messageId);
  // Written last because HasPending looks for this file alone: a crash before it leaves an
  // envelope but no pending send.
  WriteFileDurably(path, kPendingName, message);
}

std::string TWorkFolder::PendingMessageId() const {
  return ReadIfThere(kMessageIdName);
}

// Only the mail changes its name; envelope and message id stay in place, so Restore needs just the
// reverse rename.
void TWorkFolder::Supersede() const {
  TDirectory(path).RenameNoReplace(kPendingName, kSupersededName);
  TDirectory(path).Sync();
}

bool TWorkFolder::IsSuperseded() const {
  return fs::is_regular_file(path + "/" + kSupersededName);
}

void TWorkFolder::Restore() const {
  TDirectory(path).RenameNoReplace(kSupersededName, kPendingName);
  TDirectory(path).Sync();
}

std::string TWorkFolder::PendingSender() const {
  const std::vector<std::string> lines = Lines(ReadIfThere(kEnvelopeName));
  return lines.empty() ? std::string() : lines.front();
}

std::vector<std::string> TWorkFolder::PendingRecipients() const {
  std::vector<std::string> lines = Lines(ReadIfThere(kEnvelopeName));
  if (!lines.empty()) {
    lines.erase(lines.begin());
  }
  return lines;
}

void TWorkFolder::SaveError(const std::string& error) const {
  WriteFileDurably(path, kErrorName, error + "\n");
}

// Strips the line end that SaveError adds, along with any the error text itself ended with.
std::string TWorkFolder::LastError() const {
  std::string error = ReadIfThere(kErrorName);
  while (!error.empty() && error.back() == '\n') {
    error.pop_back();
  }
  return error;
}

void TWorkFolder::SaveDraftPath(const std::string& draft) const {
  WriteFileDurably(path, kDraftName, draft);
}

std::string TWorkFolder::DraftPath() const {
  return ReadIfThere(kDraftName);
}

void TWorkFolder::Remove() const {
  std::error_code error;
  // The mail first: a folder that a crash leaves half removed is then no
  // pending send that lacks its envelope.
  fs::remove(PendingPath(), error);
  // This also takes the mail if the removal above failed, and a folder already gone counts as no
  // error.
  fs::remove_all(path, error);
  if (error) {
    throw EHostFailure("cannot remove " + path + ": " + error.message());
  }
}

// Callers cannot tell a missing file from an empty one.
std::string TWorkFolder::ReadIfThere(const char* name) const {
  const std::string file = path + "/" + name;
  if (!fs::exists(file)) {
    return {};
  }
  return ReadWholeFile(file);
}

// Lists each directory whose name has no leading dot, pending or not. The state root must exist,
// as this iterator throws otherwise.
std::vector<std::string> WorkFolderIds(const std::string& stateRoot) {
  std::vector<std::string> ids;
  for (const auto& entry : fs::directory_iterator(stateRoot)) {
    const std::string name = entry.path().filename().string();
    if (entry.is_directory() && name[0] != '.') {
      ids.push_back(name);
    }
  }
  std::sort(ids.begin(), ids.end());
  return ids;
}

// Both paths are resolved first, so links and ".." do not spoil the comparison. With root /s,
// /s/ID/pending.eml gives ID, while /s/ID/outbox/pending.eml gives an empty text. The file need
// not exist, so an id returned here does not prove a pending send.
std::string PendingIdOf(const std::string& stateRoot, const std::string& path) {
  std::error_code error;
  const fs::path file = fs::weakly_canonical(path, error);
  const fs::path root = fs::weakly_canonical(stateRoot, error);
  if (error || file.filename() != TWorkFolder::kPendingName ||
      file.parent_path().parent_path() != root) {
    return {};
  }
  return file.parent_path().filename().string();
}
