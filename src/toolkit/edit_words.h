#pragma once
// The words of the text control's context menu, in the window's language;
// "&" marks an access key.

#include <string>

struct TEditWords {
  std::u16string undo = u"&Undo";
  std::u16string redo = u"&Redo";
  std::u16string cut = u"Cu&t";
  std::u16string copy = u"&Copy";
  std::u16string paste = u"&Paste";
  std::u16string erase = u"&Delete";
  std::u16string selectAll = u"Select &All";
};
