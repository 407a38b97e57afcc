#pragma once
// The four launch arguments and the checks that decide whether the program
// runs at all, made before any display is needed. A failed check is not an
// error to show: the caller reports it in one line on standard error and ends
// the program. The message file is opened here, once, and what was opened is
// what the check decides on. "--help" or "--version" alone asks for a text
// instead.

#include <string>
#include <variant>

#include "app/language_table.h"
#include "runtime/command_line.h"
#include "runtime/file_handle.h"

struct TLaunchSettings {
  // The row of the language table that the launch code chose.
  const TLanguage* language = nullptr;
  std::string ownAddress;
  // The message file as the check opened it; the window reads this very file.
  TFileHandle messageFile;
  std::string outboxDirectory;
};

enum class TLaunchFailureKind {
  // Not four arguments: the usage line says how to start the program.
  Usage,
  UnknownLanguage,
  NoMessageFile,
};

struct TLaunchFailure {
  TLaunchFailureKind kind;
  // The argument that failed its check; empty for a usage failure.
  std::string argument;
};

enum class TInformationRequest { Help, Version };

// The settings to run with, why the program may not run, or a text to print.
using TLaunchCheck = std::variant<TLaunchSettings, TLaunchFailure, TInformationRequest>;

TLaunchCheck CheckLaunch(const TCommandLine& commandLine);
// The one line that reports the failure, without its line end.
std::string LaunchFailureText(const TLaunchFailure& failure);
void ReportLaunchFailure(const TLaunchFailure& failure);
// The text for standard output, ending with a line end.
std::string InformationText(TInformationRequest request);
