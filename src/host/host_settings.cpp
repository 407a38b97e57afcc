// Reading the settings file and merging it with the options and the
// environment. Values are taken as written, only trimmed; the submission
// command is split on blanks because it runs without a shell.

#include "host/host_settings.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "app/language_table.h"
#include "host/host_error.h"
#include "host/plain_text.h"
#include "host/state_folders.h"
#include "host/submission.h"

namespace {

constexpr const char* kDefaultSubmit = "/usr/sbin/sendmail";
// A key added here is accepted in the file at once, but has no effect until LoadSettings copies
// its value into the settings.
constexpr const char* kKeys[] = {"own", "name", "language", "submit", "sent", "drafts"};

// A run of blanks separates like a single one, and quotes have no meaning: prog "a b" gives three
// words, the quote marks still in them. Blank text gives no words.
std::vector<std::string> SplitOnBlanks(const std::string& text) {
  std::istringstream stream(text);
  std::vector<std::string> words;
  std::string word;
  while (stream >> word) {
    words.push_back(word);
  }
  return words;
}

std::string LineName(const std::string& path, int line) {
  return path + ":" + std::to_string(line);
}

// The file's values by key; a missing file is no settings at all.
std::map<std::string, std::string> ReadSettingsFile(const std::string& path) {
  std::map<std::string, std::string> values;
  std::ifstream file(path);
  if (!file) {
    // Only a file that does not exist counts as no settings. One that is there but cannot be
    // opened stops the command, so that its values are not silently passed over.
    if (errno == ENOENT) {
      return values;
    }
    throw EHostFailure("cannot read " + path + ": " + std::strerror(errno));
  }
  std::string text;
  int lineNumber = 0;
  while (std::getline(file, text)) {
    // Blank and comment lines are counted too, so the number in a message is the one an editor
    // shows.
    ++lineNumber;
    const std::string line = Trimmed(text);
    if (line.empty() || line.front() == '#') {
      continue;
    }
    // The first '=' divides the line, so a value may hold more of them: "submit = prog --x=y"
    // gives the key "submit" and the value "prog --x=y".
    const auto equals = line.find('=');
    if (equals == std::string::npos) {
      throw EHostUsage(LineName(path, lineNumber) + ": not a \"key = value\" line: " + line);
    }
    const std::string key = Trimmed(line.substr(0, equals));
    if (!IsSettingKey(key)) {
      throw EHostUsage(LineName(path, lineNumber) + ": unknown key \"" + key + "\"");
    }
    // A key written twice keeps its last value. An empty value is stored as well, which
    // LoadSettings tells apart from a missing key.
    values[key] = Trimmed(line.substr(equals + 1));
  }
  return values;
}

// The source only opens the message, so that it points at the option or the file the code came
// from.
std::string CheckedLanguage(const std::string& code, const std::string& source) {
  if (FindLanguage(code) == nullptr) {
    throw EHostUsage(source + ": language \"" + code + "\" is none of " + LanguageCodeList());
  }
  return code;
}

}  // namespace

bool IsSettingKey(const std::string& key) {
  for (const char* known : kKeys) {
    if (key == known) {
      return true;
    }
  }
  return false;
}

// The first variable that is not empty decides alone: with LC_ALL at "C" and LANG at "nl_NL.UTF-8"
// the answer is "E", and LANG is not consulted.
std::string LanguageFromLocale(const TEnvironment& environment) {
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = environment(variable);
    if (value == nullptr || *value == '\0') {
      continue;
    }
    const std::string locale(value);
    if (locale.starts_with("nl")) {
      return "N";
    }
    if (locale.starts_with("fr")) {
      return "F";
    }
    if (locale.starts_with("de")) {
      return "D";
    }
    return "E";
  }
  return "E";
}

THostSettings LoadSettings(const TSettingOverrides& overrides, const TEnvironment& environment) {
  THostSettings settings;
  settings.configPath = ConfigFilePath(environment);
  std::map<std::string, std::string> values = ReadSettingsFile(settings.configPath);
  // By now the file has been read whole, so an unknown key in it fails whatever the options say.
  // An option given with an empty value still replaces the file's.
  for (const auto& [key, value] : overrides) {
    values[key] = value;
  }
  const auto value = [&values](const char* key) {
    const auto found = values.find(key);
    return found == values.end() ? std::string() : found->second;
  };

  settings.own = value("own");
  // EMAIL steps in for an empty value as well as for a missing one.
  if (settings.own.empty()) {
    const char* email = environment("EMAIL");
    settings.own = email != nullptr ? email : "";
  }
  settings.name = value("name");
  const std::string source = overrides.contains("language") ? "--language" : settings.configPath;
  // Presence counts here, not content: "language =" with nothing after it is checked like any
  // other code instead of falling back to the locale.
  settings.language = values.contains("language") ? CheckedLanguage(value("language"), source)
                                                  : LanguageFromLocale(environment);
  settings.submit = SplitOnBlanks(values.contains("submit") ? value("submit") : kDefaultSubmit);
  if (settings.submit.empty()) {
    throw EHostUsage(settings.configPath + ": \"submit\" names no command");
  }
  settings.sent = value("sent");
  settings.drafts = value("drafts");
  return settings;
}

// Kept out of LoadSettings, so that settings without an own address can still be loaded. A
// malformed address and a missing one get different messages.
void RequireOwnAddress(const THostSettings& settings) {
  if (!settings.own.empty() && !IsPlainAddress(settings.own)) {
    throw EHostUsage("the own address \"" + settings.own + "\" in " + settings.configPath +
                     " (or --own or EMAIL) is not a plain mail address");
  }
  if (!settings.own.empty()) {
    return;
  }
  throw EHostUsage("no own address: set \"own = you@example.org\" in " + settings.configPath +
                   ", or give --own or EMAIL");
}
