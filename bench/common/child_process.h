// The measured command as a child process of a benchmark client: started from PATH with
// the client's environment, watched without being reaped, and ended with its peak memory.

#pragma once

#include <sys/types.h>

pid_t LaunchCommand(char** command);

// True once the child has ended; leaves it unreaped, so that EndChild can still collect
// its peak memory.
bool ChildEnded(pid_t child);

// The status of a child that ChildEnded has seen end, or -1 when a signal ended it; leaves
// it unreaped.
int EndedChildStatus(pid_t child);

// Ends the child (TERM, then KILL after a grace period) and returns its peak memory in KB.
long EndChild(pid_t child);
