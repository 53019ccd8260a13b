// Canvases over QWidget layouts.
#include "trellis-gui/icanvas.hpp"

#include "trellis-gui/icontrols.hpp"

#include <QChildEvent>
#include <QFontMetrics>

// Places child widgets by their own rectangles, by grid cell, by dealing them into decks, or in a
// scroll area. The multi-cell canvas hands each cell straight to its grid, turning counts from 1
// into Qt's counts from 0. The set canvas instead notes its children as Qt reports them and marks
// its layout stale; the placing waits until the canvas is shown, polished, asked for its size or
// grid, or sent a layout request.
ICanvas::ICanvas(unsigned long id, IWindow* parent) : IWindowOn<QWidget>(widgetOf(parent)) { setId(id); }

IMultiCellCanvas::IMultiCellCanvas(unsigned long id, IWindow* parent)
    : IWindowOn<QWidget>(widgetOf(parent)), grid_(new QGridLayout(this)) {
  setId(id);
}

IMultiCellCanvas& IMultiCellCanvas::addToCell(IWindow* window, unsigned long column, unsigned long row,
                                              unsigned long columnSpan, unsigned long rowSpan) {
  if (!window || !window->widget() || column < 1 || row < 1)
    throw IInvalidParameter("A multi-cell canvas cell counts from column 1 and row 1");
  // Qt takes the row before the column, and the row span before the column span: column 2, row 1
  // here becomes row 0, column 1 there.
  grid_->addWidget(window->widget(), int(row - 1), int(column - 1), int(rowSpan), int(columnSpan));
  return *this;
}

IMultiCellCanvas& IMultiCellCanvas::removeFromCell(IWindow* window) {
  if (window && window->widget()) grid_->removeWidget(window->widget());
  return *this;
}

IMultiCellCanvas& IMultiCellCanvas::setColumnWidth(unsigned long column, long width, bool expandable) {
  grid_->setColumnMinimumWidth(int(column - 1), int(width));
  // Expandable columns share spare width equally, each having stretch 1; a column with stretch 0
  // gets none while another has some.
  grid_->setColumnStretch(int(column - 1), expandable ? 1 : 0);
  return *this;
}

IMultiCellCanvas& IMultiCellCanvas::setRowHeight(unsigned long row, long height, bool expandable) {
  grid_->setRowMinimumHeight(int(row - 1), int(height));
  grid_->setRowStretch(int(row - 1), expandable ? 1 : 0);
  return *this;
}

ISize IMultiCellCanvas::defaultCell() const {
  QFontMetrics metrics(font());
  return ISize(metrics.averageCharWidth(), metrics.height());
}

bool IMultiCellCanvas::cellOf(IWindow* window, unsigned long& column, unsigned long& row,
                              unsigned long& columnSpan, unsigned long& rowSpan) const {
  int index = window && window->widget() ? grid_->indexOf(window->widget()) : -1;
  // The four results are left untouched when the window is not on the grid.
  if (index < 0) return false;
  int r, c, rs, cs;
  grid_->getItemPosition(index, &r, &c, &rs, &cs);
  column = c + 1;
  row = r + 1;
  columnSpan = cs;
  rowSpan = rs;
  return true;
}

ISetCanvas::ISetCanvas(unsigned long id, IWindow* parent)
    : IWindowOn<QWidget>(widgetOf(parent)), grid_(new QGridLayout(this)) {
  setId(id);
}

ISetCanvas& ISetCanvas::setMargin(const ISize& margin) {
  grid_->setContentsMargins(int(margin.width()), int(margin.height()), int(margin.width()), int(margin.height()));
  return *this;
}

ISetCanvas& ISetCanvas::setPad(const ISize& pad) {
  grid_->setHorizontalSpacing(int(pad.width()));
  grid_->setVerticalSpacing(int(pad.height()));
  return *this;
}

ISetCanvas& ISetCanvas::setDeckOrientation(DeckOrientation orientation) {
  orientation_ = orientation;
  dirty_ = true;
  return *this;
}

ISetCanvas& ISetCanvas::setDeckCount(unsigned long count) {
  // A count of 0 becomes 1, because relayout divides by it.
  deckCount_ = count ? count : 1;
  dirty_ = true;
  return *this;
}

QGridLayout* ISetCanvas::grid() const {
  relayout();
  return grid_;
}

QSize ISetCanvas::sizeHint() const {
  relayout();
  return QWidget::sizeHint();
}

QSize ISetCanvas::minimumSizeHint() const {
  relayout();
  return QWidget::minimumSizeHint();
}

bool ISetCanvas::event(QEvent* e) {
  if (e->type() == QEvent::ChildAdded) {
    // The child is still being built; it joins the grid at the next layout.
    QObject* child = static_cast<QChildEvent*>(e)->child();
    // The grid layout is a child of the canvas too, but no widget, so it stays out of the list.
    if (child->isWidgetType()) {
      children_.push_back(static_cast<QWidget*>(child));
      dirty_ = true;
    }
  } else if (e->type() == QEvent::Show || e->type() == QEvent::LayoutRequest || e->type() == QEvent::Polish) {
    relayout();
  }
  return IWindowOn<QWidget>::event(e);
}

void ISetCanvas::relayout() const {
  if (!dirty_) return;
  // Cleared before the grid is touched, so a call that comes back here during the work returns at
  // once.
  dirty_ = false;
  for (auto& c : children_)
    if (c) grid_->removeWidget(c);
  unsigned long k = 0;
  for (auto& c : children_) {
    if (!c || c->isWindow()) continue;
    // With 3 horizontal decks, children 0, 1 and 2 fill column 0 of rows 0 to 2, and child 3
    // starts column 1 in row 0. Deleted children and separate windows do not advance k, so they
    // leave no gap.
    int deck = int(k % deckCount_), place = int(k / deckCount_);
    if (orientation_ == horizontalDecks)
      grid_->addWidget(c, deck, place);
    else
      grid_->addWidget(c, place, deck);
    ++k;
  }
}

IViewPort::IViewPort(unsigned long id, IWindow* parent) : IWindowOn<QScrollArea>(widgetOf(parent)) {
  setId(id);
  setWidgetResizable(true);
}

IViewPort& IViewPort::setViewWindow(IWindow* window) {
  // The scroll area takes ownership of the widget and deletes the one it held before; a null
  // window leaves the present view in place.
  if (QWidget* w = widgetOf(window)) setWidget(w);
  return *this;
}
