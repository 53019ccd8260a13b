// IKeyboard: mnemonics and a tab order that follows the layout.
#include "trellis-gui/ikeyboard.hpp"

#include <QAbstractButton>
#include <QStackedWidget>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace IKeyboard {

QChar mnemonicOf(const QString& text) {
  for (qsizetype i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != '&') continue;
    if (text[i + 1] == '&') {
      ++i;  // a literal "&"
      continue;
    }
    // "Tables & views" from a catalog means the character itself.
    if (text[i + 1].isLetterOrNumber()) return text[i + 1].toLower();
  }
  return QChar();
}

QString withoutMnemonic(const QString& text) {
  QString plain;
  plain.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    // A mark goes, a doubled "&" becomes one, a lone "&" stays.
    if (text[i] == '&' && i + 1 < text.size() && (text[i + 1] == '&' || text[i + 1].isLetterOrNumber())) ++i;
    plain += text[i];
  }
  return plain;
}

QString withMnemonic(const QString& text, QString& used) {
  if (QChar existing = mnemonicOf(text); !existing.isNull()) {
    if (!used.contains(existing)) used += existing;
    return text;
  }
  auto freeAt = [&](qsizetype i) { return text[i].isLetterOrNumber() && !used.contains(text[i].toLower()); };
  qsizetype chosen = -1;
  // The first letter of a word reads best; any other letter will do.
  for (qsizetype i = 0; i < text.size() && chosen < 0; ++i)
    if ((i == 0 || !text[i - 1].isLetterOrNumber()) && freeAt(i) && text[i].isLetter()) chosen = i;
  for (qsizetype i = 0; i < text.size() && chosen < 0; ++i)
    if (freeAt(i) && text[i].isLetter()) chosen = i;
  QString marked = text;
  marked.replace("&", "&&");
  if (chosen < 0) return marked;
  used += text[chosen].toLower();
  // Each "&" before the chosen letter was doubled.
  qsizetype at = chosen + text.left(chosen).count('&');
  marked.insert(at, '&');
  return marked;
}

namespace {

bool isTabStop(const QWidget* w) {
  return (w->focusPolicy() & Qt::TabFocus) != 0 && !w->isWindow() && w->focusProxy() == nullptr;
}

// The tab stops under w that are not inside another tab stop (the line of
// an editable combo box); a stacked area stands for its pages.
void collect(QWidget* w, std::vector<QWidget*>& stops) {
  for (QObject* child : w->children()) {
    auto* c = qobject_cast<QWidget*>(child);
    if (!c || c->isWindow()) continue;
    if (isTabStop(c) || qobject_cast<QStackedWidget*>(c)) {
      stops.push_back(c);
      continue;
    }
    collect(c, stops);
  }
}

// Rows by vertical middles, each row left to right; creation order where
// places are equal (controls never laid out).
void sortByLayout(QWidget* root, std::vector<QWidget*>& stops) {
  struct Place {
    QWidget* widget;
    QRect rect;
  };
  std::vector<Place> places;
  for (QWidget* w : stops) places.push_back({w, QRect(w->mapTo(root, QPoint(0, 0)), w->size())});
  std::stable_sort(places.begin(), places.end(),
                   [](const Place& a, const Place& b) { return a.rect.top() < b.rect.top(); });
  std::vector<Place> ordered;
  for (std::size_t first = 0; first < places.size();) {
    const QRect anchor = places[first].rect;
    std::size_t end = first + 1;
    // Two controls share a row when each one's middle lies within the
    // other: a tall list beside a button does not swallow the rows below.
    while (end < places.size()) {
      const QRect r = places[end].rect;
      if (r.center().y() > anchor.bottom() || anchor.center().y() < r.top()) break;
      ++end;
    }
    std::stable_sort(places.begin() + first, places.begin() + end,
                     [](const Place& a, const Place& b) { return a.rect.left() < b.rect.left(); });
    ordered.insert(ordered.end(), places.begin() + first, places.begin() + end);
    first = end;
  }
  for (std::size_t i = 0; i < ordered.size(); ++i) stops[i] = ordered[i].widget;
}

// The tab stops of a scope in layout order, with the pages of each stacked
// area in its place, one page after the other (Tab skips hidden ones).
std::vector<QWidget*> chainOf(QWidget* scope) {
  std::vector<QWidget*> stops;
  collect(scope, stops);
  sortByLayout(scope, stops);
  std::vector<QWidget*> chain;
  for (QWidget* w : stops) {
    if (auto* stack = qobject_cast<QStackedWidget*>(w)) {
      for (int i = 0; i < stack->count(); ++i) {
        std::vector<QWidget*> page = chainOf(stack->widget(i));
        chain.insert(chain.end(), page.begin(), page.end());
      }
    } else {
      chain.push_back(w);
    }
  }
  return chain;
}

// Every button of a scope outside its stacked areas; the areas' pages go
// to pages.
void buttonsOf(QWidget* w, std::vector<QAbstractButton*>& buttons, std::vector<QWidget*>& pages) {
  for (QObject* child : w->children()) {
    auto* c = qobject_cast<QWidget*>(child);
    if (!c || c->isWindow()) continue;
    if (auto* stack = qobject_cast<QStackedWidget*>(c)) {
      for (int i = 0; i < stack->count(); ++i) pages.push_back(stack->widget(i));
      continue;
    }
    if (auto* button = qobject_cast<QAbstractButton*>(c)) buttons.push_back(button);
    buttonsOf(c, buttons, pages);
  }
}

void giveMnemonics(QWidget* scope, QString used) {
  std::vector<QAbstractButton*> buttons;
  std::vector<QWidget*> pages;
  buttonsOf(scope, buttons, pages);
  // Letters already marked are taken first, so that no new mark repeats
  // one.
  for (QAbstractButton* b : buttons)
    if (QChar c = mnemonicOf(b->text()); !c.isNull() && !used.contains(c)) used += c;
  // Top and left buttons get their first letters.
  std::vector<QWidget*> ordered(buttons.begin(), buttons.end());
  sortByLayout(scope, ordered);
  for (QWidget* w : ordered) {
    auto* button = static_cast<QAbstractButton*>(w);
    if (!button->text().isEmpty()) button->setText(withMnemonic(button->text(), used));
  }
  for (QWidget* page : pages) giveMnemonics(page, used);
}

}  // namespace

void arrange(QWidget* window) {
  if (!window) return;
  // Styles draw the focus of a button only once the keyboard has moved it;
  // a window that opens with its default button focused shows it at once.
  window->setAttribute(Qt::WA_KeyboardFocusChange, true);
  std::vector<QWidget*> chain = chainOf(window);
  for (std::size_t i = 1; i < chain.size(); ++i) QWidget::setTabOrder(chain[i - 1], chain[i]);
  giveMnemonics(window, QString());
}

}  // namespace IKeyboard
