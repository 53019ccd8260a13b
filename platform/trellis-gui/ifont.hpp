// IFont: the metrics of a window's font, for layouts that size controls by
// their text.
#pragma once

#include "trellis-gui/iwindow.hpp"

#include <QFont>
#include <QFontMetrics>

class IFont {
public:
  // The font of the window (the application's when null).
  explicit IFont(const IWindow* window);
  // A face by name at a size in points; the desktop's nearest match when
  // it has no face of that name.
  IFont(const IString& face, unsigned long points);

  long textWidth(const IString& text) const;
  long avgCharWidth() const;
  long maxCharHeight() const;
  // Lines the text needs when wrapped at words within width (at least 1).
  unsigned long textLines(const IString& text, long width) const;

  const QFont& font() const { return font_; }

private:
  QFont font_;
  QFontMetrics metrics_;
};
