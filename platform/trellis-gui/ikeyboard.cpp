// IKeyboard: mnemonics and a tab order that follows the layout.
#include "trellis-gui/ikeyboard.hpp"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTabBar>
#include <QTextEdit>
#include <QWidget>

#include <algorithm>
#include <functional>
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

namespace {

// The text with each "&" doubled and a mark before the character at `at`;
// no mark when at is negative.
QString markedAt(const QString& text, qsizetype at) {
  QString marked = text;
  marked.replace("&", "&&");
  if (at < 0) return marked;
  // Each "&" before the chosen letter was doubled.
  marked.insert(at + text.left(at).count('&'), '&');
  return marked;
}

// Whether an underline at i reads poorly: under a letter that hangs below
// the line it disappears in the letter's tail, and under the letter right
// before one it runs into that tail and reads as the next letter's
// ("Register" marked at its "e" was read, and pressed, as Alt+G). Such a
// place is marked only when the text offers no other.
const QStringView descenders(u"gjpqyJ");

bool underlineUnclear(const QString& text, qsizetype i) {
  return descenders.contains(text[i]) || (i + 1 < text.size() && descenders.contains(text[i + 1]));
}

// Whether an underline at the start of a word is lost: under a letter that
// hangs below the line itself (the capital J does too in the usual fonts:
// "Java methods and queries" marked at its J showed no underline). A
// word's first letter reads as itself whatever follows it.
bool underlineLost(const QString& text, qsizetype i) { return descenders.contains(text[i]); }

// Where a letter (lower case) stands in the text: at the start of a word
// where its underline shows, else its first place with a clear underline,
// else at the start of a word, else its first place; -1 when the text has
// none.
qsizetype placeOf(const QString& text, QChar letter) {
  qsizetype anywhere = -1, clear = -1, start = -1;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i].toLower() != letter || !text[i].isLetter()) continue;
    const bool wordStart = i == 0 || !text[i - 1].isLetterOrNumber();
    const bool unclear = underlineUnclear(text, i);
    if (wordStart && !underlineLost(text, i)) return i;
    if (anywhere < 0) anywhere = i;
    if (start < 0 && wordStart) start = i;
    if (clear < 0 && !unclear) clear = i;
  }
  return clear >= 0 ? clear : start >= 0 ? start : anywhere;
}

}  // namespace

QString withMnemonic(const QString& text, QString& used) {
  if (QChar existing = mnemonicOf(text); !existing.isNull()) {
    if (!used.contains(existing)) used += existing;
    return text;
  }
  auto freeAt = [&](qsizetype i) { return text[i].isLetterOrNumber() && !used.contains(text[i].toLower()); };
  auto wordStart = [&](qsizetype i) { return i == 0 || !text[i - 1].isLetterOrNumber(); };
  qsizetype chosen = -1;
  // The first letter of a word reads best, then any other letter whose
  // underline shows; one lost in a letter's tail only when nothing else is
  // free.
  for (qsizetype i = 0; i < text.size() && chosen < 0; ++i)
    if (wordStart(i) && freeAt(i) && text[i].isLetter() && !underlineLost(text, i)) chosen = i;
  for (qsizetype i = 0; i < text.size() && chosen < 0; ++i)
    if (freeAt(i) && text[i].isLetter() && !underlineUnclear(text, i)) chosen = i;
  for (qsizetype i = 0; i < text.size() && chosen < 0; ++i)
    if (wordStart(i) && freeAt(i) && text[i].isLetter()) chosen = i;
  for (qsizetype i = 0; i < text.size() && chosen < 0; ++i)
    if (freeAt(i) && text[i].isLetter()) chosen = i;
  if (chosen >= 0) used += text[chosen].toLower();
  return markedAt(text, chosen);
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

struct Place {
  QWidget* widget;
  QRect rect;
};

// Rows by vertical middles, each row left to right; creation order where
// places are equal (controls never laid out). Anything with a rect.
template <class Placed> void orderByRows(std::vector<Placed>& places) {
  std::stable_sort(places.begin(), places.end(),
                   [](const Placed& a, const Placed& b) { return a.rect.top() < b.rect.top(); });
  std::vector<Placed> ordered;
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
                     [](const Placed& a, const Placed& b) { return a.rect.left() < b.rect.left(); });
    ordered.insert(ordered.end(), places.begin() + first, places.begin() + end);
    first = end;
  }
  places = std::move(ordered);
}

// The outermost group box of the scope drawn around the place (as its
// parent or as a sibling laid beneath it); null when none.
const QGroupBox* frameOf(QWidget* /*root*/, const std::vector<std::pair<const QGroupBox*, QRect>>& boxes,
                         const Place& place) {
  const QGroupBox* outer = nullptr;
  int area = 0;
  for (const auto& [box, rect] : boxes) {
    if (box == place.widget || !rect.contains(place.rect)) continue;
    if (!outer || rect.width() * rect.height() > area) {
      outer = box;
      area = rect.width() * rect.height();
    }
  }
  return outer;
}

// Layout order: the controls a group box frames go together, in their own
// layout order, where the box itself stands among the controls around it,
// so that Tab does not leave a column beside the box for a row inside it.
void sortByLayout(QWidget* root, std::vector<QWidget*>& stops) {
  std::vector<std::pair<const QGroupBox*, QRect>> boxes;
  for (const QGroupBox* box : root->findChildren<QGroupBox*>())
    if (!box->isWindow() && box->isVisibleTo(root)) boxes.emplace_back(box, QRect(box->mapTo(root, QPoint(0, 0)), box->size()));
  struct Unit {
    const QGroupBox* box;
    QRect rect;
    std::vector<Place> members;
  };
  std::vector<Unit> units;
  for (QWidget* w : stops) {
    Place place{w, QRect(w->mapTo(root, QPoint(0, 0)), w->size())};
    const QGroupBox* box = frameOf(root, boxes, place);
    auto unit = std::find_if(units.begin(), units.end(), [&](const Unit& u) { return box && u.box == box; });
    if (unit != units.end()) {
      unit->members.push_back(place);
      continue;
    }
    QRect rect = place.rect;
    if (box)
      for (const auto& framed : boxes)
        if (framed.first == box) rect = framed.second;
    units.push_back({box, rect, {place}});
  }
  orderByRows(units);
  std::size_t at = 0;
  for (Unit& unit : units) {
    orderByRows(unit.members);
    for (const Place& member : unit.members) stops[at++] = member.widget;
  }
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

// Every button and notebook tab row of a scope outside its stacked areas,
// and every label that names a field (its buddy); the areas' pages go to
// pages.
void buttonsOf(QWidget* w, std::vector<QAbstractButton*>& buttons, std::vector<QTabBar*>& tabBars,
               std::vector<QLabel*>& labels, std::vector<QWidget*>& pages) {
  for (QObject* child : w->children()) {
    auto* c = qobject_cast<QWidget*>(child);
    if (!c || c->isWindow()) continue;
    if (auto* stack = qobject_cast<QStackedWidget*>(c)) {
      for (int i = 0; i < stack->count(); ++i) pages.push_back(stack->widget(i));
      continue;
    }
    if (auto* button = qobject_cast<QAbstractButton*>(c)) buttons.push_back(button);
    if (auto* tabs = qobject_cast<QTabBar*>(c)) tabBars.push_back(tabs);
    if (auto* label = qobject_cast<QLabel*>(c); label && label->buddy()) labels.push_back(label);
    buttonsOf(c, buttons, tabBars, labels, pages);
  }
}

// The letters a text could be marked at, lower case, the first letters of
// its words first and letters whose underline reads poorly last.
QString candidatesOf(const QString& text) {
  QString first, other, late;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (!text[i].isLetter()) continue;
    QChar c = text[i].toLower();
    if (first.contains(c) || other.contains(c)) continue;
    const bool wordStart = i == 0 || !text[i - 1].isLetterOrNumber();
    if (late.contains(c)) {
      // Seen first where its underline reads poorly; this place is clear.
      if (wordStart ? !underlineLost(text, i) : !underlineUnclear(text, i)) {
        late.remove(c);
        other += c;
      }
    } else if (wordStart && !underlineLost(text, i)) {
      first += c;
    } else if (wordStart || underlineUnclear(text, i)) {
      late += c;
    } else {
      other += c;
    }
  }
  return first + other + late;
}

// Letters for the unmarked texts, in order, none of them in taken and no
// two alike. Each text takes its most preferred free letter; a text that
// finds none moves earlier texts to other letters of theirs, as few as it
// can (the shortest chain of moves that ends at a free letter), so that two
// "Add" buttons get "a" and "d" rather than one of them no letter at all.
// A null QChar: no letter could be found.
std::vector<QChar> chooseLetters(const std::vector<QString>& texts, const QString& taken) {
  std::vector<QString> candidates;
  for (const QString& text : texts) candidates.push_back(candidatesOf(text));
  std::vector<QChar> chosen(texts.size());
  auto holderOf = [&](QChar c) {
    auto at = std::find(chosen.begin(), chosen.end(), c);
    return at == chosen.end() ? -1 : int(at - chosen.begin());
  };
  for (std::size_t i = 0; i < texts.size(); ++i) {
    for (QChar c : candidates[i])
      if (!taken.contains(c) && holderOf(c) < 0) {
        chosen[i] = c;
        break;
      }
    if (!chosen[i].isNull()) continue;
    // Breadth first over letters: each step moves a letter's holder to
    // another of its letters, back along `previous` to the text that had none.
    struct Step {
      QChar letter;
      int mover;      // the text that takes the letter
      int previous;   // the step whose letter the mover gives up, or -1
    };
    std::vector<Step> steps;
    QString seen = taken;
    for (QChar c : candidates[i])
      if (!seen.contains(c)) {
        seen += c;
        steps.push_back({c, int(i), -1});
      }
    for (std::size_t k = 0; k < steps.size(); ++k) {
      int holder = holderOf(steps[k].letter);
      if (holder < 0) {
        for (int at = int(k); at >= 0; at = steps[std::size_t(at)].previous)
          chosen[std::size_t(steps[std::size_t(at)].mover)] = steps[std::size_t(at)].letter;
        break;
      }
      for (QChar c : candidates[std::size_t(holder)])
        if (!seen.contains(c)) {
          seen += c;
          steps.push_back({c, holder, int(k)});
        }
    }
  }
  return chosen;
}

// A text that can carry a letter: a button's, a notebook tab's or the
// label of a field.
struct Lettered {
  std::function<QString()> text;
  std::function<void(const QString&)> setText;
};

void giveMnemonics(QWidget* scope, QString used) {
  std::vector<QAbstractButton*> buttons;
  std::vector<QTabBar*> tabBars;
  std::vector<QLabel*> labels;
  std::vector<QWidget*> pages;
  buttonsOf(scope, buttons, tabBars, labels, pages);
  // Top and left buttons get their first letters, then the tabs of a
  // notebook, then the labels that name fields.
  std::vector<QWidget*> ordered(buttons.begin(), buttons.end());
  sortByLayout(scope, ordered);
  std::vector<Lettered> items;
  for (QWidget* w : ordered) {
    auto* button = static_cast<QAbstractButton*>(w);
    items.push_back({[button] { return button->text(); }, [button](const QString& t) { button->setText(t); }});
  }
  for (QTabBar* tabs : tabBars)
    for (int i = 0; i < tabs->count(); ++i)
      items.push_back({[tabs, i] { return tabs->tabText(i); }, [tabs, i](const QString& t) { tabs->setTabText(i, t); }});
  for (QLabel* label : labels)
    items.push_back({[label] { return label->text(); }, [label](const QString& t) { label->setText(t); }});
  // Letters already marked are taken first, so that no new mark repeats
  // one. A mark that repeats a letter taken before it (a text relabelled
  // with a mark of its own, or marked while it stood in another scope)
  // would leave Alt on that letter ambiguous: it goes, and the text is
  // lettered anew below.
  for (Lettered& item : items) {
    const QChar c = mnemonicOf(item.text());
    if (c.isNull()) continue;
    if (used.contains(c))
      item.setText(withoutMnemonic(item.text()).replace("&", "&&"));
    else
      used += c;
  }
  // One choice for all the unmarked texts, in that order: a label whose
  // letters the buttons took moves a button to another letter of its own
  // rather than leave its field without one.
  std::vector<Lettered*> unmarked;
  std::vector<QString> texts;
  for (Lettered& item : items) {
    if (item.text().isEmpty() || !mnemonicOf(item.text()).isNull()) continue;
    unmarked.push_back(&item);
    texts.push_back(withoutMnemonic(item.text()));
  }
  std::vector<QChar> letters = chooseLetters(texts, used);
  for (std::size_t i = 0; i < unmarked.size(); ++i) {
    unmarked[i]->setText(markedAt(texts[i], letters[i].isNull() ? -1 : placeOf(texts[i], letters[i])));
    if (!letters[i].isNull()) used += letters[i];
  }
  for (QWidget* page : pages) giveMnemonics(page, used);
}

}  // namespace

namespace {

// A control the user types into or chooses in: an editable text, a choice,
// a number, a list, a check or radio box.
bool takesTyping(const QWidget* w) {
  if (auto* line = qobject_cast<const QLineEdit*>(w)) return !line->isReadOnly();
  if (auto* text = qobject_cast<const QPlainTextEdit*>(w)) return !text->isReadOnly();
  if (auto* text = qobject_cast<const QTextEdit*>(w)) return !text->isReadOnly();
  if (auto* button = qobject_cast<const QAbstractButton*>(w)) return button->isCheckable();
  return qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
         qobject_cast<const QAbstractItemView*>(w);
}

// A window that opens with no control of its own holding the focus gives
// it to its first control in tab order that takes typing, rather than to
// what Qt picks on activation, the first tab stop: a notebook's tab row,
// where typed keys are lost until Tab.
void focusWhereTypingBelongs(QWidget* window, const std::vector<QWidget*>& chain) {
  if (QWidget* focus = window->focusWidget(); focus && focus->isVisibleTo(window) && focus->isEnabled()) return;
  for (QWidget* w : chain)
    if (w->isVisibleTo(window) && w->isEnabled() && takesTyping(w)) {
      w->setFocus(Qt::OtherFocusReason);
      return;
    }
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
  focusWhereTypingBelongs(window, chain);
}

}  // namespace IKeyboard
