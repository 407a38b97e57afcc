#pragma once
// A Send made into mail and handed to the transport. The mail is built once
// and saved in the work folder before the first try, so every retry sends the
// same bytes and the same Message-ID. Only acceptance removes anything: then
// the outbox files go, the copy goes to the sent Maildir, the original gets
// its flag, and the folder goes. A refusal keeps it all, with the reason, and
// stores a draft where the settings ask for one.

#include <string>
#include <vector>

#include "host/host_settings.h"
#include "host/outbox_collection.h"
#include "host/send_context.h"
#include "host/work_folder.h"

// Builds the mail of the outbox's Send and saves it with its envelope;
// nothing when the folder holds one already.
void StagePending(const TWorkFolder& folder, const TOutboxSend& send,
                  const THostSettings& settings);

// The subject the mail of this context carries.
std::string SubjectOf(const TSendContext& context);

// One try; the caller holds the state lock. True when accepted.
// The reason of a refusal is kept in the folder, told on standard error and,
// without a terminal, on the desktop.
bool SubmitPending(const TWorkFolder& folder, const THostSettings& settings,
                   const std::string& stateRoot);

// The pending send that this folder's send replaces is set aside once the
// new one is built, so that only one of them is ever submitted, and comes back
// when the new one is dropped.
void SetAsideReplaced(const TWorkFolder& folder, const std::string& stateRoot);
void RestoreReplaced(const TWorkFolder& folder, const std::string& stateRoot);

// Tells a failure where the user will see it: standard error, and the desktop
// when there is no terminal.
void ReportFailure(const std::string& text);
