#pragma once
// The host's settings: the file $XDG_CONFIG_HOME/veltrane-host/config, in
// "key = value" lines with '#' comments, the same keys given as options on
// the command line, and the environment's fallbacks (EMAIL for the own
// address, the locale variables for the language). A key the file does not
// know, or a value that cannot be, is a usage error naming the file's line.

#include <functional>
#include <map>
#include <string>
#include <vector>

// getenv, or a table of the tests'.
using TEnvironment = std::function<const char*(const char*)>;

struct THostSettings {
  std::string own;
  std::string name;
  // One of the window's launch codes.
  std::string language;
  // The submission command and its fixed arguments.
  std::vector<std::string> submit;
  // Maildir folders; empty for none.
  std::string sent;
  std::string drafts;
  // Where the settings were read from, for messages that name it.
  std::string configPath;
};

// Options given on the command line, by key, win over the file.
using TSettingOverrides = std::map<std::string, std::string>;

// The keys that options may set, as the file spells them.
bool IsSettingKey(const std::string& key);

THostSettings LoadSettings(const TSettingOverrides& overrides, const TEnvironment& environment);

// The code of the first of LC_ALL, LC_MESSAGES and LANG that is set, by its
// language prefix; English for anything else.
std::string LanguageFromLocale(const TEnvironment& environment);

// Raises EHostUsage, naming the file and the key, when no own address is set.
void RequireOwnAddress(const THostSettings& settings);
