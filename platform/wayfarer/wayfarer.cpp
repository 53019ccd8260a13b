// Wayfarer: the guide frame and its pages.
#include "wayfarer/wayfarer.hpp"

#include "trellis-gui/icontrols.hpp"
#include "trellis-gui/ikeyboard.hpp"
#include "trellis-gui/imsgbox.hpp"

#include <QAbstractButton>
#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

// Shows one page at a time out of an ordered list, with a title, a description and a row of
// buttons around it. The pages belong to the caller; the guide keeps pointers, and top_ is the one
// shown or null. Changes of the list and turns end in showTop, which fills the frame from the top
// page, or updateButtons, which derives the buttons' state from its position. Next and Done first
// ask the top page whether it is complete; Back and Cancel do not. A page reports new texts or a
// new client back to the guide, which redraws only if that page is on top.
Wayfarer::Wayfarer(unsigned long id, IWindow* owner) : IFrameWindow(id, owner) { build(); }

Wayfarer::Wayfarer(unsigned long id, Wayfarer& parent) : IFrameWindow(id, &parent) { build(); }

// Pages are not deleted here. Clearing the flag keeps a page destroyed later from calling
// removePage on a guide that is gone.
Wayfarer::~Wayfarer() {
  // The pages outlive nothing of ours but their flag.
  for (WFPage* page : pages_) page->added_ = false;
}

// Both constructors run this before a page can be added: the labels, the area and the buttons must
// exist before showTop or updateButtons touches them.
void Wayfarer::build() {
  auto* body = new IWindowOn<QWidget>();
  auto* column = new QVBoxLayout(body);
  title_ = new QLabel(body);
  QFont bold = title_->font();
  bold.setBold(true);
  title_->setFont(bold);
  description_ = new QLabel(body);
  description_->setWordWrap(true);
  area_ = new WFPageArea(body);
  column->addWidget(title_);
  column->addWidget(description_);
  // The stretch gives the page area the spare height, so the labels above and the buttons below
  // keep theirs.
  column->addWidget(area_, 1);

  auto* row = new QHBoxLayout();
  auto makeButton = [&](unsigned long id, const char* text, void (Wayfarer::*press)()) {
    auto* button = new QPushButton(QString::fromUtf8(text), body);
    button->setObjectName(QString::number(id));
    // Without this a button could become the default by taking the focus; the default is meant to
    // stay where updateButtons puts it.
    button->setAutoDefault(false);
    // The member pointer is captured by value because the parameter is gone when the click comes.
    // With the guide as context, the connection ends with it.
    QObject::connect(button, &QPushButton::clicked, this, [this, press] { IWindow::guarded([&] { (this->*press)(); }); });
    return button;
  };
  // Fixed letters, so that Alt+N and Alt+B turn pages on every page;
  // the pages' own controls take other letters.
  help_ = makeButton(helpId, "&Help", &Wayfarer::pressHelp);
  back_ = makeButton(backId, "< &Back", &Wayfarer::pressBack);
  next_ = makeButton(nextId, "&Next >", &Wayfarer::pressNext);
  done_ = makeButton(doneId, "&Done", &Wayfarer::pressDone);
  cancel_ = makeButton(cancelId, "Cancel", &Wayfarer::pressCancel);
  row->addWidget(help_);
  row->addStretch(1);
  row->addWidget(back_);
  row->addWidget(next_);
  row->addSpacing(12);
  row->addWidget(done_);
  row->addWidget(cancel_);
  column->addLayout(row);
  // Hidden explicitly, which updateButtons can tell from not being on screen yet; showNavButton
  // brings them back.
  back_->hide();
  next_->hide();
  setClient(body);
  updateButtons();
}

// Gives pages_.size() for a page that is not in the list, null included; callers test for that
// value.
std::size_t Wayfarer::indexOf(const WFPage* page) const {
  return std::find(pages_.begin(), pages_.end(), page) - pages_.begin();
}

// Adds a page or moves one that is already in the list, so a page never stands there twice. The
// position is counted in the list as it is before the call.
void Wayfarer::insertAt(std::size_t position, WFPage* page) {
  if (!page) return;
  std::size_t old = indexOf(page);
  if (old < pages_.size()) {
    pages_.erase(pages_.begin() + old);
    // Taking the page out shifts those behind it by one. Moving a behind c in a b c d asks for
    // position 3; without a that is 2, giving b c a d.
    if (old < position) --position;
  }
  position = std::min(position, pages_.size());
  pages_.insert(pages_.begin() + position, page);
  page->added_ = true;
  // setPageClient may have put the client into the area already, even before the page was added.
  if (page->client_ && area_->indexOf(page->client_->widget()) < 0) area_->addWidget(page->client_->widget());
  // Only a guide without a top page turns here, so later additions leave the shown page alone. The
  // page must be in the list by now, or turnToPage would ignore it.
  if (!top_) turnToPage(page);
  updateButtons();
}

Wayfarer& Wayfarer::addFirstPage(WFPage* page) {
  insertAt(0, page);
  return *this;
}

Wayfarer& Wayfarer::addLastPage(WFPage* page) {
  insertAt(pages_.size(), page);
  return *this;
}

Wayfarer& Wayfarer::addPageAfter(WFPage* page, WFPage* after) {
  std::size_t at = indexOf(after);
  // An unknown or null neighbour puts the page at the end.
  insertAt(at < pages_.size() ? at + 1 : pages_.size(), page);
  return *this;
}

Wayfarer& Wayfarer::addPageBefore(WFPage* page, WFPage* before) {
  std::size_t at = indexOf(before);
  insertAt(at < pages_.size() ? at : pages_.size(), page);
  return *this;
}

// Takes the page out of the list without deleting it, so it can be added again. A page not in the
// list is ignored.
Wayfarer& Wayfarer::removePage(WFPage* page) {
  std::size_t at = indexOf(page);
  if (at >= pages_.size()) return *this;
  pages_.erase(pages_.begin() + at);
  page->added_ = false;
  if (top_ == page) {
    top_ = nullptr;
    // The page that moved into the gap comes on top, or the new last one: removing index 3 of four
    // leaves three, and min(3, 2) picks index 2. With no page left, showTop blanks the texts.
    if (!pages_.empty()) turnToPage(pages_[std::min(at, pages_.size() - 1)]);
    else showTop();
  }
  updateButtons();
  return *this;
}

// Turns without asking the old page whether it is complete; that question belongs to pressNext. A
// page outside the list is ignored.
Wayfarer& Wayfarer::turnToPage(WFPage* page) {
  if (!page || indexOf(page) >= pages_.size()) return *this;
  bool changed = top_ != page;
  top_ = page;
  showTop();
  updateButtons();
  // Told only on a real change, and after the frame and buttons are up to date, so an override
  // sees the guide with this page on top.
  if (changed) page->pageSelected();
  // A page laid out on its first turn brings controls the guide has not
  // arranged for the keyboard yet.
  if (isVisible()) {
    IKeyboard::arrange(this);
    if (changed) focusTopPage();
  }
  return *this;
}

void Wayfarer::showEvent(QShowEvent* event) {
  IFrameWindow::showEvent(event);
  // The frame was arranged for the keyboard as it was shown.
  focusTopPage();
}

void Wayfarer::keyPressEvent(QKeyEvent* event) {
  // Enter on the number pad carries the keypad modifier, which would otherwise fail the test for
  // no modifiers.
  const Qt::KeyboardModifiers m = event->modifiers() & ~Qt::KeypadModifier;
  // Enter that no control took: a focused button takes it for itself, as
  // Space would; else it turns to the next page, or on the last page
  // presses Done, as the button drawn as the default says.
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && m == Qt::NoModifier) {
    QWidget* focus = QApplication::focusWidget();
    // A focused button counts only if it lies in this window; any other focus leaves Enter to the
    // default button.
    auto* button = focus && focus->window() == this ? qobject_cast<QPushButton*>(focus) : nullptr;
    if (!button) button = next_->isDefault() ? next_ : done_;
    // A hidden or disabled button, such as Done in a guide without pages, leaves the key to the
    // base class.
    if (button->isVisible() && button->isEnabled()) {
      event->accept();
      button->click();
      return;
    }
  }
  if (m == Qt::AltModifier && event->key() != Qt::Key_Alt) {
    const QKeySequence pressed(QKeyCombination(Qt::AltModifier, Qt::Key(event->key())));
    QWidget* page = top_ && top_->client_ ? top_->client_->widget() : nullptr;
    for (QAbstractButton* button : findChildren<QAbstractButton*>()) {
      // The guide's own buttons and the top page's; other pages are hidden.
      if (!button->isVisible() || !button->isEnabled()) continue;
      if (page && area_->isAncestorOf(button) && !page->isAncestorOf(button)) continue;
      // The mnemonic of "&Next >" is Alt+N. A text without a marked letter, such as Cancel, gives
      // an empty sequence and matches no key.
      if (QKeySequence::mnemonic(button->text()) != pressed) continue;
      event->accept();
      button->click();
      return;
    }
  }
  IFrameWindow::keyPressEvent(event);
}

void Wayfarer::focusTopPage() {
  QWidget* page = top_ && top_->client_ ? top_->client_->widget() : nullptr;
  if (!page) return;
  auto takesTab = [this](QWidget* w) {
    return (w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(this) && w->isEnabled();
  };
  // The tab order follows the layout, the page's controls one after the
  // other: the first of them is the one whose predecessor lies outside.
  std::vector<QWidget*> stops;
  // The focus chain is a ring, so the walk ends when it comes back to the guide.
  for (QWidget* w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain())
    if (takesTab(w)) stops.push_back(w);
  for (std::size_t i = 0; i < stops.size(); ++i) {
    // Adding the size before subtracting one keeps the unsigned index from wrapping: for i = 0 of
    // five stops it gives 4, the last. If the page's fields come first, the stop before them is
    // thus a guide button, and the first field gets the focus.
    QWidget* before = stops[(i + stops.size() - 1) % stops.size()];
    if (page->isAncestorOf(stops[i]) && !page->isAncestorOf(before)) {
      stops[i]->setFocus(Qt::TabFocusReason);
      return;
    }
  }
}

WFPage* Wayfarer::nextPage() const {
  // Without a top page this is the list's size, so the test below fails and the result is null.
  // The same holds in previousPage, whose test for at > 0 also keeps at - 1 from wrapping.
  std::size_t at = indexOf(top_);
  return at + 1 < pages_.size() ? pages_[at + 1] : nullptr;
}

WFPage* Wayfarer::previousPage() const {
  std::size_t at = indexOf(top_);
  return at < pages_.size() && at > 0 ? pages_[at - 1] : nullptr;
}

void Wayfarer::showTop() {
  if (top_ && top_->client_) {
    QWidget* client = top_->client_->widget();
    // A client must be in the area before it can be made the current one.
    if (area_->indexOf(client) < 0) area_->addWidget(client);
    area_->setCurrentWidget(client);
  }
  title_->setText(top_ ? toQString(top_->title_) : QString());
  description_->setText(top_ ? toQString(top_->description_) : QString());
}

void Wayfarer::pageTextsChanged(WFPage* page) {
  // Texts of other pages need no redraw, since turnToPage reads them afresh.
  if (page == top_) showTop();
}

// Depends on the list, on top_ and on whether Next is hidden, so it has to run after a change of
// any of them. The enabled states come first because the default is chosen from them.
void Wayfarer::updateButtons() {
  back_->setEnabled(previousPage() != nullptr);
  next_->setEnabled(nextPage() != nullptr);
  done_->setEnabled(top_ != nullptr);
  // Enter's button: Next while there is a next page to turn to, else Done.
  const bool onward = !next_->isHidden() && next_->isEnabled();
  next_->setDefault(onward);
  done_->setDefault(!onward);
}

Wayfarer& Wayfarer::sizeToClient(ISize size, int) {
  // The size applies to the page area alone, so title, description and buttons come on top of it
  // when the frame adjusts.
  area_->QWidget::setMinimumSize(int(size.width()), int(size.height()));
  adjustSize();
  return *this;
}

Wayfarer& Wayfarer::showNavButton(int) {
  back_->show();
  next_->show();
  // Next no longer being hidden can make it Enter's button instead of Done.
  updateButtons();
  return *this;
}

Wayfarer& Wayfarer::setCancelFlyOverText(const IString& text) {
  cancel_->setToolTip(toQString(text));
  return *this;
}

Wayfarer& Wayfarer::setDoneFlyOverText(const IString& text) {
  done_->setToolTip(toQString(text));
  return *this;
}

// The hook for a derived guide: pressDone calls it after the top page is complete, and an answer
// of false keeps the guide open.
IBoolean Wayfarer::done() { return true; }

void Wayfarer::cancel() { close(); }

// Asks the top page and, if it refuses, shows the message it filled in. Without a top page the
// answer is false and no box appears, so Done then does nothing.
bool Wayfarer::topIsComplete() {
  if (!top_) return false;
  IString message;
  if (top_->isComplete(message)) return true;
  IMessageBox box(this);
  box.setTitle(title());
  box.show(message, IMessageBox::okButton | IMessageBox::warningIcon | IMessageBox::moveable);
  return false;
}

void Wayfarer::pressBack() {
  if (WFPage* page = previousPage()) turnToPage(page);
}

void Wayfarer::pressNext() {
  WFPage* page = nextPage();
  // The page is asked only if there is one to turn to, so Next on the last page brings up no
  // warning.
  if (page && topIsComplete()) turnToPage(page);
}

void Wayfarer::pressDone() {
  // The order matters: done() must not run for an incomplete page.
  if (topIsComplete() && done()) close();
}

void Wayfarer::pressCancel() { cancel(); }

void Wayfarer::pressHelp() {
  if (top_) top_->displayHelp();
}

QPushButton* Wayfarer::button(unsigned long id) const {
  switch (id) {
    case backId: return back_;
    case nextId: return next_;
    case doneId: return done_;
    case cancelId: return cancel_;
    case helpId: return help_;
  }
  // An id that is none of the five gives null.
  return nullptr;
}

IString Wayfarer::shownTitle() const { return fromQString(title_->text()); }
IString Wayfarer::shownDescription() const { return fromQString(description_->text()); }

// ---- WFPage

WFPage::WFPage(Wayfarer& guide) : guide_(guide) {}

WFPage::~WFPage() {
  // Only a page still in the list reaches for its guide, so a page may be destroyed after it. The
  // setters below use the guide without this test and need it alive.
  if (added_) guide_.removePage(this);
}

WFPage& WFPage::setPageClient(IWindow* client) {
  client_ = client;
  if (client && guide_.area_->indexOf(client->widget()) < 0) guide_.area_->addWidget(client->widget());
  // If this page is on top, its new client is shown at once.
  guide_.pageTextsChanged(this);
  return *this;
}

WFPage& WFPage::setPageTitle(const IString& title) {
  title_ = title;
  guide_.pageTextsChanged(this);
  return *this;
}

WFPage& WFPage::setPageDescription(const IString& description) {
  description_ = description;
  guide_.pageTextsChanged(this);
  return *this;
}

IFont WFPage::textFont() const { return IFont(guide_.pageArea()); }
