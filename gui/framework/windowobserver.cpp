// KivWindowObserver: notifications brought onto the GUI thread.
#include "framework/windowobserver.hpp"

IObserver& KivWindowObserver::dispatchNotificationEvent(const INotificationEvent& event) {
  gate_.run([this, &event] { windowNotification(event); });
  return *this;
}
