// Canvases: windows that lay out their children.
// - ICanvas: children placed by their own rectangles.
// - IMultiCellCanvas: a grid (QGridLayout); columns, rows and spans count
//   from 1 as the class library's do (Qt's from 0).
// - ISetCanvas: children, in the order they were created on it, dealt into
//   decks (rows for horizontal decks, columns for vertical ones): child k
//   goes to deck k mod deckCount.
// - IViewPort: a scrolled view of one larger window.
#pragma once

#include "trellis-gui/iwindow.hpp"

#include <QGridLayout>
#include <QPointer>
#include <QScrollArea>

class ICanvas : public IWindowOn<QWidget> {
public:
  ICanvas(unsigned long id, IWindow* parent);
};

class IMultiCellCanvas : public IWindowOn<QWidget> {
public:
  IMultiCellCanvas(unsigned long id, IWindow* parent);
  IMultiCellCanvas& addToCell(IWindow* window, unsigned long column, unsigned long row,
                              unsigned long columnSpan = 1, unsigned long rowSpan = 1);
  IMultiCellCanvas& removeFromCell(IWindow* window);
  IMultiCellCanvas& setColumnWidth(unsigned long column, long width, bool expandable = false);
  IMultiCellCanvas& setRowHeight(unsigned long row, long height, bool expandable = false);
  // The size a column or row takes when nothing else decides it: the width
  // of an average character and the height of a line of the canvas's font.
  ISize defaultCell() const;
  // The window's cell and spans, counted from 1; false when not on the grid.
  bool cellOf(IWindow* window, unsigned long& column, unsigned long& row, unsigned long& columnSpan,
              unsigned long& rowSpan) const;
  QGridLayout* grid() const { return grid_; }

private:
  QGridLayout* grid_;
};

class ISetCanvas : public IWindowOn<QWidget> {
public:
  enum DeckOrientation { horizontalDecks, verticalDecks };
  ISetCanvas(unsigned long id, IWindow* parent);
  ISetCanvas& setDeckOrientation(DeckOrientation orientation);
  ISetCanvas& setDeckCount(unsigned long count);
  // Space around the children and between them.
  ISetCanvas& setMargin(const ISize& margin);
  ISetCanvas& setPad(const ISize& pad);
  unsigned long deckCount() const { return deckCount_; }
  DeckOrientation deckOrientation() const { return orientation_; }
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  QGridLayout* grid() const;

protected:
  bool event(QEvent* e) override;

private:
  void relayout() const;
  DeckOrientation orientation_ = horizontalDecks;
  unsigned long deckCount_ = 1;
  QGridLayout* grid_;
  mutable std::vector<QPointer<QWidget>> children_;
  mutable bool dirty_ = false;
};

class IViewPort : public IWindowOn<QScrollArea> {
public:
  IViewPort(unsigned long id, IWindow* parent);
  IViewPort& setViewWindow(IWindow* window);
};
