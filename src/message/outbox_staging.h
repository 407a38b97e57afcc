#pragma once
// All-or-nothing placing of outbox files, the maildir way. Each file is first
// written under a short hidden name in the outbox directory; only when every
// one is on the disk are they renamed to their final names, never replacing a
// file this delivery did not write, and the directory is flushed once. Until
// then every staged file is removed again when the staging ends.

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "runtime/date_time.h"
#include "runtime/file_handle.h"

// The hidden name of the serial-th staged file of this process: never built
// from the final name and never ending in ".vtmsg".
std::string StagedFileName(std::string_view directory, long processId, unsigned serial);

class TOutboxStaging {
 public:
  // Opens the outbox directory, so that a missing one fails before anything
  // is written.
  explicit TOutboxStaging(std::string directory);
  ~TOutboxStaging();
  TOutboxStaging(const TOutboxStaging&) = delete;
  TOutboxStaging& operator=(const TOutboxStaging&) = delete;

  // The longest file name the outbox directory takes.
  long NameMax() const;

  // A new, empty staged file for the recipient's outbox file at the stamp. An
  // earlier staged file with the same final name is dropped: within one
  // delivery the later one replaces it.
  TFileHandle& Stage(std::string_view recipient, const TDateTime& stamp);

  // Tells that the file last staged is written in full.
  void Written();

  // Gets every staged file to the disk, renames them all into place and
  // flushes the directory. A failure after the first rename names the
  // recipients that already have the message.
  void Commit();

 private:
  struct TStagedFile {
    std::string stagedPath;
    std::string recipient;
    TDateTime stamp;
    TFileHandle file;
    bool dropped = false;
    bool placed = false;
  };

  TFileHandle CreateStagedFile(std::string& stagedPath);
  void Drop(TStagedFile& staged);
  void FlushBatch();
  void PlaceAll();
  void Place(TStagedFile& staged);
  std::string FinalName(const TStagedFile& staged) const;
  std::string AlreadyDelivered() const;

  std::string directory;
  TFileHandle directoryHandle;
  std::vector<TStagedFile> files;
  std::unordered_map<std::string, size_t> byFinalName;
  size_t batchSize;
  size_t openCount = 0;
  size_t firstOpen = 0;  // no file before it is open
  unsigned nextSerial = 0;
};
