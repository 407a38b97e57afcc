#pragma once
// Maildir as mail readers keep it: a message is a file in cur/ or new/ whose
// name ends in ":2," and its flags (D draft, R replied, S seen), sorted; a
// flag is set by renaming the file. New files are written into tmp/ and
// renamed into cur/, so a reader never sees half of one.

#include <optional>
#include <string>
#include <string_view>

// True when the path is a file in the cur/ or new/ of a folder that has all
// three of cur/, new/ and tmp/.
bool IsInMaildir(const std::string& path);

bool HasFlag(const std::string& path, char flag);

// Sets the flag on the message, wherever in cur/ or new/ its unique name now
// stands (another reader may have renamed it meanwhile); a message from new/
// moves to cur/. The message's path afterwards, or nothing when it is gone.
std::optional<std::string> AddFlag(const std::string& path, char flag);

// The message under its current name, or nothing when it is gone.
std::optional<std::string> CurrentPath(const std::string& path);

// Stores a message with the flags in cur/ of the Maildir (creating its three
// folders where missing) and returns its path.
std::string StoreInMaildir(const std::string& maildir, std::string_view message,
                           std::string_view flags);
