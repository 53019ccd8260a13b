// Checks a window's mnemonic letters: each underlined letter belongs to one
// control of the window alone, and each leads somewhere when Alt is
// pressed with it.
#include "testing/gui_support.hpp"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTextEdit>

#include <cstdlib>
#include <map>

namespace kivtest {

namespace {

// The underlined letter of a text, lower case; a null QChar when none. A
// doubled "&" is the character itself.
QChar letterOf(const QString& text) {
  const QKeySequence key = QKeySequence::mnemonic(text);
  if (key.isEmpty()) return QChar();
  return QChar(key[0].key()).toLower();
}

QString plain(QString text) { return text.replace("&&", "\x01").remove('&').replace('\x01', '&'); }

// A control that holds a value the keyboard can reach: a text field, a
// choice, a number, a list. The line of a combo or spin box is its box's.
bool isField(const QWidget* w) {
  if (qobject_cast<const QComboBox*>(w->parentWidget()) || qobject_cast<const QAbstractSpinBox*>(w->parentWidget()))
    return false;
  return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w) ||
         qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QPlainTextEdit*>(w) ||
         qobject_cast<const QTextEdit*>(w) || qobject_cast<const QAbstractItemView*>(w);
}

// What a reader takes a label for: the field right of it on its row, else
// the field right beneath it, when no button or other text stands nearer.
// A wrapped label is an instruction, not a field's name.
const QWidget* fieldNamedBy(const QLabel* label, const QWidget* window) {
  if (label->wordWrap() || label->textFormat() == Qt::RichText || plain(label->text()).trimmed().isEmpty())
    return nullptr;
  auto rectOf = [&](const QWidget* w) { return QRect(w->mapTo(window, QPoint(0, 0)), w->size()); };
  const QRect at = rectOf(label);
  const int line = label->fontMetrics().height();
  const QWidget* right = nullptr;
  const QWidget* below = nullptr;
  const QWidget* left = nullptr;
  QRect rightRect, belowRect, leftRect;
  for (const QWidget* w : window->findChildren<const QWidget*>()) {
    if (w == label || w->isWindow() || !w->isVisibleTo(window)) continue;
    if (!isField(w) && !qobject_cast<const QLabel*>(w) && !qobject_cast<const QAbstractButton*>(w)) continue;
    if (!isField(w) && !w->findChildren<const QWidget*>().isEmpty() && !qobject_cast<const QAbstractButton*>(w))
      continue;
    const QRect r = rectOf(w);
    const bool sameRow = r.top() <= at.center().y() && at.center().y() <= r.bottom() && at.top() <= r.center().y() &&
                         r.center().y() <= at.bottom();
    if (sameRow && r.left() >= at.right() - 2 && (!right || r.left() < rightRect.left())) {
      right = w;
      rightRect = r;
    }
    if (sameRow && r.right() <= at.left() + 2 && (!left || r.right() > leftRect.right())) {
      left = w;
      leftRect = r;
    }
    const bool underneath = r.top() >= at.bottom() - 2 && r.top() - at.bottom() <= line + line / 2 &&
                            std::abs(r.left() - at.left()) <= 2 * line;
    if (underneath && (!below || r.top() < belowRect.top())) {
      below = w;
      belowRect = r;
    }
  }
  // A text right after another one on its row is the value that one
  // names ("SQL type  CHAR"), not a field's name.
  if (left && qobject_cast<const QLabel*>(left)) return nullptr;
  if (right) return isField(right) ? right : nullptr;
  return below && isField(below) ? below : nullptr;
}

class Checker {
public:
  explicit Checker(const QWidget* window) : window_(window) {}

  std::vector<std::string> run() {
    walk(window_);
    for (const auto& [letter, owners] : owners_)
      if (owners.size() > 1) {
        QString names;
        for (const QString& owner : owners) names += (names.isEmpty() ? "" : ", ") + owner;
        problems_.push_back(QString("Alt+%1 is the letter of %2").arg(letter.toUpper()).arg(names).toStdString());
      }
    return problems_;
  }

private:
  void note(QChar letter, const QString& what) {
    if (!letter.isNull()) owners_[letter].push_back(what);
  }

  void walk(const QWidget* parent) {
    for (QObject* object : parent->children()) {
      auto* widget = qobject_cast<const QWidget*>(object);
      // Other windows have letters of their own; hidden widgets (the pages
      // of a notebook not shown) take no keys.
      if (!widget || widget->isWindow() || !widget->isVisibleTo(window_)) continue;
      checkWidget(widget);
      walk(widget);
    }
  }

  void checkWidget(const QWidget* widget) {
    if (auto* button = qobject_cast<const QAbstractButton*>(widget)) {
      note(letterOf(button->text()), "button '" + plain(button->text()) + "'");
    } else if (auto* label = qobject_cast<const QLabel*>(widget)) {
      // A label's letter takes the focus to its buddy; without one it is
      // underlined and does nothing.
      if (label->textFormat() == Qt::RichText) return;
      const QChar letter = letterOf(label->text());
      if (!label->buddy())
        if (const QWidget* field = fieldNamedBy(label, window_))
          problems_.push_back(("label '" + plain(label->text()) + "' names a " + field->metaObject()->className() +
                               " but has no letter leading to it: it has no buddy")
                                  .toStdString());
      if (letter.isNull()) {
        if (label->buddy() && !plain(label->text()).trimmed().isEmpty())
          problems_.push_back(("label '" + plain(label->text()) + "' names a field but underlines no letter").toStdString());
        return;
      }
      note(letter, "label '" + plain(label->text()) + "'");
      if (!label->buddy())
        problems_.push_back(("label '" + plain(label->text()) + "' underlines " + letter.toUpper() +
                             ", which leads nowhere: it has no buddy")
                                .toStdString());
    } else if (auto* box = qobject_cast<const QGroupBox*>(widget)) {
      note(letterOf(box->title()), "group '" + plain(box->title()) + "'");
    } else if (auto* tabs = qobject_cast<const QTabBar*>(widget)) {
      for (int index = 0; index < tabs->count(); ++index)
        if (tabs->isTabVisible(index))
          note(letterOf(tabs->tabText(index)), "tab '" + plain(tabs->tabText(index)) + "'");
    } else if (auto* bar = qobject_cast<const QMenuBar*>(widget)) {
      for (const QAction* action : bar->actions())
        if (action->isVisible()) note(letterOf(action->text()), "menu '" + plain(action->text()) + "'");
    }
  }

  const QWidget* window_;
  std::map<QChar, std::vector<QString>> owners_;
  std::vector<std::string> problems_;
};

}  // namespace

std::vector<std::string> mnemonicProblems(const QWidget* window) {
  if (!window) return {};
  return Checker(window).run();
}

}  // namespace kivtest
