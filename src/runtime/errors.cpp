// The run-time layer's errors: facts only; the error box's words are built above.

#include "runtime/errors.h"

#include <utility>

// The summary is built from the members, not the parameters: failedPath is already moved from by
// then. This relies on summary being declared after path and errorCode. Path "a" with error 13
// gives "a: errno 13".
EInOutError::EInOutError(TFileAction failedAction, std::string failedPath, int error,
                         std::string renameTarget)
    : action(failedAction),
      path(std::move(failedPath)),
      target(std::move(renameTarget)),
      errorCode(error),
      summary(path + ": errno " + std::to_string(errorCode)) {}

// Replaces any earlier list and leaves what() unchanged; the reference returned is to this same
// object.
EInOutError& EInOutError::WithAlreadyDelivered(std::vector<std::string> recipients) {
  alreadyDelivered = std::move(recipients);
  return *this;
}

ENotEnoughMemory::ENotEnoughMemory(std::string filePath, long long fileSize)
    : path(std::move(filePath)), size(fileSize) {}

// Stores the list as given: the caller keeps it distinct, in order and within kShown.
EUnencodable::EUnencodable(std::vector<char32_t> refused, std::string charset)
    : characters(std::move(refused)), characterSet(std::move(charset)) {}
