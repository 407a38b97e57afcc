#pragma once
// All-or-nothing placing of outbox files, the maildir way. Each file is first
// written under a short hidden name in the outbox directory; only when every
// one is on the disk are they renamed to their final names, never replacing a
// file this delivery did not write, and the directory is flushed once. Until
// then every staged file is removed again when the staging ends. Every name
// is looked up in the directory opened at the start, never through its path
// again, so the files and the flush land in the same directory.

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "runtime/date_time.h"
#include "runtime/file_handle.h"

// The hidden name of the serial-th staged file of this process inside the
// outbox: never built from the final name and never ending in ".vtmsg".
std::string StagedFileName(long processId, unsigned serial);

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
  // earlier staged file of the same recipient and name is dropped: within one
  // delivery the later one replaces it. One of another recipient whose name
  // comes out the same keeps its name; the new file takes the next free second.
  TFileHandle& Stage(std::string_view recipient, const TDateTime& stamp);

  // Tells that the file last staged is written in full.
  void Written();

  // An error of a staged file as the file it was to become: the user knows
  // the recipient and the outbox, not the hidden name. Others are left as they are.
  EInOutError ForTheRecipient(const EInOutError& error) const;

  // Gets every staged file to the disk, renames them all into place and
  // flushes the directory. A failure after the first rename names the
  // recipients that already have the message.
  void Commit();

 private:
  struct TStagedFile {
    std::string stagedName;
    std::string recipient;
    TDateTime stamp;
    TFileHandle file;
    bool dropped = false;
    bool placed = false;
    bool removed = false;
  };

  TFileHandle CreateStagedFile(std::string& stagedName);
  void Drop(TStagedFile& staged);
  void RemoveLeftovers() noexcept;
  void FlushBatch();
  void PlaceAll();
  void Place(TStagedFile& staged);
  std::string FinalName(const TStagedFile& staged) const;
  EInOutError NamedAfter(const EInOutError& error, const TStagedFile& staged) const;
  std::vector<std::string> AlreadyDelivered() const;

  TDirectory directory;
  std::vector<TStagedFile> files;
  std::unordered_map<std::string, size_t> byFinalName;
  size_t batchSize;
  size_t openCount = 0;
  size_t firstOpen = 0;  // no file before it is open
  unsigned nextSerial = 0;
};
