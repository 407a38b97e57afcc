#pragma once
// The controls a form holds. Texts of the message cross this interface as the
// locale's bytes, byte for byte; line breaks in a memo are CR LF. The program's
// own texts (captions, accessible names) are UTF-16 and never pass through the
// locale. Positions and sizes are in pixels relative to the form's client area.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/edit_words.h"

class QWidget;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class TBodyView;
class TForm;

class TControl {
 public:
  virtual ~TControl();
  TControl(const TControl&) = delete;
  TControl& operator=(const TControl&) = delete;

  int Left() const;
  int Top() const;
  int Width() const;
  int Height() const;
  void SetLeft(int value);
  void SetTop(int value);
  void SetWidth(int value);
  void SetHeight(int value);
  void SetBounds(int left, int top, int width, int height);

  bool Enabled() const;
  void SetEnabled(bool value);
  // What a screen reader announces for a control that no label names.
  void SetAccessibleName(std::u16string_view name);
  QWidget* Widget() const { return widget; }

 protected:
  TControl(TForm& form, QWidget* qtWidget);

  TForm& owner;
  QWidget* widget;
};

// A control that can hold the keyboard focus.
class TWinControl : public TControl {
 public:
  std::function<void()> OnEnter;

  bool TabStop() const { return tabStop; }
  void SetTabStop(bool value);
  int TabOrder() const { return tabOrder; }
  void SetTabOrder(int value);
  void SetFocus();
  bool Focused() const;
  // Enabled and not hidden.
  bool CanFocus() const;

 protected:
  TWinControl(TForm& form, QWidget* qtWidget);
  // Called by the widget each time it takes the focus.
  void Entered();

 private:
  bool tabStop = true;
  int tabOrder = 0;
};

class TLabel : public TControl {
 public:
  explicit TLabel(TForm& form);
  std::u16string Caption() const { return caption; }
  // Sizes the label to its text, as AutoSize does.
  void SetCaption(std::u16string_view text);
  // The control this label names, for the accessibility tree and its access key.
  void SetFocusControl(TWinControl* control);

 private:
  void NameFocusControl();

  QLabel* label;
  std::u16string caption;
  TWinControl* focusControl = nullptr;
};

class TEdit : public TWinControl {
 public:
  explicit TEdit(TForm& form);
  std::string Text() const;
  void SetText(std::string_view text);
  void SetReadOnly(bool value);

 private:
  QLineEdit* edit;
};

class TListBox : public TWinControl {
 public:
  explicit TListBox(TForm& form);
  void Clear();
  void Add(std::string_view item);
  int Count() const;
  std::string Item(int index) const;
  std::vector<std::string> Items() const;
  // Row height in pixels.
  void SetItemHeight(int value);

 private:
  QListWidget* list;
  int itemHeight = 13;
};

enum class TScrollStep { PageUp, PageDown, Top, Bottom };

class TMemo : public TWinControl {
 public:
  explicit TMemo(TForm& form);
  std::function<void()> OnChange;

  // Raises EUnencodable when the text holds a character the locale cannot.
  std::string Text() const;
  // The same bytes without a copy where the body needs no conversion;
  // storage holds them otherwise. The view lasts until the text changes.
  std::string_view TextView(std::string& storage) const;
  // Takes the bytes over.
  void SetText(std::string text);
  // Text put before the body by the program: the user cannot undo it.
  void Prepend(std::string_view text);
  // Cheap at any size; the handlers that run on every keystroke use it.
  bool IsEmpty() const;
  bool ReadOnly() const;
  void SetReadOnly(bool value);
  void SetWordWrap(bool value);
  // The words of the context menu.
  void SetEditWords(const TEditWords& words);
  // Puts the text cursor at this character position (0 = start); a line
  // break counts as one character. The form counts characters, as its
  // controls' convention has it, where the body control inside counts bytes.
  void SetSelStart(int position);
  int SelStart() const;
  // Scrolls the view only: the text cursor stays where it is.
  void Scroll(TScrollStep step);

 private:
  TBodyView* memo;
};

class TButton : public TWinControl {
 public:
  explicit TButton(TForm& form);
  std::function<void()> OnClick;

  std::u16string Caption() const { return caption; }
  // "&" marks the access key; "&&" is a literal ampersand.
  void SetCaption(std::u16string_view text);
  // The virtual key of the access letter or digit (the letter in upper case),
  // or 0 when the caption marks none that a key types.
  int AccessKey() const;
  void Click();

 private:
  QPushButton* button;
  std::u16string caption;
};
