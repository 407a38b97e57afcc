#pragma once
// The single-line fields to a screen reader: their text, caret and selection
// to read, and, only while a field is editable, its text to change, at
// offsets within it. Qt's own interface would let any client on the session
// bus rewrite a read-only field, and with it what the window decides on, and
// sizes a string from an offset it never checks.

// Makes Qt ask us for the interface of every TEdit's field.
void InstallEditAccessible();
