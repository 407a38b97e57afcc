// The run-time layer's errors: facts only; the error box's words are built above.

#include "runtime/errors.h"

#include <utility>

EInOutError::EInOutError(TFileAction action, std::string path, int errorCode, std::string target)
    : action(action),
      path(std::move(path)),
      target(std::move(target)),
      errorCode(errorCode),
      summary(this->path + ": errno " + std::to_string(errorCode)) {}

EInOutError& EInOutError::WithAlreadyDelivered(std::vector<std::string> recipients) {
  alreadyDelivered = std::move(recipients);
  return *this;
}

ENotEnoughMemory::ENotEnoughMemory(std::string path, long long size)
    : path(std::move(path)), size(size) {}

EUnencodable::EUnencodable(std::vector<char32_t> characters, std::string characterSet)
    : characters(std::move(characters)), characterSet(std::move(characterSet)) {}
