// kivstatictext.hpp - a static text that can wrap over several lines.
//
// Single-line until setMultiLine gives it an available width; from then on
// its minimum size is that width by as many lines as the text needs there,
// so a layout gives a long label the height it wraps to.
#pragma once

#include "framework/guiapi.hpp"
#include "trellis-gui/icontrols.hpp"

class KIV_GUI_API KivStaticText : public IStaticText {
public:
  KivStaticText(unsigned long id, IWindow* parent, IWindow* owner, const IRectangle& rect = IRectangle());
  ~KivStaticText() override;

  void setMultiLine(unsigned long availableWidth);
  bool isMultiLine() const { return multiLine_; }
  unsigned long availableWidth() const { return width_; }

  virtual ISize calcMinimumSize() const;
  // The number of lines the text needs at the available width.
  unsigned long lineCount() const;

  QSize minimumSizeHint() const override;
  QSize sizeHint() const override;

private:
  unsigned long width_ = 400;
  bool multiLine_ = false;
};
