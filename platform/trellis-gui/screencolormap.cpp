// screencolormap.cpp - top-level windows on the screen's own colormap (X11).
#include "trellis-gui/screencolormap.hpp"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QWidget>

#include <xcb/xcb.h>

#include <cstdlib>

namespace IScreenColormap {

void use(QWidget* window) {
  // Only on the xcb platform: the offscreen one answers for X11 too, with
  // no connection and windows the server does not know.
  if (!window || QGuiApplication::platformName() != QLatin1String("xcb")) return;
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
  if (!connection) return;
  const auto id = static_cast<xcb_window_t>(window->winId());
  xcb_get_window_attributes_reply_t* attributes =
      xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, id), nullptr);
  if (!attributes) return;
  for (auto screen = xcb_setup_roots_iterator(xcb_get_setup(connection)); screen.rem; xcb_screen_next(&screen)) {
    if (screen.data->root_visual != attributes->visual) continue;  // e.g. a translucent window's visual
    if (attributes->colormap != screen.data->default_colormap)
      xcb_change_window_attributes(connection, id, XCB_CW_COLORMAP, &screen.data->default_colormap);
    break;
  }
  std::free(attributes);
  xcb_flush(connection);
}

namespace {

// Sees each widget's native window as it is made (or made anew).
class NativeWindowWatch : public QObject {
public:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::WinIdChange && watched->isWidgetType()) {
      auto* widget = static_cast<QWidget*>(watched);
      if (widget->internalWinId()) use(widget);
    }
    return false;
  }
};

}  // namespace

void watch() {
  static QPointer<QObject> watching;
  if (watching || !qApp || QGuiApplication::platformName() != QLatin1String("xcb")) return;
  watching = new NativeWindowWatch;
  watching->setParent(qApp);
  qApp->installEventFilter(watching);
}

}  // namespace IScreenColormap
