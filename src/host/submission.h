#pragma once
// Hands a built message to the system's mail transport through the sendmail
// interface, run directly (no shell) as SUBMIT -i -f OWN -- RECIPIENT..., the
// message file as its standard input. Only status 0 is acceptance; any other
// end, a missing command among them, is a refusal with the reason kept.

#include <string>
#include <string_view>
#include <vector>

struct TSubmissionResult {
  bool accepted = false;
  // For a refusal: the command's status or signal and its standard error, or
  // why it could not be run. Empty when accepted.
  std::string error;
};

// True for a bare address the command line may carry: local@domain, no blank,
// no control byte, no angle bracket or comma, not starting with '-'.
bool IsPlainAddress(std::string_view address);

// Raises EHostFailure before running anything when the sender or a recipient
// is not a plain address.
TSubmissionResult Submit(const std::vector<std::string>& command, std::string_view sender,
                         const std::vector<std::string>& recipients,
                         const std::string& messagePath);
