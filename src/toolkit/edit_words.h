#pragma once
// The words of the text control's context menu, in the window's language;
// "&" marks an access key.

#include <string>

struct TEditWords {
  std::u16string undo;
  std::u16string redo;
  std::u16string cut;
  std::u16string copy;
  std::u16string paste;
  std::u16string erase;
  std::u16string selectAll;
};
