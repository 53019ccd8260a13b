// Checks that a window shows its texts whole: every visible label, button,
// check or radio box, combo box (with each of its choices), line edit holding
// text, tab and column heading is as wide as its text needs under the
// window's style, and lies inside its window without covering a sibling of
// the same kinds; a status line has room for its message; a list shows no
// row cut by its bottom edge.
#include "testing/gui_support.hpp"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSizeGrip>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOption>
#include <QTabBar>
#include <QTreeView>

#include <sstream>

namespace kivtest {

namespace {

// The size a tab's text and icon ask for: tabSizeHint is protected, and a
// pointer to it through a class of our own calls the bar's own override.
struct TabBarAccess : QTabBar {
  static QSize hint(const QTabBar* bar, int index) {
    QSize (QTabBar::*tabHint)(int) const = &TabBarAccess::tabSizeHint;
    return (bar->*tabHint)(index);
  }
};

QString describe(const QWidget* widget, const QString& text) {
  QString name = QString::fromLatin1(widget->metaObject()->className());
  if (!widget->objectName().isEmpty()) name += " \"" + widget->objectName() + "\"";
  if (!text.isEmpty()) name += " '" + text + "'";
  return name;
}

// Widgets whose text belongs to a control around them: a combo box's or
// spin box's line edit is judged with the combo box or left alone.
bool partOfAnotherControl(const QWidget* widget) {
  const QWidget* parent = widget->parentWidget();
  return parent && (qobject_cast<const QComboBox*>(parent) || qobject_cast<const QAbstractSpinBox*>(parent));
}

// The width a push button's text and icon need with the style's margins,
// without the smallest width some styles give every button.
int pushButtonNeed(const QPushButton* button) {
  QStyleOptionButton option;
  option.initFrom(button);
  option.features = QStyleOptionButton::None;
  if (button->isDefault()) option.features |= QStyleOptionButton::DefaultButton;
  if (button->autoDefault()) option.features |= QStyleOptionButton::AutoDefaultButton;
  if (button->isFlat()) option.features |= QStyleOptionButton::Flat;
  QFontMetrics metrics = button->fontMetrics();
  QSize contents = metrics.size(Qt::TextShowMnemonic, button->text());
  if (!button->icon().isNull()) {
    contents.rwidth() += button->iconSize().width() + 4;
    contents.setHeight(std::max(contents.height(), button->iconSize().height()));
  }
  if (button->menu()) contents.rwidth() += button->style()->pixelMetric(QStyle::PM_MenuButtonIndicator, &option, button);
  // An option without text: the style's smallest button is no need of the text.
  return button->style()->sizeFromContents(QStyle::CT_PushButton, &option, contents, button).width();
}

// What a box of the same kind, style and font holding one choice alone
// asks for: the width Qt itself gives that text.
int comboBoxNeed(const QComboBox* combo, const QIcon& icon, const QString& text) {
  QComboBox sample;
  sample.setStyle(combo->style());
  sample.setFont(combo->font());
  sample.setEditable(combo->isEditable());
  sample.setFrame(combo->hasFrame());
  sample.setIconSize(combo->iconSize());
  sample.setSizeAdjustPolicy(QComboBox::AdjustToContents);
  sample.addItem(icon, text);
  return sample.sizeHint().width();
}

// A box shows whichever choice the user picks: the shown text and every
// choice of an enabled box must fit, and the widest is reported.
int comboBoxNeed(const QComboBox* combo, QString& text) {
  text = combo->currentText();
  int need = comboBoxNeed(combo, combo->itemIcon(combo->currentIndex()), text);
  if (!combo->isEnabled() || combo->isEditable()) return need;
  for (int index = 0; index < combo->count(); ++index) {
    int choice = comboBoxNeed(combo, combo->itemIcon(index), combo->itemText(index));
    if (choice > need) {
      need = choice;
      text = combo->itemText(index);
    }
  }
  return need;
}

// A field scrolls its text as the cursor moves, so a value longer than a
// field of the usual width is no cut; a shorter one must show whole.
int lineEditNeed(const QLineEdit* edit) {
  QStyleOptionFrame option;
  option.initFrom(edit);
  option.lineWidth = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit) : 0;
  QFontMetrics metrics = edit->fontMetrics();
  QMargins margins = edit->textMargins();
  // A line edit keeps two pixels on either side of its text.
  QSize contents(metrics.horizontalAdvance(edit->displayText()) + 4 + margins.left() + margins.right(),
                 metrics.height());
  int need = edit->style()->sizeFromContents(QStyle::CT_LineEdit, &option, contents, edit).width();
  return std::min(need, edit->sizeHint().width());
}

// A status line draws its message on one line from 6 pixels in to 12
// before its right end, or to its size grip.
int statusBarNeed(const QStatusBar* bar) {
  int right = bar->width() - 12;
  for (const QSizeGrip* grip : bar->findChildren<QSizeGrip*>(Qt::FindDirectChildrenOnly))
    if (grip->isVisible()) right = std::min(right, grip->x());
  return 6 + bar->fontMetrics().horizontalAdvance(bar->currentMessage()) + bar->width() - right;
}

// Whether the widget's text is judged at all, and the width it needs; the
// text is given back for the report.
bool textNeed(const QWidget* widget, int& need, QString& text) {
  if (auto* label = qobject_cast<const QLabel*>(widget)) {
    if (label->text().isEmpty()) return false;
    text = label->text();
    need = label->wordWrap() ? label->minimumSizeHint().width() : label->sizeHint().width();
    return true;
  }
  if (auto* button = qobject_cast<const QPushButton*>(widget)) {
    if (button->text().isEmpty()) return false;
    text = button->text();
    need = pushButtonNeed(button);
    return true;
  }
  if (qobject_cast<const QCheckBox*>(widget) || qobject_cast<const QRadioButton*>(widget)) {
    auto* button = static_cast<const QAbstractButton*>(widget);
    if (button->text().isEmpty()) return false;
    text = button->text();
    need = button->sizeHint().width();
    return true;
  }
  if (auto* combo = qobject_cast<const QComboBox*>(widget)) {
    if (combo->currentText().isEmpty() && (combo->isEditable() || combo->count() == 0)) return false;
    // A file dialog's look-in box holds the folder's whole path, as long as
    // the machine's folders make it (a test's lies under its temporary
    // folder): like any file dialog's, it shows what fits.
    if (combo->objectName() == "lookInCombo" && qobject_cast<const QFileDialog*>(combo->window())) return false;
    need = comboBoxNeed(combo, text);
    return !text.isEmpty();
  }
  if (auto* edit = qobject_cast<const QLineEdit*>(widget)) {
    if (edit->displayText().isEmpty() || partOfAnotherControl(edit)) return false;
    text = edit->displayText();
    need = lineEditNeed(edit);
    return true;
  }
  if (auto* bar = qobject_cast<const QStatusBar*>(widget)) {
    if (bar->currentMessage().isEmpty()) return false;
    text = bar->currentMessage();
    need = statusBarNeed(bar);
    return true;
  }
  return false;
}

// Where the widget shows itself in its parent: a one-line label's text
// takes only part of a label laid out wider than it, placed as the label
// aligns it; other widgets fill their rectangle.
QRect shownRect(const QWidget* widget) {
  QRect rect = widget->geometry();
  auto* label = qobject_cast<const QLabel*>(widget);
  if (!label || label->wordWrap() || label->sizeHint().width() >= rect.width()) return rect;
  int width = label->sizeHint().width();
  Qt::Alignment align = QStyle::visualAlignment(label->layoutDirection(), label->alignment());
  if (align & Qt::AlignRight)
    rect.setLeft(rect.right() - width + 1);
  else if (align & Qt::AlignHCenter)
    rect = QRect(rect.x() + (rect.width() - width) / 2, rect.y(), width, rect.height());
  else
    rect.setWidth(width);
  return rect;
}

bool judged(const QWidget* widget) {
  int need = 0;
  QString text;
  return textNeed(widget, need, text);
}

// A widget inside a scroll area's viewport may lie beyond it: it is
// scrolled to, by design. Elsewhere each ancestor up to the window must hold
// the whole widget, or part of it is cut away.
bool cutByAncestors(const QWidget* widget, const QWidget* window) {
  QRect rect(QPoint(0, 0), widget->size());
  const QWidget* child = widget;
  for (const QWidget* parent = widget->parentWidget(); parent; parent = parent->parentWidget()) {
    if (auto* area = qobject_cast<const QAbstractScrollArea*>(parent->parentWidget()))
      if (area->viewport() == parent) return false;
    rect.translate(child->pos());
    if (!QRect(QPoint(0, 0), parent->size()).contains(rect)) return true;
    if (parent == window) break;
    child = parent;
  }
  return false;
}

class FitChecker {
public:
  explicit FitChecker(const QWidget* window) : window_(window) {}

  std::vector<std::string> run() {
    walk(window_);
    return problems_;
  }

private:
  void report(const QWidget* widget, const QString& text, const QString& what) {
    problems_.push_back((describe(widget, text) + ": " + what).toStdString());
  }

  void walk(const QWidget* parent) {
    std::vector<const QWidget*> shown;
    std::vector<const QGroupBox*> boxes;
    for (QObject* object : parent->children()) {
      auto* widget = qobject_cast<const QWidget*>(object);
      // Other windows (dialogs, pop-ups) are judged in their own pictures.
      if (!widget || widget->isWindow() || !widget->isVisibleTo(window_)) continue;
      checkWidget(widget);
      if (judged(widget)) shown.push_back(widget);
      if (auto* box = qobject_cast<const QGroupBox*>(widget)) boxes.push_back(box);
      walk(widget);
    }
    checkOverlaps(shown);
    checkBorders(shown, boxes);
  }

  void checkWidget(const QWidget* widget) {
    int need = 0;
    QString text;
    if (textNeed(widget, need, text)) {
      if (widget->width() < need)
        report(widget, text, QString("%1 pixels wide, its text needs %2").arg(widget->width()).arg(need));
      if (auto* label = qobject_cast<const QLabel*>(widget); label && label->wordWrap()) {
        int height = label->heightForWidth(label->width());
        if (height > label->height())
          report(widget, text, QString("%1 pixels high, its wrapped text needs %2").arg(label->height()).arg(height));
      }
      if (cutByAncestors(widget, window_)) report(widget, text, "runs outside its window");
    }
    if (auto* header = qobject_cast<const QHeaderView*>(widget)) checkHeader(header);
    if (auto* view = qobject_cast<const QTreeView*>(widget)) {
      checkCells(view);
      checkBottomRow(view);
    }
    if (auto* tabs = qobject_cast<const QTabBar*>(widget)) checkTabs(tabs);
  }

  void checkHeader(const QHeaderView* header) {
    if (!header->model()) return;
    int count = header->count();
    for (int logical = 0; logical < count; ++logical) {
      if (header->isSectionHidden(logical)) continue;
      QString text = header->model()->headerData(logical, header->orientation(), Qt::DisplayRole).toString();
      if (text.isEmpty()) continue;
      int size = header->sectionSize(logical);
      int need = header->sectionSizeHint(logical);
      if (size < need)
        report(header, text, QString("column %1 pixels wide, its heading needs %2").arg(size).arg(need));
    }
  }

  // A cell narrower than its text shows it cut short; the rows judged are
  // those in sight, as the view's own measure of a column takes them.
  void checkCells(const QTreeView* view) {
    if (!view->model()) return;
    const QHeaderView* header = view->header();
    for (int column = 0; column < header->count(); ++column) {
      if (header->isSectionHidden(column)) continue;
      int need = static_cast<const QAbstractItemView*>(view)->sizeHintForColumn(column);
      int size = view->columnWidth(column);
      if (size < need) {
        QString heading = view->model()->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
        report(view, heading, QString("column %1 pixels wide, its cells need %2").arg(size).arg(need));
      }
    }
  }

  // A list sized to no whole number of rows shows its last row in sight
  // in part, cut by its bottom edge, before anything is scrolled.
  void checkBottomRow(const QTreeView* view) {
    if (!view->model()) return;
    const QWidget* viewport = view->viewport();
    QModelIndex bottom = view->indexAt(QPoint(viewport->width() / 2, viewport->height() - 1));
    if (!bottom.isValid()) return;
    QRect row = view->visualRect(bottom);
    if (row.bottom() > viewport->height() - 1 && row.top() > 0) {
      QString heading = view->model()->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString();
      report(view, heading,
             QString("shows %1 of the %2 pixels of the row at its bottom edge")
                 .arg(viewport->height() - row.top())
                 .arg(row.height()));
    }
  }

  void checkTabs(const QTabBar* tabs) {
    for (int index = 0; index < tabs->count(); ++index) {
      if (!tabs->isTabVisible(index)) continue;
      QString text = tabs->tabText(index);
      QRect rect = tabs->tabRect(index);
      int need = TabBarAccess::hint(tabs, index).width();
      if (rect.width() < need)
        report(tabs, text, QString("tab %1 pixels wide, its text needs %2").arg(rect.width()).arg(need));
      if (!tabs->rect().contains(rect)) report(tabs, text, "tab runs outside its tab bar");
    }
  }

  void checkOverlaps(const std::vector<const QWidget*>& shown) {
    for (size_t i = 0; i < shown.size(); ++i)
      for (size_t j = i + 1; j < shown.size(); ++j)
        if (shownRect(shown[i]).intersects(shownRect(shown[j]))) {
          int need = 0;
          QString first, second;
          textNeed(shown[i], need, first);
          textNeed(shown[j], need, second);
          report(shown[i], first, "overlaps " + describe(shown[j], second));
        }
  }

  // A group box drawn around controls of its own parent (laid beneath
  // them) frames those it holds whole; one it holds in part runs across
  // the box's border.
  void checkBorders(const std::vector<const QWidget*>& shown, const std::vector<const QGroupBox*>& boxes) {
    for (const QWidget* widget : shown)
      for (const QGroupBox* box : boxes) {
        QRect rect = shownRect(widget);
        if (rect.intersects(box->geometry()) && !box->geometry().contains(rect)) {
          int need = 0;
          QString text;
          textNeed(widget, need, text);
          report(widget, text, "runs across the border of " + describe(box, box->title()));
        }
      }
  }

  const QWidget* window_;
  std::vector<std::string> problems_;
};

}  // namespace

std::vector<std::string> textFitProblems(const QWidget* window) {
  if (!window) return {};
  return FitChecker(window).run();
}

}  // namespace kivtest
