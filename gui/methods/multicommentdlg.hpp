// multicommentdlg.hpp - the comments of all methods of one side of a class
// in one frame.
//
// One frame per class, whichever side it shows: asking for the other side
// of a class whose comments are open brings the open frame forward. OK
// writes the comments that were changed and closes; Cancel drops them. The
// frame closes when its class is deleted.
#pragma once

#include "framework/guiapi.hpp"
#include "framework/kivdialog.hpp"

#include <memory>

class ClassInfo;
class CommentViewPort;
class MultiCommentDialogControl;

class KIV_GUI_API MultiCommentDialog : public KivDialog {
public:
  static constexpr unsigned long frameId = 9720;
  static constexpr unsigned long helpTable = 9724;

  // manager: the manager class's methods, else the persistent object's.
  static void open(IWindow* owner, ClassInfo* cls, bool manager);

  MultiCommentDialog(IWindow* owner, ClassInfo* cls, bool manager);

  IWindow* createClientControls() override;
  KivButtonBar* createButtonBar() override;

  MultiCommentDialogControl* control() const { return control_; }
  bool isManagerSide() const { return manager_; }

private:
  IWindow* owner_;
  MultiCommentDialogControl* control_ = nullptr;
  ClassInfo* class_;
  bool manager_;
};

class MultiCommentDialogControl : public IMultiCellCanvas, public KivClient {
public:
  static constexpr unsigned long windowId = 32776;

  MultiCommentDialogControl(IWindow* parent, KivClient* owner, ClassInfo* cls, bool manager);
  ~MultiCommentDialogControl() override;

  IWindow* createClientControls() override;

  CommentViewPort* commentView() const { return view_.get(); }

private:
  std::unique_ptr<CommentViewPort> view_;
  ClassInfo* class_;
  bool manager_;
};
