// cursorcount.hpp - reading a number of cursors that the user typed.
//
// A cursor count is typed as unsigned decimal digits. Leading white space
// is skipped and a text that starts with no digit reads as 0; reading stops
// at the first character that is not a digit. A sign, or a value beyond
// what a count can hold, is refused with the core's message 540 (an
// IException), so a typed "-1" is never stored as minus one cursor and a
// huge number never wraps.
#pragma once

#include "framework/guiapi.hpp"
#include "trellis/istring.hpp"

KIV_GUI_API long cursorCountFromText(const IString& text);
