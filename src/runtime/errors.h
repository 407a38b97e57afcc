#pragma once
// The errors of the run-time layer. Each carries what happened, not words: the
// operation, the file, the system's error number, and for a delivery that ends
// half done the recipients that already have the message. The words for the
// error box are put together above this layer, from these facts.

#include <cstddef>
#include <exception>
#include <string>
#include <vector>

enum class TFileAction { Open, Create, Write, Rename, Flush, Read, Close };

class EInOutError : public std::exception {
 public:
  EInOutError(TFileAction action, std::string path, int errorCode, std::string target = {});

  TFileAction Action() const { return action; }
  const std::string& Path() const { return path; }
  // The second file of a rename; empty for every other operation.
  const std::string& Target() const { return target; }
  int ErrorCode() const { return errorCode; }
  const std::vector<std::string>& AlreadyDelivered() const { return alreadyDelivered; }
  EInOutError& WithAlreadyDelivered(std::vector<std::string> recipients);

  // The file and the error number, for logs and sanitizer reports; the box's
  // words, the action's among them, are built above this layer.
  const char* what() const noexcept override { return summary.c_str(); }

 private:
  TFileAction action;
  std::string path;
  std::string target;
  int errorCode;
  std::vector<std::string> alreadyDelivered;
  std::string summary;
};

// A file that is too large to hold in memory; size is what the system reported.
class ENotEnoughMemory : public std::exception {
 public:
  ENotEnoughMemory(std::string path, long long size);
  const std::string& Path() const { return path; }
  long long Size() const { return size; }
  const char* what() const noexcept override { return "not enough memory"; }

 private:
  std::string path;
  long long size;
};

// Text that the locale's character set cannot hold: its first few distinct
// characters, in the order they first appear, and the set's name.
class EUnencodable : public std::exception {
 public:
  // How many distinct characters one names at most.
  static constexpr std::size_t kShown = 5;

  EUnencodable(std::vector<char32_t> characters, std::string characterSet);
  const std::vector<char32_t>& Characters() const { return characters; }
  const std::string& CharacterSet() const { return characterSet; }
  const char* what() const noexcept override { return "characters the character set cannot hold"; }

 private:
  std::vector<char32_t> characters;
  std::string characterSet;
};

// A Send that would deliver to nobody: nothing was written, and the text stays
// for the user to keep or leave.
class ENoRecipients : public std::exception {
 public:
  const char* what() const noexcept override { return "the message has no recipients"; }
};
