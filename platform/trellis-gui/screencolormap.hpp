// screencolormap.hpp - top-level windows on the screen's own colormap (X11).
//
// Qt gives its X11 windows a colormap of its own even when their visual is
// the screen's default one. Screen capture programs that follow colormaps
// (xwd and the tools built on its code) compose a capture window by window
// as soon as two colormaps meet in it, and take the pixels of a window
// lying wholly inside a lower window of the same colormap from that lower
// window, where they are hidden: a box over a dialog, or the dialog under
// its box, is captured black although the server shows it drawn. Windows
// that all have the root window's colormap are read as shown: top-level
// windows and the native windows inside them alike (a frame's client area
// that was given a window of its own is what the frame shows).
#pragma once

class QWidget;

namespace IScreenColormap {

// Gives the window the screen's default colormap when its visual is the
// screen's (a translucent window's visual keeps its own). Nothing off the
// xcb platform.
void use(QWidget* window);

// From now on, every widget of the application that gets a native window
// takes the screen's colormap as the window is made, before it is mapped.
// Once per application; nothing off the xcb platform.
void watch();

}  // namespace IScreenColormap
