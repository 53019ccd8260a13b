// multicommentdlg.cpp - the frame and client of the class comments dialog.
#include "methods/multicommentdlg.hpp"

#include "core/model/classinfo.hpp"
#include "core/model/codadebug.hpp"
#include "framework/kivbuttonbar.hpp"
#include "framework/kivstatictext.hpp"
#include "framework/schemares.hpp"
#include "framework/viewlist.hpp"
#include "methods/methodcomments.hpp"
#include "resources/guiids.hpp"

namespace {

// Keyed by the class alone: one comments frame per class, either side.
ObjectViewObserver& openCommentFrames() {
  // The observer is allocated on first use and never deleted, so a frame that closes late in
  // shutdown still finds it.
  static ObjectViewObserver* observer = new ObjectViewObserver;
  return *observer;
}

}  // namespace

// manager matters only when a new frame is built; a frame already open for the class keeps its own
// side.
void MultiCommentDialog::open(IWindow* owner, ClassInfo* cls, bool manager) {
  if (cls == nullptr) codaDebug::assertFailed("classData", __LINE__, __FILE__);
  if (openCommentFrames().showViews(cls)) return;
  auto* frame = new MultiCommentDialog(owner, cls, manager);
  frame->populateView();
  // The key must be the same class pointer that showViews looks up above, or the next open would
  // build a second frame.
  openCommentFrames().addView(cls, frame);
}

MultiCommentDialog::MultiCommentDialog(IWindow* owner, ClassInfo* cls, bool manager)
    : KivDialog(SchemaRes::instance()->loadString(manager ? kTextManagerCommentsTitle : kTextClassCommentsTitle),
                IString(), helpTable, IResourceId(frameId), owner),
      owner_(owner),
      class_(cls),
      manager_(manager) {
  setIcon(SchemaRes::instance()->loadIcon(kIconApplication));
}

IWindow* MultiCommentDialog::createClientControls() {
  control_ = new MultiCommentDialogControl(this, this, class_, manager_);
  control_->populateView();
  return control_;
}

KivButtonBar* MultiCommentDialog::createButtonBar() { return new KivBasicButtons(this, this); }

MultiCommentDialogControl::MultiCommentDialogControl(IWindow* parent, KivClient* owner, ClassInfo* cls, bool manager)
    : IMultiCellCanvas(windowId, parent), KivClient(owner), class_(cls), manager_(manager) {}

// Defined here because the header only forward-declares CommentViewPort, and unique_ptr needs the
// complete type to delete it.
MultiCommentDialogControl::~MultiCommentDialogControl() = default;

IWindow* MultiCommentDialogControl::createClientControls() {
  view_ = std::make_unique<CommentViewPort>(this, this, class_, manager_);
  view_->populateView();
  ISize cell = defaultCell();
  // The heading wraps at the width it is given below: 50 columns starting at column 2, so columns
  // 2 to 51, each one default cell wide and expandable.
  view_->heading()->setMultiLine(50 * cell.width());
  addToCell(view_->heading(), 2, 2, 50, 1);
  addToCell(view_->viewPort(), 2, 3, 50, 1);
  for (unsigned long column = 2; column <= 51; ++column) setColumnWidth(column, cell.width(), true);
  // Row 3 holds the view port. As the expandable row it takes the extra height when the frame
  // grows.
  setRowHeight(3, 0, true);
  setColumnWidth(52, 0, false);
  return this;
}
