// kivstatictext.cpp - a static text that can wrap over several lines.
#include "framework/kivstatictext.hpp"
#include "trellis-gui/ifont.hpp"

// Reports label sizes to the layout, for one line or for wrapped text. setMultiLine stores the
// width and switches calcMinimumSize from the base class's hint to that width by lineCount lines;
// both Qt size hints then follow it. The rectangle argument is ignored.
KivStaticText::KivStaticText(unsigned long id, IWindow* parent, IWindow* owner, const IRectangle&)
    : IStaticText(id, parent) {
  if (owner)
    setOwner(owner);
}

KivStaticText::~KivStaticText() = default;

void KivStaticText::setMultiLine(unsigned long availableWidth) {
  width_ = availableWidth;
  multiLine_ = true;
  setWrapWidth(static_cast<long>(availableWidth));
  updateGeometry();
}

unsigned long KivStaticText::lineCount() const {
  IFont metrics(this);
  IString text = IStaticText::text();
  if (text.includesDBCS()) {
    // Measured as one line, with two average characters of slack.
    long measured = metrics.textWidth(text);
    // Guards the unsigned conversion and the division below.
    if (measured < 0 || width_ == 0)
      return 1;
    // With 820 measured, an average character of 8 and a width of 400: 836 / 400 + 1 = 3 lines.
    return (static_cast<unsigned long>(measured) + 2 * static_cast<unsigned long>(metrics.avgCharWidth())) / width_ + 1;
  }
  return metrics.textLines(text, static_cast<long>(width_));
}

ISize KivStaticText::calcMinimumSize() const {
  if (!multiLine_) {
    // The qualified call avoids a loop, since this class's minimumSizeHint calls calcMinimumSize.
    QSize own = IStaticText::minimumSizeHint();
    return ISize(own.width(), own.height());
  }
  return ISize(static_cast<long>(width_), static_cast<long>(lineCount()) * IFont(this).maxCharHeight());
}

QSize KivStaticText::minimumSizeHint() const {
  ISize size = calcMinimumSize();
  return QSize(static_cast<int>(size.width()), static_cast<int>(size.height()));
}

QSize KivStaticText::sizeHint() const { return multiLine_ ? minimumSizeHint() : IStaticText::sizeHint(); }
