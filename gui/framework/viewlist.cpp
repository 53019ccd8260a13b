// ViewList, BusyCursor, ObjectViewObserver and the timing helpers.
#include "framework/viewlist.hpp"

#include "core/model/attrinfo.hpp"
#include "core/model/classinfo.hpp"
#include "ida/idathrd.hpp"
#include "trellis/itrace.hpp"

#include <algorithm>
#include <ctime>

namespace {
// Logs before throwing, so the failure is on record even if a caller catches it. Being noreturn,
// it may stand at the end of a function that has to return a value.
[[noreturn]] void assertionFailed(const char* expression, unsigned long line) {
  IAssertionFailure failure(IString("The following expression must be true, but evaluated to false: ") + expression);
  failure.addLocation(IExceptionLocation("objvm", "", line));
  failure.logExceptionData();
  throw failure;
}
}  // namespace

// ---- ViewList

ViewList* ViewList::fViewList = nullptr;
// Static like the instance pointer, so isUp can look at both without creating the singleton.
std::vector<IFrameWindow*> ViewList::fOpenedViews;

ViewList* ViewList::instance() {
  if (!fViewList) {
    ITrace::write("ViewList::instance: create singleton");
    fViewList = new ViewList();
  }
  return fViewList;
}

// Needs both an instance and at least one open frame. It is false again once the last frame is
// removed, though the instance remains.
IBoolean ViewList::isUp() { return fViewList && !fOpenedViews.empty(); }

// Duplicates are not filtered: a frame added twice has to be removed twice before the list counts
// as empty.
ViewList& ViewList::addView(IFrameWindow* frame) {
  fOpenedViews.push_back(frame);
  return *this;
}

// A frame that is not in the list is ignored, but the test for an empty list follows in either
// case. Removing the last open view is what calls selfDestruct.
ViewList& ViewList::removeView(IFrameWindow* frame) {
  auto it = std::find(fOpenedViews.begin(), fOpenedViews.end(), frame);
  if (it != fOpenedViews.end()) fOpenedViews.erase(it);
  if (fOpenedViews.empty()) IDAOnThread::selfDestruct();
  return *this;
}

// Changes pointer and input together: disabled frames show the wait pointer and take no input
// until they are enabled again. setBusyCursor changes the pointer alone.
const ViewList& ViewList::enableAllViews(const IBoolean& enable) const {
  ITrace::write(IString("number of views: ") + IString(static_cast<unsigned long>(fOpenedViews.size())));
  ITrace::write(enable ? "enable All Views" : "disable All Views");
  std::vector<IFrameWindow*> frames = fOpenedViews;  // a frame's enable may open or close others
  for (IFrameWindow* f : frames) {
    if (enable) {
      f->setMousePointer(IWindow::arrowPointer);
      f->enable(true);
    } else {
      f->setMousePointer(IWindow::waitPointer);
      f->disable();
    }
  }
  return *this;
}

const ViewList& ViewList::setBusyCursor(const IBoolean& busy) const {
  for (IFrameWindow* f : fOpenedViews) {
    ITrace::write(busy ? "Busy Pointer" : "Arrow Pointer");
    f->setMousePointer(busy ? IWindow::waitPointer : IWindow::arrowPointer);
  }
  return *this;
}

// A scope guard: the wait pointer lasts as long as the object, and the destructor also runs when
// an exception leaves the scope. It sets the arrow, not the pointer a frame had before.
BusyCursor::BusyCursor() { ViewList::instance()->setBusyCursor(true); }
BusyCursor::~BusyCursor() { ViewList::instance()->setBusyCursor(false); }

// ---- view numbering

ObjectViewNumElement::ObjectViewNumElement(IStandardNotifier* object) : object_(object) {
  // Elements are looked up by the object's address, so a null one is refused.
  if (!object) assertionFailed("object", 40);
}

// Numbers are not reused while a view is open. With views 1 and 2 open, closing 1 and opening
// another gives 3.
unsigned ObjectViewNumElement::newViewOpened() {
  ++highest_;
  ++open_;
  return highest_;
}

unsigned ObjectViewNumElement::viewClosed() {
  if (open_ == 0) assertionFailed("numOfOpendedViews > 0", 55);
  --open_;
  // No more views can be open than numbers were given out, so after one has closed the count has
  // to be below the highest number.
  if (open_ >= highest_) assertionFailed("numOfOpendedViews < highestAssignedNumber", 57);
  return open_;
}

ObjectViewNumMap::ObjectViewNumMap() { elements_.reserve(100); }
ObjectViewNumMap::~ObjectViewNumMap() = default;

// Gives 1 for an object's first open view and the next higher number for each further one.
unsigned ObjectViewNumMap::assignViewNum(IStandardNotifier* object) {
  for (auto& e : elements_)
    if (e.object() == object) {
      unsigned n = e.newViewOpened();
      // An element is kept only while a view is open, so number 1 is already taken here.
      if (n <= 1) assertionFailed("viewNum > 1", 80);
      return n;
    }
  // Counted before it is stored, so the copy in the vector already has one open view.
  ObjectViewNumElement element(object);
  if (element.newViewOpened() != 1) assertionFailed("viewNum == 1", 86);
  elements_.push_back(element);
  return 1;
}

unsigned ObjectViewNumMap::unAssignViewNum(IStandardNotifier* object) {
  for (auto it = elements_.begin(); it != elements_.end(); ++it)
    if (it->object() == object) {
      // The count is taken before the erase below, which makes the iterator invalid.
      unsigned left = it->viewClosed();
      if (left == 0) elements_.erase(it);  // the next view of the object is number 1 again
      return left;
    }
  assertionFailed("windowFound", 101);
}

// ---- object-frame pairs

ObjectViewElement::ObjectViewElement(IStandardNotifier* object, IFrameWindow* frame)
    : object_(object), frame_(frame), frameNotifier_(frame) {
  if (!object) assertionFailed("object", 110);
  if (!frame) assertionFailed("frame", 111);
}

void ObjectViewElement::showView() const { frame_->bringToFront(); }

ObjectViewMap::ObjectViewMap() {
  pairs_.reserve(100);
  result_.reserve(100);
}

// Brings all of the object's views to the front; false means that it has none.
IBoolean ObjectViewMap::showViews(IStandardNotifier* object) const {
  bool any = false;
  for (const auto& p : pairs_)
    if (p.object() == object) {
      p.showView();
      any = true;
    }
  return any;
}

unsigned ObjectViewMap::addView(IStandardNotifier* object, IFrameWindow* frame) {
  // Built first, because its checks throw on a null object or frame. That way no number is
  // assigned without a pair to go with it.
  ObjectViewElement pair(object, frame);
  unsigned n = assignViewNum(object);
  pairs_.push_back(pair);
  return n;
}

unsigned ObjectViewMap::removeView(IFrameWindow* frame) {
  auto it = std::find_if(pairs_.begin(), pairs_.end(), [&](const ObjectViewElement& p) { return p.frame() == frame; });
  // An unknown frame is a failed assertion here, whereas ViewList::removeView ignores it.
  if (it == pairs_.end()) assertionFailed("x", 125);
  // The object is read through the iterator, so its number has to be given back before the pair is
  // erased.
  unsigned left = unAssignViewNum(it->object());
  pairs_.erase(it);
  return left;
}

// The reference is to a member that the next call overwrites. A caller that may cause another call
// or needs the list for longer has to copy it.
const std::vector<IFrameWindow*>& ObjectViewMap::getAllViews(IStandardNotifier* object) {
  result_.clear();
  for (const auto& p : pairs_)
    if (p.object() == object) result_.push_back(p.frame());
  return result_;
}

// Compares with the notifier pointer stored when the pair was made, so a frame can be recognised
// by address alone while it is being destroyed.
IFrameWindow* ObjectViewMap::frameOfNotifier(const INotifier* notifier) const {
  for (const auto& p : pairs_)
    if (p.frameNotifier() == notifier) return p.frame();
  return nullptr;
}

// ---- observer

ObjectViewObserver::ObjectViewObserver() = default;
ObjectViewObserver::~ObjectViewObserver() = default;

IBoolean ObjectViewObserver::showViews(IStandardNotifier* object) const { return map_.showViews(object); }

unsigned ObjectViewObserver::addView(IStandardNotifier* object, IFrameWindow* frame) {
  // The frame has to send notifications for the observer to learn of its end. The observer listens
  // to both object and frame, since either may go first.
  frame->enableNotification();
  handleNotificationsFor(*object);
  handleNotificationsFor(*frame);
  ViewList::instance()->addView(frame);
  return map_.addView(object, frame);
}

unsigned ObjectViewObserver::removeView(IFrameWindow* frame) {
  // The list of open views comes first, so for the last frame selfDestruct is called before the
  // pair leaves the map.
  ViewList::instance()->removeView(frame);
  return map_.removeView(frame);
}

void ObjectViewObserver::windowNotification(const INotificationEvent& event) {
  ITrace::write(IString("ObjectViewObserver notification: ") + event.notificationId());
  if (event.notificationId() == IWindow::windowDeleteId) {
    // The frame is being destroyed: only its address may be used.
    if (IFrameWindow* frame = map_.frameOfNotifier(&event.notifier())) removeView(frame);
  } else if (event.notificationId() == IStandardNotifier::deleteId) {
    if (map_.frameOfNotifier(&event.notifier())) return;  // a frame's own end, handled above
    auto* object = static_cast<IStandardNotifier*>(&event.notifier());
    // A copy, because closing a frame can come back here as windowDeleteId and change the map
    // during the loop.
    std::vector<IFrameWindow*> frames = map_.getAllViews(object);
    for (IFrameWindow* frame : frames) {
      ITrace::write("Deleting a view associated with the Object");
      frame->close();
    }
  } else if (event.notificationId() == InfoItem::nameChangedId) {
    // The windows of a renamed class or attribute show its new name before
    // their own text. The old name, an identifier, holds no " - ".
    auto* object = static_cast<IStandardNotifier*>(&event.notifier());
    // The notifier may be a class or an attribute, so both casts are tried. Any other object is
    // left alone.
    const InfoItem* item = dynamic_cast<ClassInfo*>(object);
    if (item == nullptr) item = dynamic_cast<attrInfo*>(object);
    if (item == nullptr) return;
    for (IFrameWindow* frame : map_.getAllViews(object)) {
      const std::string title = frame->title().str();
      // Splits at the first " - ". For "Old - Editor" it is found at 3, so the text from 6 on,
      // "Editor", is kept and joined to the new name. A title without the separator stays as it
      // is.
      const std::size_t end = title.find(" - ");
      if (end != std::string::npos) frame->setTitle(item->getName(), IString(title.substr(end + 3)));
    }
  }
}

// ---- timing

std::uint64_t readPerformanceCounter() {
  // The monotonic clock does not jump when the system time is set, so differences between readings
  // stay meaningful.
  timespec now{};
  if (clock_gettime(CLOCK_MONOTONIC, &now) != 0) return 0;
  // Nanoseconds in one number: 2 s and 5 ns give 2000000005.
  std::uint64_t value = std::uint64_t(now.tv_sec) * 1000000000ull + std::uint64_t(now.tv_nsec);
  // Zero is kept for a failed reading, so a true zero is returned as 1.
  return value == 0 ? 1 : value;
}

// Takes two readings of readPerformanceCounter: 1000000000 and 2500000000 give 1.5.
double elapsedSeconds(std::uint64_t start, std::uint64_t end) {
  const std::uint64_t frequency = 1000000000ull;  // nanoseconds
  // If either reading failed there is no interval to measure, and the result is 0.
  if (start == 0 || end == 0) return 0.0;
  // Unsigned subtraction wraps, which adds 2^64 to a negative difference.
  return double(end - start) / double(frequency);
}
