// Controls of the GUI class library over Qt widgets. Indexes of list-like
// controls count from 0, as the class library's do; notFound is their "no
// item". Every setter called from code is silent: edit and select events
// come only from the user's own typing, clicking and choosing.
#pragma once

#include "trellis-gui/iframe.hpp"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

namespace IIndex {
inline constexpr unsigned long notFound = static_cast<unsigned long>(-1);
}

QString toQString(const IString& text);
IString fromQString(const QString& text);
QWidget* widgetOf(IWindow* window);

class IStaticText : public IWindowOn<QLabel> {
public:
  IStaticText(unsigned long id, IWindow* parent, const IString& text = IString());
  IStaticText& setText(const IString& text);
  IString text() const;
  // Wraps the text within that width (pixels).
  IStaticText& setWrapWidth(long width);
};

class IEntryField : public IWindowOn<QLineEdit> {
public:
  IEntryField(unsigned long id, IWindow* parent);
  IEntryField& setText(const IString& text);
  IString text() const;
  IEntryField& setLimit(unsigned long characters);
  unsigned long limit() const { return static_cast<unsigned long>(maxLength()); }
  IEntryField& enableDataUpdate(bool enable = true);  // false: read-only
  bool isEmpty() const { return QLineEdit::text().isEmpty(); }

protected:
  // Alt with a letter is a button's letter, never text: the key goes on
  // to the window.
  void keyPressEvent(QKeyEvent* event) override;
};

class IMultiLineEdit : public IWindowOn<QPlainTextEdit> {
public:
  IMultiLineEdit(unsigned long id, IWindow* parent);
  IMultiLineEdit& setText(const IString& text);
  IString text() const;
  IMultiLineEdit& enableDataUpdate(bool enable = true);
  IMultiLineEdit& enableWordWrap(bool wrap = true);

protected:
  // As in an entry field, Alt with a letter is never text.
  void keyPressEvent(QKeyEvent* event) override;

private:
  bool settingText_ = false;
};

class IComboBox : public IWindowOn<QComboBox> {
public:
  enum Kind { dropDownList, dropDown };  // read-only list, or editable
  IComboBox(unsigned long id, IWindow* parent, Kind kind = dropDown);
  unsigned long addAsLast(const IString& text);
  IComboBox& removeAll();
  unsigned long count() const { return static_cast<unsigned long>(QComboBox::count()); }
  IString itemText(unsigned long index) const;
  IComboBox& select(unsigned long index);
  unsigned long selection() const;  // IIndex::notFound when none
  IComboBox& setText(const IString& text);  // editable kind: the entry text
  IString text() const;
  unsigned long locateText(const IString& text) const;
  // The editable kind's entry text limit.
  IComboBox& setLimit(unsigned long characters);

private:
  bool setting_ = false;
};

class IListBox : public IWindowOn<QListWidget> {
public:
  IListBox(unsigned long id, IWindow* parent, bool multipleSelection = false);
  unsigned long addAsLast(const IString& text);
  IListBox& insertAt(unsigned long index, const IString& text);
  IListBox& remove(unsigned long index);
  IListBox& removeAll();
  IListBox& setItemText(unsigned long index, const IString& text);
  IString itemText(unsigned long index) const;
  unsigned long count() const { return static_cast<unsigned long>(QListWidget::count()); }
  IListBox& select(unsigned long index, bool select = true);
  IListBox& deselectAll();
  bool isSelected(unsigned long index) const;
  unsigned long selection() const;  // first selected, IIndex::notFound when none
  std::vector<unsigned long> selections() const;

protected:
  // Up or Down in a list with nothing selected selects the item the focus
  // marks (the first when none), rather than moving past it. Enter on an
  // item goes no further when a handler took it (enter).
  void keyPressEvent(QKeyEvent* event) override;

private:
  bool setting_ = false;
  // Whether a handler took the last Enter on an item.
  bool enterTaken_ = false;
};

// A check box; the 3-state kind has a third, "indeterminate" state.
class ICheckBox : public IWindowOn<QCheckBox> {
public:
  ICheckBox(unsigned long id, IWindow* parent, const IString& text = IString());
  ICheckBox& setText(const IString& text);
  ICheckBox& select(bool selected = true);
  ICheckBox& deselect() { return select(false); }
  bool isSelected() const { return isChecked(); }
};

class I3StateCheckBox : public ICheckBox {
public:
  enum State { deselected, selected, indeterminate };
  I3StateCheckBox(unsigned long id, IWindow* parent, const IString& text = IString());
  I3StateCheckBox& setState(State state);
  State state() const;
};

// Radio buttons of one parent form a group; one can be cleared from code,
// leaving none of the group selected.
class IRadioButton : public IWindowOn<QRadioButton> {
public:
  IRadioButton(unsigned long id, IWindow* parent, const IString& text = IString());
  IRadioButton& setText(const IString& text);
  IRadioButton& select(bool selected = true);
  IRadioButton& deselect() { return select(false); }
  bool isSelected() const { return isChecked(); }
};

// A titled frame around one content window, or drawn around controls of
// its parent laid over it; it lies beneath those.
class IGroupBox : public IWindowOn<QGroupBox> {
public:
  IGroupBox(unsigned long id, IWindow* parent, const IString& text = IString());
  IGroupBox& setText(const IString& text);
  IGroupBox& setContent(IWindow* content);
};

// A push button sends its id as a command (ICommandEvent, source
// pushButton) to its owner, which passes it up to the frame.
class IPushButton : public IWindowOn<QPushButton> {
public:
  IPushButton(unsigned long id, IWindow* parent, IWindow* owner = nullptr, const IString& text = IString());
  IPushButton& setText(const IString& text);
  IString text() const;
  IPushButton& enableDefault(bool isDefault = true);
  bool isDefaultButton() const { return isDefault(); }
};

class IGraphicPushButton : public IPushButton {
public:
  IGraphicPushButton(unsigned long id, IWindow* parent, IWindow* owner, const IIconHandle& icon);
  IGraphicPushButton& setGraphic(const IIconHandle& icon);
};
