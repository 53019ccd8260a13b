// Bookkeeping of the open top-level frames.
//
// ViewList: every open frame of the process, to disable them all with the
// wait pointer while the model works in the background and enable them
// again; when the last frame goes, the model's background executor ends.
// BusyCursor: the wait pointer on every frame for one scope.
// ObjectViewObserver: per kind of dialog, which frames show which model
// object: a second open of the same object brings the first frame forward,
// a deleted object closes its frames, and each object's views are numbered.
// Timing helpers: a high-resolution counter for traces.
#pragma once

#include "framework/guiapi.hpp"
#include "framework/windowobserver.hpp"
#include "trellis-gui/iframe.hpp"
#include "trellis/inotifier.hpp"

#include <cstdint>
#include <vector>

class KIV_GUI_API ViewList {
public:
  static ViewList* fViewList;
  static std::vector<IFrameWindow*> fOpenedViews;

  static ViewList* instance();
  static IBoolean isUp();

  ViewList& addView(IFrameWindow* frame);
  ViewList& removeView(IFrameWindow* frame);
  const ViewList& enableAllViews(const IBoolean& enable) const;
  const ViewList& setBusyCursor(const IBoolean& busy) const;
  unsigned long numberOfViews() const { return fOpenedViews.size(); }
};

class KIV_GUI_API BusyCursor {
public:
  BusyCursor();
  ~BusyCursor();
  BusyCursor(const BusyCursor&) = delete;
  BusyCursor& operator=(const BusyCursor&) = delete;
};

class ObjectViewNumElement {
public:
  explicit ObjectViewNumElement(IStandardNotifier* object);
  unsigned newViewOpened();  // returns the new highest number
  unsigned viewClosed();     // returns the views still open
  IStandardNotifier* object() const { return object_; }
  unsigned highestAssignedNumber() const { return highest_; }
  unsigned numOfOpendedViews() const { return open_; }

private:
  IStandardNotifier* object_;
  unsigned highest_ = 0;
  unsigned open_ = 0;
};

class KIV_GUI_API ObjectViewNumMap {
public:
  ObjectViewNumMap();
  virtual ~ObjectViewNumMap();
  unsigned assignViewNum(IStandardNotifier* object);
  unsigned unAssignViewNum(IStandardNotifier* object);

private:
  std::vector<ObjectViewNumElement> elements_;
};

class ObjectViewElement {
public:
  ObjectViewElement(IStandardNotifier* object, IFrameWindow* frame);
  void showView() const;
  IStandardNotifier* object() const { return object_; }
  IFrameWindow* frame() const { return frame_; }
  // The frame's notifier part, the address its deletion notification names.
  const INotifier* frameNotifier() const { return frameNotifier_; }

private:
  IStandardNotifier* object_;
  IFrameWindow* frame_;
  const INotifier* frameNotifier_;
};

class KIV_GUI_API ObjectViewMap : public ObjectViewNumMap {
public:
  ObjectViewMap();
  IBoolean showViews(IStandardNotifier* object) const;
  unsigned addView(IStandardNotifier* object, IFrameWindow* frame);
  unsigned removeView(IFrameWindow* frame);
  const std::vector<IFrameWindow*>& getAllViews(IStandardNotifier* object);
  // The frame whose notifier part is at that address; null when none.
  IFrameWindow* frameOfNotifier(const INotifier* notifier) const;

private:
  std::vector<ObjectViewElement> pairs_;
  std::vector<IFrameWindow*> result_;
};

class KIV_GUI_API ObjectViewObserver : public KivWindowObserver {
public:
  ObjectViewObserver();
  ~ObjectViewObserver() override;

  IBoolean showViews(IStandardNotifier* object) const;
  unsigned addView(IStandardNotifier* object, IFrameWindow* frame);
  unsigned removeView(IFrameWindow* frame);

protected:
  void windowNotification(const INotificationEvent& event) override;

private:
  ObjectViewMap map_;
};

// High-resolution counter for traces: 0 when unavailable, never 0 otherwise.
KIV_GUI_API std::uint64_t readPerformanceCounter();
// Seconds between two readings; 0.0 when either is 0.
KIV_GUI_API double elapsedSeconds(std::uint64_t start, std::uint64_t end);
