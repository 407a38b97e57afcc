// Staging and placing outbox files. The disk works on many staged files at
// once: each file's write-back starts as soon as it is written, and the waits
// come in batches, after the last file of a batch is written. Waits mixed in
// between the creates would make every create queue behind the journal, and
// a batch bounds the number of open files.

#include "message/outbox_staging.h"

#include <limits.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "message/outbox_name.h"
#include "runtime/errors.h"

namespace {

// Enough files in flight to keep the disk busy; more only costs descriptors.
constexpr size_t kMaxBatch = 256;
// Staged names of earlier runs of this process id that crashed, or planted.
constexpr unsigned kMaxStagedNameTries = 1000;
// Outbox files of other runs at consecutive seconds for one recipient.
constexpr unsigned kMaxStampTries = 1000;

size_t BatchSize() {
  // A quarter of the descriptor limit leaves the rest to the toolkit.
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) {
    return kMaxBatch;
  }
  const size_t quarter = static_cast<size_t>(limit.rlim_cur / 4);
  return quarter < 1 ? 1 : (quarter < kMaxBatch ? quarter : kMaxBatch);
}

}  // namespace

std::string StagedFileName(long processId, unsigned serial) {
  std::string name = ".vt";
  name += std::to_string(processId);
  name += '.';
  name += std::to_string(serial);
  return name;
}

TOutboxStaging::TOutboxStaging(std::string outboxDirectory)
    : directory(std::move(outboxDirectory)), batchSize(BatchSize()) {}

TOutboxStaging::~TOutboxStaging() {
  // Unwinding: the first failure is the one to report, so the removal is
  // unchecked; a file that stays behind keeps its hidden name.
  for (TStagedFile& staged : files) {
    staged.file = TFileHandle();
  }
  RemoveLeftovers();
}

long TOutboxStaging::NameMax() const {
  return directory.NameMax();
}

TFileHandle& TOutboxStaging::Stage(std::string_view recipient, const TDateTime& stamp) {
  if (openCount >= batchSize) {
    FlushBatch();
  }
  TStagedFile staged;
  staged.recipient = recipient;
  staged.stamp = stamp;
  for (unsigned tries = 1;; ++tries) {
    const auto earlier = byFinalName.find(FinalName(staged));
    if (earlier == byFinalName.end()) {
      break;
    }
    if (files[earlier->second].recipient == recipient) {
      Drop(files[earlier->second]);
      break;
    }
    // Another recipient's file is never dropped for this one.
    if (tries >= kMaxStampTries) {
      throw EInOutError(TFileAction::Create, directory.PathOf(FinalName(staged)), EEXIST);
    }
    staged.stamp = NextSecond(staged.stamp);
  }
  try {
    staged.file = CreateStagedFile(staged.stagedName);
  } catch (const EInOutError& error) {
    throw NamedAfter(error, staged);
  }
  ++openCount;
  byFinalName[FinalName(staged)] = files.size();
  files.push_back(std::move(staged));
  return files.back().file;
}

void TOutboxStaging::Written() {
  files.back().file.StartWriteBack();
}

void TOutboxStaging::Commit() {
  FlushBatch();
  PlaceAll();
  // Once the directory is on the disk nothing can be lost any more, so its
  // descriptor is closed without a check, by the handle.
  try {
    directory.Sync();
  } catch (EInOutError& error) {
    throw error.WithAlreadyDelivered(AlreadyDelivered());
  }
  RemoveLeftovers();
}

TFileHandle TOutboxStaging::CreateStagedFile(std::string& stagedName) {
  for (unsigned tries = 1; tries < kMaxStagedNameTries; ++tries) {
    stagedName = StagedFileName(static_cast<long>(getpid()), nextSerial++);
    if (std::optional<TFileHandle> file = directory.CreateExclusiveIfFree(stagedName)) {
      return std::move(*file);
    }
  }
  stagedName = StagedFileName(static_cast<long>(getpid()), nextSerial++);
  return directory.CreateExclusive(stagedName);
}

void TOutboxStaging::Drop(TStagedFile& staged) {
  if (staged.file.IsOpen()) {
    staged.file = TFileHandle();
    --openCount;
  }
  staged.dropped = true;
  // A removal the system refuses now is tried again at the end.
  staged.removed = directory.TryRemove(staged.stagedName);
}

void TOutboxStaging::RemoveLeftovers() noexcept {
  for (TStagedFile& staged : files) {
    if (!staged.placed && !staged.removed) {
      staged.removed = directory.TryRemove(staged.stagedName);
    }
  }
}

void TOutboxStaging::FlushBatch() {
  for (; firstOpen < files.size(); ++firstOpen) {
    TFileHandle& file = files[firstOpen].file;
    if (!file.IsOpen()) {
      continue;
    }
    try {
      file.SyncData();
      file.Close();
    } catch (const EInOutError& error) {
      throw NamedAfter(error, files[firstOpen]);
    }
  }
  openCount = 0;
}

EInOutError TOutboxStaging::ForTheRecipient(const EInOutError& error) const {
  for (const TStagedFile& staged : files) {
    if (error.Path() == directory.PathOf(staged.stagedName)) {
      return NamedAfter(error, staged);
    }
  }
  return error;
}

EInOutError TOutboxStaging::NamedAfter(const EInOutError& error, const TStagedFile& staged) const {
  if (error.Path() != directory.PathOf(staged.stagedName) || !error.Target().empty()) {
    return error;
  }
  return EInOutError(error.Action(), directory.PathOf(FinalName(staged)), error.ErrorCode());
}

void TOutboxStaging::PlaceAll() {
  for (TStagedFile& staged : files) {
    if (staged.dropped) {
      continue;
    }
    try {
      Place(staged);
    } catch (EInOutError& error) {
      throw error.WithAlreadyDelivered(AlreadyDelivered());
    }
  }
}

void TOutboxStaging::Place(TStagedFile& staged) {
  // A taken name belongs to another run (or was planted): it is never
  // replaced, the file moves on to the next second's stamp instead.
  for (unsigned tries = 1; tries < kMaxStampTries; ++tries) {
    if (directory.RenameIfFree(staged.stagedName, FinalName(staged))) {
      staged.placed = true;
      return;
    }
    staged.stamp = NextSecond(staged.stamp);
  }
  directory.RenameNoReplace(staged.stagedName, FinalName(staged));
  staged.placed = true;
}

std::string TOutboxStaging::FinalName(const TStagedFile& staged) const {
  return OutboxEntryName(staged.recipient, SendStamp(staged.stamp));
}

std::vector<std::string> TOutboxStaging::AlreadyDelivered() const {
  std::vector<std::string> recipients;
  for (const TStagedFile& staged : files) {
    if (staged.placed) {
      recipients.push_back(staged.recipient);
    }
  }
  return recipients;
}
