// Building, submitting and finishing pending sends. The steps after
// acceptance may each fail without undoing it: the mail has left, so a failed
// clean-up is told but never sends it again.

#include "host/pending_send.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "host/desktop_notice.h"
#include "host/durable_file.h"
#include "host/host_error.h"
#include "host/maildir.h"
#include "host/outgoing_message.h"
#include "host/plain_text.h"
#include "host/submission.h"
#include "runtime/code_page.h"

namespace fs = std::filesystem;

namespace {

// A reply continues the original's thread; the user's own message opened again
// keeps the threading it had, so that a refused reply edited and sent again is
// still a reply, and gets none of its own id.
std::vector<std::string> References(const TSendContext& context) {
  // A compose has no original, so its thread is at most the one message it was asked to answer.
  if (context.kind == TSendKind::New) {
    return context.inReplyTo.empty() ? std::vector<std::string>{}
                                     : std::vector<std::string>{context.inReplyTo};
  }
  if (context.kind == TSendKind::Own) {
    return context.references;
  }
  // The order matters: the original's own references come first and its id goes last. References
  // a, b and message id c give a, b, c; an original without an id adds nothing.
  std::vector<std::string> references = context.references;
  if (!context.messageId.empty()) {
    references.push_back(context.messageId);
  }
  return references;
}

// A reply answers the original itself, so it takes the original's id, even an empty one, which
// gives no In-Reply-To. The other kinds leave the switch and pass on the value stored in the
// context.
std::string InReplyTo(const TSendContext& context) {
  switch (context.kind) {
    case TSendKind::Reply:
      return context.messageId;
    case TSendKind::New:
    case TSendKind::Own:
      break;
  }
  return context.inReplyTo;
}

// Runs one clean-up step after acceptance; its failure is told, not raised.
template <class TStep>
bool AfterAcceptance(const char* what, TStep step) {
  // The step's name completes the sentence "cannot ...", so it has to be worded as a verb phrase.
  // An exception that is not a std::exception still passes through to the caller.
  try {
    step();
    return true;
  } catch (const std::exception& error) {
    ReportFailure(std::string("veltrane-host: sent, but cannot ") + what + ": " + error.what());
    return false;
  }
}

// Works on the original only where it lies in a Maildir: mail from standard input or a plain file
// is left alone. A reply flags it as answered; a new mail changes nothing.
void MarkOriginal(const TSendContext& context) {
  if (context.original.empty() || !IsInMaildir(context.original)) {
    return;
  }
  if (context.kind == TSendKind::Reply) {
    AddFlag(context.original, 'R');
    return;
  }
  // Maildir keeps flags in the file name, so the file may have been renamed since it was opened
  // and its path is looked up afresh. The user's own message is deleted only while it still has
  // the draft flag and lost nothing on the way to the window.
  const auto current = CurrentPath(context.original);
  if (context.kind == TSendKind::Own && !context.keepOriginal && current &&
      HasFlag(*current, 'D')) {
    fs::remove(*current);
  }
}

// Having no draft, or one that is already gone, counts as done rather than as a failure.
void RemoveDraft(const TWorkFolder& folder) {
  const std::string draft = folder.DraftPath();
  if (draft.empty()) {
    return;
  }
  if (const auto current = CurrentPath(draft)) {
    fs::remove(*current);
  }
}

// A send that this one replaced goes with its draft: both are superseded.
void RemoveReplaced(const std::string& stateRoot, const std::string& id) {
  // The draft goes first, since its path is asked of the work folder that Remove then takes away.
  // An id that finds no folder leaves nothing to do.
  if (const std::optional<TWorkFolder> replaced = TWorkFolder::Find(stateRoot, id)) {
    RemoveDraft(*replaced);
    replaced->Remove();
  }
}

// The folder goes once nothing else is left in its outbox: hidden leftovers
// of a window ended while it delivered hold text for recipients not yet sent.
void RemoveSentFiles(const TWorkFolder& folder) {
  const TOutboxSend delivered = CollectOutbox(folder.OutboxPath());
  RemoveDelivered(folder.OutboxPath(), delivered);
  // Only the accepted mail is dropped here; the folder stays for the text that still waits in it.
  if (!delivered.notSent.empty()) {
    fs::remove(folder.PendingPath());
    return;
  }
  folder.Remove();
}

// Each step runs in its own AfterAcceptance, so one that fails does not stop the next. The order
// is needed: the sent copy is read from the pending file and the draft's path from the work
// folder, so RemoveSentFiles has to come last.
void FinishAccepted(const TWorkFolder& folder, const THostSettings& settings,
                    const std::string& stateRoot) {
  const TSendContext context = folder.LoadContext();
  if (!settings.sent.empty()) {
    AfterAcceptance("store the copy in the sent folder", [&] {
      StoreInMaildir(settings.sent, ReadWholeFile(folder.PendingPath()), "S");
    });
  }
  AfterAcceptance("flag the original message", [&] { MarkOriginal(context); });
  AfterAcceptance("remove the stored draft", [&] { RemoveDraft(folder); });
  AfterAcceptance("remove the send it replaces",
                  [&] { RemoveReplaced(stateRoot, context.replaces); });
  AfterAcceptance("remove its work folder", [&] { RemoveSentFiles(folder); });
}

// The reason is saved before anything else is tried, so that it is kept even when storing the
// draft fails. All that happened is gathered into one text and reported once.
void KeepRefused(const TWorkFolder& folder, const THostSettings& settings,
                 const std::string& error) {
  folder.SaveError(error);
  std::string said = "veltrane-host: not sent to " + Joined(folder.PendingRecipients()) + ": " +
                     error + "\nkept as " + folder.PendingPath();
  // The draft's path is remembered in the folder, so when a retry is refused too, this test keeps
  // a second draft from being stored.
  if (!settings.drafts.empty() && folder.DraftPath().empty()) {
    try {
      const std::string draft =
          StoreInMaildir(settings.drafts, ReadWholeFile(folder.PendingPath()), "D");
      folder.SaveDraftPath(draft);
      said += "\ndraft stored as " + draft;
    } catch (const std::exception& draftError) {
      // A draft that cannot be stored only adds a line to the report; the refused mail is still in
      // the work folder.
      said += std::string("\ncannot store the draft: ") + draftError.what();
    }
  }
  ReportFailure(said);
}

}  // namespace

// Only a reply has its prefixes rewritten: "AW: Re: Plans" becomes "Re: Plans". The user's own
// message and a new one keep the subject as it stands.
std::string SubjectOf(const TSendContext& context) {
  return context.kind == TSendKind::Reply ? ReplySubject(context.subject) : context.subject;
}

// Joins two sources: the outbox gives the body, the time and the recipients, while the context
// gives the subject, threading, names, and the Cc and Bcc lists. Outbox text is in the locale's
// character set and is converted to UTF-8 before it is used or compared.
void StagePending(const TWorkFolder& folder, const TOutboxSend& send,
                  const THostSettings& settings) {
  if (folder.HasPending()) {
    return;
  }
  const TSendContext context = folder.LoadContext();
  const TCodePage& codePage = TCodePage::Current();
  TOutgoingMessage message{.from = {.name = settings.name, .address = settings.own},
                           .to = {},
                           .cc = {},
                           .subject = SubjectOf(context),
                           .messageId = NewMessageId(settings.own),
                           .inReplyTo = InReplyTo(context),
                           .references = References(context),
                           .date = send.sentAt,
                           .body = BodyForMail(send.body, codePage)};
  std::vector<std::string> envelope;
  for (const std::string& recipient : send.recipients) {
    const std::string address = BodyForMail(recipient, codePage);
    // Cc is matched byte for byte, so letter case counts here, although NameOf ignores it. A
    // recipient that is not in the Cc list goes to To.
    const bool copied =
        std::find(context.cc.begin(), context.cc.end(), address) != context.cc.end();
    (copied ? message.cc : message.to)
        .push_back({.name = NameOf(context, address), .address = address});
    // The envelope holds each address once, while the headers get an entry for every recipient in
    // the outbox's list.
    AddOnce(envelope, address);
  }
  // Hidden recipients join the envelope only, after the message's To and Cc are filled. One that
  // is also a visible recipient is not added again.
  for (const std::string& hidden : context.bcc) {
    AddOnce(envelope, hidden);
  }
  folder.SavePending(BuildOutgoingMessage(message), settings.own, envelope, message.messageId);
}

bool SubmitPending(const TWorkFolder& folder, const THostSettings& settings,
                   const std::string& stateRoot) {
  TSubmissionResult result;
  // An EHostFailure from reading the envelope or from the transport supplies the reason for a
  // refusal, so it ends in KeepRefused like a plain rejection. Other exceptions go on to the
  // caller.
  try {
    result = Submit(settings.submit, folder.PendingSender(), folder.PendingRecipients(),
                    folder.PendingPath());
  } catch (const EHostFailure& refused) {
    result.error = refused.what();
  }
  if (!result.accepted) {
    KeepRefused(folder, settings, result.error);
    return false;
  }
  // The result stays true even when clean-up steps fail, because a false would tell the caller
  // that the mail had not left.
  FinishAccepted(folder, settings, stateRoot);
  return true;
}

// Does nothing when the context names no folder that can be found, or when that folder has no
// pending mail to hold back.
void SetAsideReplaced(const TWorkFolder& folder, const std::string& stateRoot) {
  const auto replaced = TWorkFolder::Find(stateRoot, folder.LoadContext().replaces);
  if (replaced && replaced->HasPending()) {
    replaced->Supersede();
  }
}

// Undoes SetAsideReplaced. A folder that has a pending mail again is left alone, so that Restore
// does not meet a newer one.
void RestoreReplaced(const TWorkFolder& folder, const std::string& stateRoot) {
  const auto replaced = TWorkFolder::Find(stateRoot, folder.LoadContext().replaces);
  if (replaced && replaced->IsSuperseded() && !replaced->HasPending()) {
    replaced->Restore();
  }
}

void ReportFailure(const std::string& text) {
  // The text goes in as an argument and not as the format, since error texts and paths may hold
  // percent signs. The flush puts it out before the desktop notice is attempted.
  std::fprintf(stderr, "%s\n", text.c_str());
  std::fflush(stderr);
  if (NeedsDesktopNotice()) {
    ShowDesktopNotice("Veltrane Mail", text);
  }
}
