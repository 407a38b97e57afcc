// open and compose write a work folder, run the window on it and send what
// it leaves; flush, list and drop look after the sends that are pending.

#include "host/host_commands.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <optional>

#include "app/exit_status.h"
#include "app/language_table.h"
#include "host/durable_file.h"
#include "host/host_error.h"
#include "host/incoming_message.h"
#include "host/maildir.h"
#include "host/mailto_uri.h"
#include "host/message_file_conversion.h"
#include "host/outgoing_message.h"
#include "host/pending_send.h"
#include "host/plain_text.h"
#include "host/state_folders.h"
#include "host/state_lock.h"
#include "host/submission.h"
#include "host/window_launch.h"
#include "host/work_folder.h"
#include "message/message_writer.h"
#include "runtime/code_page.h"
#include "runtime/errors.h"
#include "runtime/file_handle.h"

namespace fs = std::filesystem;

namespace {

constexpr int kFailure = 1;

// A handle of its own, so that reading to the end never closes the process's standard input.
std::string ReadStandardInput() {
  const int copy = ::dup(STDIN_FILENO);
  if (copy < 0) {
    throw EInOutError(TFileAction::Read, "standard input", errno);
  }
  return ReadWholeFile(TFileHandle(copy, "standard input"));
}

void AddNames(TSendContext& context, const TMailboxes& mailboxes) {
  for (const TMailbox& mailbox : mailboxes) {
    if (!mailbox.name.empty()) {
      context.names.push_back(mailbox);
    }
  }
}

// Written once into a new folder and read only by the window started after
// it: a crash loses nothing the original does not still hold, so the file goes
// to the disk without a flush of its own.
void WriteMessageFileTo(const TWorkFolder& folder, const TMessageRecord& record) {
  TDirectory directory(folder.Path());
  TFileHandle file = directory.CreateExclusive(TWorkFolder::kMessageFileName);
  WriteMessageFile(file, record);
  file.Close();
}

// Runs the window on the folder and sends what it left. The work folder stays
// whenever anything may still be wanted from it.
int RunAndSend(const TWorkFolder& folder, const THostSettings& settings,
               const std::string& stateRoot, const TEnvironment& environment) {
  const TWindowEnd end = RunWindow(WindowProgram(environment), settings.language, settings.own,
                                   folder.MessageFilePath(), folder.OutboxPath());
  const TOutboxSend send = CollectOutbox(folder.OutboxPath());
  const bool failed = end.exited && end.status != 0;
  if (failed && send.files.empty()) {
    throw EHostFailure("the window ended with status " + std::to_string(end.status) +
                       "; nothing was sent; its work folder stays: " + folder.Path());
  }
  if (send.files.empty() && end.exited) {
    folder.Remove();
    return ExitStatus::Success;
  }
  std::string notSent;
  if (failed) {
    notSent = "the window ended with status " + std::to_string(end.status) + " after it sent";
  }
  if (!end.exited) {
    notSent = "the window was ended by signal " + std::to_string(end.signal);
    if (!send.notSent.empty()) {
      notSent += " while it delivered; not sent to " + Joined(send.notSent);
    }
    notSent += "; its work folder stays: " + folder.Path();
  }
  bool accepted = true;
  if (!send.files.empty()) {
    const TFileLock lock = TFileLock::OnStateRoot(stateRoot);
    StagePending(folder, send, settings);
    SetAsideReplaced(folder, stateRoot);
    accepted = SubmitPending(folder, settings, stateRoot);
  }
  if (!notSent.empty()) {
    ReportFailure("veltrane-host: " + notSent);
    return kFailure;
  }
  return accepted ? ExitStatus::Success : kFailure;
}

// The user's own message keeps who gets it as what: its Cc as Cc and its Bcc
// in the envelope; what the window cannot show keeps the original where it is.
void KeepOwnAddressing(const TIncomingMessage& message, TSendContext& context) {
  for (const TMailbox& mailbox : message.cc) {
    context.cc.push_back(mailbox.address);
  }
  for (const TMailbox& mailbox : message.bcc) {
    context.bcc.push_back(mailbox.address);
  }
  context.keepOriginal =
      !message.attachments.empty() || message.htmlOnly || !message.protectedParts.empty();
}

// A pending send whose mail has this Message-ID: the same message again, as
// its stored draft or piped from a mail reader.
std::string PendingIdWithMessageId(const std::string& stateRoot, const std::string& messageId) {
  if (messageId.empty()) {
    return {};
  }
  for (const std::string& id : WorkFolderIds(stateRoot)) {
    const TWorkFolder folder = TWorkFolder::Open(stateRoot, id);
    if (folder.HasPending() && folder.PendingMessageId() == messageId) {
      return id;
    }
  }
  return {};
}

// Locks the pending send being edited, and takes over the recipients that only
// its envelope held.
TFileLock TakeReplaced(const std::string& stateRoot, TSendContext& context) {
  const TWorkFolder replaced = TWorkFolder::Open(stateRoot, context.replaces);
  std::optional<TFileLock> lock = TFileLock::TryOnFolder(replaced.Path());
  if (!lock) {
    throw EHostFailure("the send " + replaced.Id() + " is open in another window already");
  }
  for (const std::string& address : replaced.LoadContext().bcc) {
    AddOnce(context.bcc, address);
  }
  return std::move(*lock);
}

const TLanguage& LanguageOf(const THostSettings& settings) {
  return *FindLanguage(settings.language);
}

// Writes the folder for the message and runs the window on it.
int ShowMessage(const TIncomingMessage& message, TSendContext context,
                const THostSettings& settings, const std::string& stateRoot,
                const TEnvironment& environment) {
  const TMessageRecord record =
      MessageFileOf(message, settings.own, LanguageOf(settings).host, TCodePage::Current());
  const TWorkFolder folder = TWorkFolder::Create(stateRoot);
  // Held until the host ends, so that no flush takes this send while its window runs.
  const TFileLock busy = TFileLock::OnFolder(folder.Path());
  context.created = std::time(nullptr);
  WriteMessageFileTo(folder, record);
  folder.SaveContext(context);
  return RunAndSend(folder, settings, stateRoot, environment);
}

std::string AbsolutePath(const std::string& path) {
  std::error_code error;
  const fs::path absolute = fs::absolute(path, error);
  return error ? path : absolute.lexically_normal().string();
}

std::string Age(long long created) {
  const long long seconds = std::max<long long>(0, std::time(nullptr) - created);
  if (seconds < 60) {
    return std::to_string(seconds) + "s";
  }
  if (seconds < 3600) {
    return std::to_string(seconds / 60) + "m";
  }
  if (seconds < 86400) {
    return std::to_string(seconds / 3600) + "h";
  }
  return std::to_string(seconds / 86400) + "d";
}

// A field of a list line, which tabs separate.
std::string ListField(std::string_view text) {
  return OnOneLine(text, "\t");
}

std::string PendingLine(const TWorkFolder& folder) {
  const TSendContext context = folder.LoadContext();
  const std::string error = folder.LastError();
  return folder.Id() + "\t" + Age(context.created) + "\t" + Joined(folder.PendingRecipients()) +
         "\t" + ListField(SubjectOf(context)) + "\t" + ListField(error.empty() ? "-" : error) +
         "\t" + folder.PendingPath();
}

void RequirePlainAddress(const std::string& address) {
  if (!IsPlainAddress(address)) {
    throw EHostUsage("\"" + address + "\" is not a plain mail address\n" +
                     HostUsage(THostCommand::Compose));
  }
}

// What a command printed reached its reader, or the command fails.
int CheckedOutput(int status) {
  if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
    std::perror("veltrane-host: cannot write to standard output");
    return kFailure;
  }
  return status;
}

}  // namespace

int OpenCommand(const THostInvocation& invocation, const TEnvironment& environment) {
  const THostSettings settings = LoadSettings(invocation.overrides, environment);
  RequireOwnAddress(settings);
  const std::string& path = invocation.arguments.front();
  const bool fromStandardInput = path == "-";
  const TIncomingMessage message =
      fromStandardInput ? ParseIncomingMessage(ReadStandardInput()) : ReadIncomingMessage(path);

  const std::string stateRoot = StateRoot(environment);
  TSendContext context;
  const TMailbox* replyTo = ReplyMailbox(message);
  const bool own = replyTo != nullptr && IsOwnAddress(replyTo->address, settings.own);
  context.kind = own ? TSendKind::Own : TSendKind::Reply;
  context.subject = message.subject;
  context.messageId = message.messageId;
  context.references = message.references;
  context.inReplyTo = own ? message.inReplyTo : std::string();
  for (const TMailboxes* list : {&message.replyTo, &message.from, &message.to, &message.cc}) {
    AddNames(context, *list);
  }
  if (own) {
    KeepOwnAddressing(message, context);
  }
  if (!fromStandardInput) {
    context.original = AbsolutePath(path);
    context.replaces = PendingIdOf(stateRoot, path);
    if (IsInMaildir(context.original) &&
        fs::path(context.original).parent_path().filename() == "new") {
      context.original = AddFlag(context.original, 'S').value_or(context.original);
    }
  }
  if (own && context.replaces.empty()) {
    context.replaces = PendingIdWithMessageId(stateRoot, message.messageId);
  }
  // The send being edited stays with this host until the edit is sent or left.
  std::optional<TFileLock> replacedBusy;
  if (!context.replaces.empty()) {
    replacedBusy.emplace(TakeReplaced(stateRoot, context));
  }
  return ShowMessage(message, context, settings, stateRoot, environment);
}

int ComposeCommand(const THostInvocation& invocation, const TEnvironment& environment) {
  TIncomingMessage message;
  TSendContext context;
  for (const std::string& argument : invocation.arguments) {
    if (!IsMailtoUri(argument)) {
      message.to.push_back({.name = {}, .address = argument});
      continue;
    }
    const TMailtoFields fields = ParseMailtoUri(argument);
    for (const std::string& address : fields.to) {
      message.to.push_back({.name = {}, .address = address});
    }
    for (const std::string& address : fields.cc) {
      message.cc.push_back({.name = {}, .address = address});
      context.cc.push_back(address);
    }
    context.bcc.insert(context.bcc.end(), fields.bcc.begin(), fields.bcc.end());
    // A URI's percent escapes may spell any bytes; the mail's texts are UTF-8.
    message.subject = fields.subject.empty() ? message.subject : ValidUtf8(fields.subject);
    message.body += ValidUtf8(fields.body);
    context.inReplyTo = fields.inReplyTo.empty() ? context.inReplyTo : fields.inReplyTo;
  }
  if (invocation.subjectGiven) {
    message.subject = BodyForMail(invocation.subject, TCodePage::Current());
  }
  // The window cannot add a recipient, and bcc goes into no header it shows.
  if (message.to.empty() && message.cc.empty()) {
    throw EHostUsage("compose needs at least one address\n" + HostUsage(THostCommand::Compose));
  }
  // Refused now, not once the user has written the whole message.
  for (const TMailboxes* list : {&message.to, &message.cc}) {
    for (const TMailbox& mailbox : *list) {
      RequirePlainAddress(mailbox.address);
    }
  }
  for (const std::string& address : context.bcc) {
    RequirePlainAddress(address);
  }
  const THostSettings settings = LoadSettings(invocation.overrides, environment);
  RequireOwnAddress(settings);
  message.from.push_back({.name = settings.name, .address = settings.own});
  context.kind = TSendKind::New;
  context.subject = message.subject;
  return ShowMessage(message, context, settings, StateRoot(environment), environment);
}

// One folder's try. False where it stays refused; a folder that cannot be
// read is told and left, so that it never holds up the others.
bool FlushFolder(const TWorkFolder& folder, const THostSettings& settings,
                 const std::string& stateRoot) {
  const std::optional<TFileLock> idle = TFileLock::TryOnFolder(folder.Path());
  // Left alone: a folder whose window is open, and a send that an edit of it replaces.
  if (!idle || folder.IsSuperseded()) {
    return true;
  }
  // A host that ended after its window had sent but before it built the mail
  // left the outbox files alone; the mail is built now, as that host would have.
  if (!folder.HasPending()) {
    const TOutboxSend send = CollectOutbox(folder.OutboxPath());
    if (send.files.empty()) {
      return true;
    }
    if (settings.own.empty()) {
      ReportFailure("veltrane-host: not sent: " + folder.Path() +
                    " waits for its mail to be built, which needs the own address");
      return false;
    }
    StagePending(folder, send, settings);
  }
  const std::string recipients = Joined(folder.PendingRecipients());
  if (!SubmitPending(folder, settings, stateRoot)) {
    return false;
  }
  std::printf("sent %s to %s\n", folder.Id().c_str(), recipients.c_str());
  return true;
}

int FlushCommand(const THostInvocation& invocation, const TEnvironment& environment) {
  const THostSettings settings = LoadSettings(invocation.overrides, environment);
  const std::string stateRoot = StateRoot(environment);
  const TFileLock lock = TFileLock::OnStateRoot(stateRoot);
  int status = ExitStatus::Success;
  for (const std::string& id : WorkFolderIds(stateRoot)) {
    // A send accepted meanwhile may have taken the folder of the one it replaced.
    const std::optional<TWorkFolder> folder = TWorkFolder::Find(stateRoot, id);
    if (!folder) {
      continue;
    }
    try {
      if (!FlushFolder(*folder, settings, stateRoot)) {
        status = kFailure;
      }
    } catch (const std::exception& error) {
      ReportFailure("veltrane-host: cannot flush " + stateRoot + "/" + id + ": " + error.what());
      status = kFailure;
    }
  }
  return CheckedOutput(status);
}

int ListCommand(const THostInvocation&, const TEnvironment& environment) {
  const std::string stateRoot = StateRoot(environment);
  int status = ExitStatus::Success;
  for (const std::string& id : WorkFolderIds(stateRoot)) {
    // A folder that cannot be read is told, and the others are listed all the same.
    try {
      const TWorkFolder folder = TWorkFolder::Open(stateRoot, id);
      if (folder.HasPending()) {
        std::printf("%s\n", PendingLine(folder).c_str());
      }
    } catch (const std::exception& error) {
      ReportFailure("veltrane-host: cannot list " + stateRoot + "/" + id + ": " + error.what());
      status = kFailure;
    }
  }
  return CheckedOutput(status);
}

int DropCommand(const THostInvocation& invocation, const TEnvironment& environment) {
  const std::string stateRoot = StateRoot(environment);
  const TFileLock lock = TFileLock::OnStateRoot(stateRoot);
  const TWorkFolder folder = TWorkFolder::Open(stateRoot, invocation.arguments.front());
  const std::optional<TFileLock> idle = TFileLock::TryOnFolder(folder.Path());
  if (!idle) {
    throw EHostFailure("the send " + folder.Id() + " is open in a window; close it first");
  }
  if (!folder.HasPending()) {
    throw EHostFailure("no pending send has the id \"" + folder.Id() + "\"");
  }
  const TSendContext context = folder.LoadContext();
  std::printf("dropped %s: to %s, subject \"%s\"\n", folder.Id().c_str(),
              Joined(folder.PendingRecipients()).c_str(), ListField(SubjectOf(context)).c_str());
  RestoreReplaced(folder, stateRoot);
  folder.Remove();
  return CheckedOutput(ExitStatus::Success);
}
