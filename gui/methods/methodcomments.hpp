// methodcomments.hpp - the comments of all methods of one side of a class,
// each in a labelled multi-line field, under each other in a scrolled area.
//
// The fields are not immediate: OK or Apply of the owning dialog writes the
// comments. Each field follows its own method: a rename relabels it, a
// committed comment that differs from what the field last read replaces its
// text, and the method's deletion disables it for good. What the user typed
// into the field of one method is never touched by a change to another.
#pragma once

#include "framework/guiapi.hpp"
#include "framework/propertyfields.hpp"
#include "framework/windowobserver.hpp"
#include "trellis/inotifier.hpp"

#include <memory>
#include <vector>

class ClassInfo;
class IMultiCellCanvas;
class IViewPort;
class KivStaticText;
class MethodObject;

class MethodCommentMle : public PropertyLabeledMle, public KivWindowObserver {
public:
  MethodCommentMle(KivClient* owner, ClassInfo* cls, IWindow* parentControl, MethodObject& method);
  ~MethodCommentMle() override;

  IWindow* createClientControls() override;
  void updateEntryField() override;
  // The method's comment; empty once the method is gone.
  IString property() const override;
  void setProperty(const IString& comment) override;
  void windowNotification(const INotificationEvent& event) override;

  bool isDeleted() const { return deleted_; }
  // Null once the method is gone.
  MethodObject* method() const { return method_; }

private:
  void relabel();
  void methodCommitted();
  void methodGone();

  MethodObject* method_;
  ClassInfo* class_;
  // The comment as the field last read it from or wrote it to the method:
  // a commit elsewhere shows in the field only when it changed this.
  IString knownComment_;
  bool deleted_ = false;
};

class KIV_GUI_API CommentViewPort {
public:
  // manager: the methods of the manager class, else those of the
  // persistent-object class.
  CommentViewPort(KivClient* owner, IWindow* parent, ClassInfo* cls, bool manager);
  virtual ~CommentViewPort();

  CommentViewPort(const CommentViewPort&) = delete;
  CommentViewPort& operator=(const CommentViewPort&) = delete;

  // Makes the heading, the scrolled area and one field per method.
  void populateView();

  // For the owner's layout.
  KivStaticText* heading() const { return heading_; }
  IViewPort* viewPort() const { return viewPort_; }
  IMultiCellCanvas* canvas() const { return canvas_; }
  std::vector<MethodCommentMle*> fields() const;

private:
  std::vector<std::unique_ptr<MethodCommentMle>> fields_;
  KivClient* owner_;
  IWindow* parent_;
  ClassInfo* class_;
  bool manager_;
  KivStaticText* heading_ = nullptr;
  IString headingText_;
  IViewPort* viewPort_ = nullptr;
  IMultiCellCanvas* canvas_ = nullptr;
};
