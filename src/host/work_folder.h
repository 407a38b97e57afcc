#pragma once
// One work folder under the state root, one for each open or compose: the
// message file the window reads, the outbox it writes, the context, and once
// the window has sent, the mail built from it with its envelope and the last
// error of its submission. A folder holding that mail is a pending send.

#include <optional>
#include <string>
#include <vector>

#include "host/send_context.h"

class TWorkFolder {
 public:
  // A new folder (mode 0700) with an empty outbox, named by the UTC time and a
  // random part, so that names sort by age and never collide.
  static TWorkFolder Create(const std::string& stateRoot);
  // An existing folder by its id; raises EHostFailure when there is none.
  static TWorkFolder Open(const std::string& stateRoot, const std::string& id);
  // The same, or nothing where the id names no folder (any more).
  static std::optional<TWorkFolder> Find(const std::string& stateRoot, const std::string& id);

  const std::string& Id() const { return id; }
  const std::string& Path() const { return path; }
  std::string MessageFilePath() const { return path + "/" + kMessageFileName; }
  std::string OutboxPath() const { return path + "/outbox"; }
  std::string PendingPath() const { return path + "/" + kPendingName; }

  void SaveContext(const TSendContext& context) const;
  TSendContext LoadContext() const;

  bool HasPending() const;
  // The built mail and its envelope, saved before the first submission.
  void SavePending(const std::string& message, const std::string& sender,
                   const std::vector<std::string>& recipients, const std::string& messageId) const;
  std::string PendingMessageId() const;
  // A pending send that a newer one replaces is kept aside, neither listed nor
  // flushed, until the newer one is accepted or dropped.
  void Supersede() const;
  bool IsSuperseded() const;
  void Restore() const;
  std::string PendingSender() const;
  std::vector<std::string> PendingRecipients() const;

  void SaveError(const std::string& error) const;
  std::string LastError() const;
  // Where a draft of this send was stored, so that a retry stores none again.
  void SaveDraftPath(const std::string& draft) const;
  std::string DraftPath() const;

  void Remove() const;

  static constexpr const char* kPendingName = "pending.eml";
  static constexpr const char* kSupersededName = "superseded.eml";
  static constexpr const char* kMessageFileName = "message.vtmsg";

 private:
  TWorkFolder(std::string folderId, std::string folderPath);
  std::string ReadIfThere(const char* name) const;

  std::string id;
  std::string path;
};

// The ids of the folders under the state root, oldest first.
std::vector<std::string> WorkFolderIds(const std::string& stateRoot);

// The id of a work folder's pending mail named by its path, or empty when the
// path is no such file.
std::string PendingIdOf(const std::string& stateRoot, const std::string& path);
