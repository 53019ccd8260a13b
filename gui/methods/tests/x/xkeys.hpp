// xkeys.hpp - keys pressed through a real X server's keyboard (XTest), as
// a user presses them: the events reach Qt through the server, its
// shortcut map and its focus, not as events sent to a widget.
#pragma once

#include <QChar>
#include <QString>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <initializer_list>

namespace xkeys {

// The key pressed and released while the held keys are down.
inline void press(Display* display, KeySym key, std::initializer_list<KeySym> held = {}) {
  for (KeySym h : held) XTestFakeKeyEvent(display, XKeysymToKeycode(display, h), True, CurrentTime);
  const KeyCode code = XKeysymToKeycode(display, key);
  XTestFakeKeyEvent(display, code, True, CurrentTime);
  XTestFakeKeyEvent(display, code, False, CurrentTime);
  for (auto h = std::rbegin(held); h != std::rend(held); ++h)
    XTestFakeKeyEvent(display, XKeysymToKeycode(display, *h), False, CurrentTime);
  XFlush(display);
}

// Alt and a letter, as a mnemonic is pressed.
inline void pressAlt(Display* display, QChar letter) {
  press(display, XStringToKeysym(QString(letter.toLower()).toLatin1().constData()), {XK_Alt_L});
}

// Printable ASCII typed key by key, with Shift where the key's own
// character is another one ('*' on the 8 key).
inline void type(Display* display, const char* text) {
  for (const char* c = text; *c; ++c) {
    const KeySym sym = KeySym(static_cast<unsigned char>(*c));
    const KeyCode code = XKeysymToKeycode(display, sym);
    if (XkbKeycodeToKeysym(display, code, 0, 0) == sym)
      press(display, sym);
    else
      press(display, sym, {XK_Shift_L});
  }
}

}  // namespace xkeys
