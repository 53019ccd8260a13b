// IFont: the metrics of a window's font.
#include "trellis-gui/ifont.hpp"

#include "trellis-gui/icontrols.hpp"

#include <QApplication>

namespace {
// A null window, or one that has no widget yet, falls back to the application's font.
QFont fontOf(const IWindow* window) {
  const QWidget* w = window ? window->widget() : nullptr;
  return w ? w->font() : QApplication::font();
}
}  // namespace

// metrics_ is built from font_, so font_ has to stay declared before it in the class.
IFont::IFont(const IWindow* window) : font_(fontOf(window)), metrics_(font_) {}

IFont::IFont(const IString& face, unsigned long points)
    : font_(toQString(face), static_cast<int>(points)), metrics_(font_) {}

long IFont::textWidth(const IString& text) const { return metrics_.horizontalAdvance(toQString(text)); }

long IFont::avgCharWidth() const { return metrics_.averageCharWidth(); }

long IFont::maxCharHeight() const { return metrics_.height(); }

// Empty text, or a width of zero or less, counts as one line without being measured.
unsigned long IFont::textLines(const IString& text, long width) const {
  if (text.isEmpty() || width <= 0)
    return 1;
  QRect bounds = metrics_.boundingRect(QRect(0, 0, int(width), 1 << 20), Qt::TextWordWrap, toQString(text));
  // Rounds up to whole lines: a height of 31 at a line spacing of 15 gives (31 + 14) / 15 = 3.
  long lines = (bounds.height() + metrics_.lineSpacing() - 1) / metrics_.lineSpacing();
  return lines < 1 ? 1 : static_cast<unsigned long>(lines);
}
