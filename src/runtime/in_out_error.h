#pragma once
// The one error type of the file layer. Its text names the operation and the
// file and ends with the system's description and a full stop, ready for the
// error box: "Cannot open outbox/x.vtmsg: Permission denied."

#include <stdexcept>
#include <string>
#include <string_view>

class EInOutError : public std::runtime_error {
 public:
  EInOutError(std::string_view action, std::string_view path, int errorCode);
  int ErrorCode() const { return errorCode; }

 private:
  int errorCode;
};
