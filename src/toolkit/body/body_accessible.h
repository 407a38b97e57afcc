#pragma once
// The body control to a screen reader: an editable text whose characters it
// reads by character, word, line and paragraph, and whose caret and selection
// it follows. Offsets count characters as the control counts them, a line
// break one.

// Makes Qt ask us for the interface of every body control.
void InstallBodyAccessible();
