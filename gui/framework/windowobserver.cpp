// KivWindowObserver: notifications brought onto the GUI thread.
#include "framework/windowobserver.hpp"

IObserver& KivWindowObserver::dispatchNotificationEvent(const INotificationEvent& event) {
  if (concernsWindows(event) && !keptForLater(event)) gate().run([this, &event] { windowNotification(event); });
  return *this;
}
