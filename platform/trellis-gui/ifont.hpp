// IFont: the metrics of a window's font, for layouts that size controls by
// their text.
#pragma once

#include "trellis-gui/iwindow.hpp"

#include <QFontMetrics>

class IFont {
public:
  explicit IFont(const IWindow* window);

  long textWidth(const IString& text) const;
  long avgCharWidth() const;
  long maxCharHeight() const;
  // Lines the text needs when wrapped at words within width (at least 1).
  unsigned long textLines(const IString& text, long width) const;

private:
  QFontMetrics metrics_;
};
