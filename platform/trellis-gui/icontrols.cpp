// Controls over Qt widgets: code-set values stay silent, user actions become
// the class library's edit, select and command events.
#include "trellis-gui/icontrols.hpp"
#include "trellis-gui/ikeyboard.hpp"

#include <QKeyEvent>
#include <QVBoxLayout>

QString toQString(const IString& text) { return QString::fromUtf8(text.c_str()); }
IString fromQString(const QString& text) { return IString(text.toUtf8().constData()); }
QWidget* widgetOf(IWindow* window) { return window ? window->widget() : nullptr; }

namespace {
bool sendControlEvent(IWindow* control, unsigned long eventId) {
  IControlEvent event(eventId, control);
  return control->dispatchEvent(event, true);
}

// Alt with a key that has text is a control's letter. Where no enabled
// control takes it (its button is disabled, or the window is not active,
// so its letters were not looked up) a text field would type it: the key
// goes on to the window instead.
bool isAltLetter(QKeyEvent* event) {
  const Qt::KeyboardModifiers m = event->modifiers();
  return (m & Qt::AltModifier) && !(m & Qt::ControlModifier) && !event->text().isEmpty();
}
}  // namespace

IStaticText::IStaticText(unsigned long id, IWindow* parent, const IString& text)
    : IWindowOn<QLabel>(toQString(text), widgetOf(parent)) {
  setId(id);
}

IStaticText& IStaticText::setText(const IString& text) {
  checkGuiThread("IStaticText::setText");
  // A label that names a field shows "&" as a letter's mark: a text's own
  // "&" is doubled, and the window's next arrangement marks a letter.
  QString shown = toQString(text);
  if (buddy()) shown.replace("&", "&&");
  QLabel::setText(shown);
  return *this;
}

// The mark of a field's label is no part of its text.
IString IStaticText::text() const {
  return fromQString(buddy() ? IKeyboard::withoutMnemonic(QLabel::text()) : QLabel::text());
}

IStaticText& IStaticText::setWrapWidth(long width) {
  setWordWrap(true);
  setFixedWidth(int(width));
  return *this;
}

IEntryField::IEntryField(unsigned long id, IWindow* parent) : IWindowOn<QLineEdit>(widgetOf(parent)) {
  setId(id);
  // textEdited fires for the user's typing only, never for setText.
  QObject::connect(this, &QLineEdit::textEdited, this, [this] { sendControlEvent(this, IEventIds::edit); });
}

void IEntryField::keyPressEvent(QKeyEvent* event) {
  if (isAltLetter(event)) {
    event->ignore();
    return;
  }
  QLineEdit::keyPressEvent(event);
}

IEntryField& IEntryField::setText(const IString& text) {
  checkGuiThread("IEntryField::setText");
  QLineEdit::setText(toQString(text));
  return *this;
}

IString IEntryField::text() const { return fromQString(QLineEdit::text()); }

IComboBox& IComboBox::setLimit(unsigned long characters) {
  if (QLineEdit* entry = lineEdit())
    entry->setMaxLength(int(characters));
  return *this;
}

IEntryField& IEntryField::setLimit(unsigned long characters) {
  setMaxLength(int(characters));
  return *this;
}

IEntryField& IEntryField::enableDataUpdate(bool enable) {
  setReadOnly(!enable);
  return *this;
}

IMultiLineEdit::IMultiLineEdit(unsigned long id, IWindow* parent) : IWindowOn<QPlainTextEdit>(widgetOf(parent)) {
  setId(id);
  QObject::connect(this, &QPlainTextEdit::textChanged, this, [this] {
    if (!settingText_) sendControlEvent(this, IEventIds::edit);
  });
}

void IMultiLineEdit::keyPressEvent(QKeyEvent* event) {
  if (isAltLetter(event)) {
    event->ignore();
    return;
  }
  QPlainTextEdit::keyPressEvent(event);
}

IMultiLineEdit& IMultiLineEdit::setText(const IString& text) {
  checkGuiThread("IMultiLineEdit::setText");
  settingText_ = true;
  setPlainText(toQString(text));
  settingText_ = false;
  return *this;
}

IString IMultiLineEdit::text() const { return fromQString(toPlainText()); }

IMultiLineEdit& IMultiLineEdit::enableDataUpdate(bool enable) {
  setReadOnly(!enable);
  return *this;
}

IMultiLineEdit& IMultiLineEdit::enableWordWrap(bool wrap) {
  setLineWrapMode(wrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
  return *this;
}

IComboBox::IComboBox(unsigned long id, IWindow* parent, Kind kind) : IWindowOn<QComboBox>(widgetOf(parent)) {
  setId(id);
  setEditable(kind == dropDown);
  setInsertPolicy(QComboBox::NoInsert);
  // As wide as the longest choice, however often the choices change: a
  // window laid out around the box never cuts the chosen text.
  setSizeAdjustPolicy(QComboBox::AdjustToContents);
  // activated fires for the user's choice only.
  QObject::connect(this, &QComboBox::activated, this, [this](int) { sendControlEvent(this, IEventIds::select); });
  if (QLineEdit* line = lineEdit())
    QObject::connect(line, &QLineEdit::textEdited, this, [this] { sendControlEvent(this, IEventIds::edit); });
}

unsigned long IComboBox::addAsLast(const IString& text) {
  checkGuiThread("IComboBox::addAsLast");
  addItem(toQString(text));
  return count() - 1;
}

IComboBox& IComboBox::removeAll() {
  checkGuiThread("IComboBox::removeAll");
  clear();
  return *this;
}

IString IComboBox::itemText(unsigned long index) const { return fromQString(QComboBox::itemText(int(index))); }

IComboBox& IComboBox::select(unsigned long index) {
  checkGuiThread("IComboBox::select");
  setCurrentIndex(index == IIndex::notFound ? -1 : int(index));
  return *this;
}

unsigned long IComboBox::selection() const {
  int i = currentIndex();
  return i < 0 ? IIndex::notFound : static_cast<unsigned long>(i);
}

IComboBox& IComboBox::setText(const IString& text) {
  checkGuiThread("IComboBox::setText");
  if (isEditable()) {
    // The current item follows a text that is one of the choices. A box
    // whose line shows one choice over another current item takes that
    // choice as the user's (activated) when its line loses the focus, so a
    // value shown from code would count as a choice of the user's.
    const int index = findText(toQString(text), Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index >= 0) setCurrentIndex(index);
    setEditText(toQString(text));
  } else
    select(locateText(text));
  return *this;
}

IString IComboBox::text() const { return fromQString(currentText()); }

unsigned long IComboBox::locateText(const IString& text) const {
  int i = findText(toQString(text), Qt::MatchExactly);
  return i < 0 ? IIndex::notFound : static_cast<unsigned long>(i);
}

IListBox::IListBox(unsigned long id, IWindow* parent, bool multipleSelection) : IWindowOn<QListWidget>(widgetOf(parent)) {
  setId(id);
  setSelectionMode(multipleSelection ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
  QObject::connect(this, &QListWidget::itemSelectionChanged, this, [this] {
    if (!setting_) sendControlEvent(this, IEventIds::select);
  });
  QObject::connect(this, &QListWidget::itemActivated, this,
                   [this] { enterTaken_ = sendControlEvent(this, IEventIds::enter); });
}

void IListBox::keyPressEvent(QKeyEvent* event) {
  // The focus marks the first item as the list takes it, without choosing
  // it: the first Down would otherwise choose the second.
  const bool arrow = event->key() == Qt::Key_Down || event->key() == Qt::Key_Up;
  if (arrow && event->modifiers() == Qt::NoModifier && selectedItems().isEmpty() && QListWidget::count() > 0) {
    setCurrentItem(currentItem() ? currentItem() : item(0), QItemSelectionModel::ClearAndSelect);
    event->accept();
    return;
  }
  enterTaken_ = false;
  QListWidget::keyPressEvent(event);
  // Enter on an item that a handler took is the list's; one that nothing
  // took goes on to the window, which presses its default button.
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && enterTaken_) event->accept();
}

unsigned long IListBox::addAsLast(const IString& text) {
  checkGuiThread("IListBox::addAsLast");
  addItem(toQString(text));
  return count() - 1;
}

IListBox& IListBox::insertAt(unsigned long index, const IString& text) {
  checkGuiThread("IListBox::insertAt");
  insertItem(int(index), toQString(text));
  return *this;
}

IListBox& IListBox::remove(unsigned long index) {
  checkGuiThread("IListBox::remove");
  setting_ = true;
  delete takeItem(int(index));
  setting_ = false;
  return *this;
}

IListBox& IListBox::removeAll() {
  checkGuiThread("IListBox::removeAll");
  setting_ = true;
  clear();
  setting_ = false;
  return *this;
}

IListBox& IListBox::setItemText(unsigned long index, const IString& text) {
  checkGuiThread("IListBox::setItemText");
  if (QListWidgetItem* it = item(int(index))) it->setText(toQString(text));
  return *this;
}

IString IListBox::itemText(unsigned long index) const {
  QListWidgetItem* it = item(int(index));
  return it ? fromQString(it->text()) : IString();
}

IListBox& IListBox::select(unsigned long index, bool select) {
  checkGuiThread("IListBox::select");
  setting_ = true;
  if (QListWidgetItem* it = item(int(index))) {
    if (select && selectionMode() == QAbstractItemView::SingleSelection) clearSelection();
    it->setSelected(select);
    if (select) setCurrentItem(it, QItemSelectionModel::NoUpdate);
  }
  setting_ = false;
  return *this;
}

IListBox& IListBox::deselectAll() {
  checkGuiThread("IListBox::deselectAll");
  setting_ = true;
  clearSelection();
  setting_ = false;
  return *this;
}

bool IListBox::isSelected(unsigned long index) const {
  QListWidgetItem* it = item(int(index));
  return it && it->isSelected();
}

unsigned long IListBox::selection() const {
  for (unsigned long i = 0; i < count(); ++i)
    if (isSelected(i)) return i;
  return IIndex::notFound;
}

std::vector<unsigned long> IListBox::selections() const {
  std::vector<unsigned long> result;
  for (unsigned long i = 0; i < count(); ++i)
    if (isSelected(i)) result.push_back(i);
  return result;
}

ICheckBox::ICheckBox(unsigned long id, IWindow* parent, const IString& text)
    : IWindowOn<QCheckBox>(toQString(text), widgetOf(parent)) {
  setId(id);
  // clicked fires for the user's click (and click()), not for setChecked.
  QObject::connect(this, &QCheckBox::clicked, this, [this] { sendControlEvent(this, IEventIds::select); });
}

ICheckBox& ICheckBox::setText(const IString& text) {
  checkGuiThread("ICheckBox::setText");
  QCheckBox::setText(toQString(text));
  return *this;
}

ICheckBox& ICheckBox::select(bool selected) {
  checkGuiThread("ICheckBox::select");
  setChecked(selected);
  return *this;
}

I3StateCheckBox::I3StateCheckBox(unsigned long id, IWindow* parent, const IString& text) : ICheckBox(id, parent, text) {
  setTristate(true);
}

I3StateCheckBox& I3StateCheckBox::setState(State state) {
  checkGuiThread("I3StateCheckBox::setState");
  setCheckState(state == selected ? Qt::Checked : state == indeterminate ? Qt::PartiallyChecked : Qt::Unchecked);
  return *this;
}

I3StateCheckBox::State I3StateCheckBox::state() const {
  switch (checkState()) {
    case Qt::Checked: return selected;
    case Qt::PartiallyChecked: return indeterminate;
    default: return deselected;
  }
}

IRadioButton::IRadioButton(unsigned long id, IWindow* parent, const IString& text)
    : IWindowOn<QRadioButton>(toQString(text), widgetOf(parent)) {
  setId(id);
  QObject::connect(this, &QRadioButton::clicked, this, [this] { sendControlEvent(this, IEventIds::select); });
}

IRadioButton& IRadioButton::setText(const IString& text) {
  checkGuiThread("IRadioButton::setText");
  QRadioButton::setText(toQString(text));
  return *this;
}

IRadioButton& IRadioButton::select(bool selected) {
  checkGuiThread("IRadioButton::select");
  if (selected) {
    setChecked(true);
  } else {
    // An exclusive group refuses to clear its checked button; lift the rule
    // for the moment of clearing.
    bool exclusive = autoExclusive();
    setAutoExclusive(false);
    setChecked(false);
    setAutoExclusive(exclusive);
  }
  return *this;
}

IGroupBox::IGroupBox(unsigned long id, IWindow* parent, const IString& text)
    : IWindowOn<QGroupBox>(toQString(text), widgetOf(parent)) {
  setId(id);
  new QVBoxLayout(this);
  // A frame drawn around controls of its own parent lies beneath them: on
  // top it would take their clicks and wheel turns, and let them go to the
  // parent rather than to the control under the pointer.
  lower();
}

IGroupBox& IGroupBox::setText(const IString& text) {
  checkGuiThread("IGroupBox::setText");
  setTitle(toQString(text));
  return *this;
}

IGroupBox& IGroupBox::setContent(IWindow* content) {
  if (QWidget* w = widgetOf(content)) layout()->addWidget(w);
  return *this;
}

IPushButton::IPushButton(unsigned long id, IWindow* parent, IWindow* owner, const IString& text)
    : IWindowOn<QPushButton>(toQString(text), widgetOf(parent)) {
  setId(id);
  if (owner) setOwner(owner);
  setAutoDefault(false);
  QObject::connect(this, &QPushButton::clicked, this, [this] {
    IWindow* target = this->owner() ? this->owner() : this;
    ICommandEvent event(this, this->id(), ICommandEvent::pushButton);
    target->dispatchEvent(event, true);
  });
}

IPushButton& IPushButton::setText(const IString& text) {
  checkGuiThread("IPushButton::setText");
  QPushButton::setText(toQString(text));
  return *this;
}

// The mnemonic mark that the window's arrangement adds is no part of the
// text.
IString IPushButton::text() const { return fromQString(IKeyboard::withoutMnemonic(QPushButton::text())); }

IPushButton& IPushButton::enableDefault(bool isDefault) {
  setDefault(isDefault);
  return *this;
}

IGraphicPushButton::IGraphicPushButton(unsigned long id, IWindow* parent, IWindow* owner, const IIconHandle& icon)
    : IPushButton(id, parent, owner) {
  setGraphic(icon);
}

IGraphicPushButton& IGraphicPushButton::setGraphic(const IIconHandle& icon) {
  checkGuiThread("IGraphicPushButton::setGraphic");
  setIcon(icon.icon());
  return *this;
}
