// Outbox delivery over the recipient list: checks every name, stages every
// file, then places them all at once (see outbox_staging.h).

#include "message/outbox_delivery.h"

#include "runtime/errors.h"

#include "message/message_writer.h"
#include "message/outbox_name.h"
#include "message/outbox_staging.h"

void Deliver(std::string_view ownAddress, const std::string& outboxDirectory,
             const std::vector<std::string>& recipients, std::string_view body,
             const TClock& clock) {
  const size_t count = recipients.size();
  // Ending as if sent would throw the typed text away without a word.
  if (count == 0) {
    throw ENoRecipients();
  }
  TOutboxStaging staging(outboxDirectory);
  for (size_t index = 0; index < count; ++index) {
    CheckOutboxName(outboxDirectory, recipients[index], staging.NameMax());
  }
  for (size_t index = 0; index < count; ++index) {
    TFileHandle& file = staging.Stage(recipients[index], clock());
    try {
      WriteOutboxMessage(file, ownAddress, recipients[index], body, clock);
      staging.Written();
    } catch (const EInOutError& error) {
      throw staging.ForTheRecipient(error);
    }
  }
  staging.Commit();
}
