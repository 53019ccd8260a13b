// KIV_GUI_API: marks what the GUI library exports. zoraui10 is compiled
// with hidden visibility, so that only the classes and functions that the
// wizard, the IDE bridges, the launcher and the tests use are seen from
// outside, with the C entry points that hosts look up by name.
#pragma once

#define KIV_GUI_API __attribute__((visibility("default")))
