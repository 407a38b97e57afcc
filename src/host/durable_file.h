#pragma once
// Small state files written the way the outbox is: under a hidden temporary
// name, flushed, renamed over the old one and the folder flushed, so that a
// crash leaves the old file or the new one, never a part of either.

#include <string>
#include <string_view>

#include "runtime/file_handle.h"

void WriteFileDurably(const std::string& folder, const std::string& name, std::string_view bytes);

// The whole file; raises EInOutError when it cannot be read.
std::string ReadWholeFile(const std::string& path);
// All that is left to read of a file already open, standard input among them.
std::string ReadWholeFile(TFileHandle file);
