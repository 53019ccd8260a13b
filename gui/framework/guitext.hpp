// guitext.hpp - guiText(id): the GUI's text of that number, read from the
// GUI resource module. The windows' own code names its texts this way; it
// is one inline function rather than a copy in each file so that files
// compiled together in one batch do not define it twice.
#pragma once

#include "framework/schemares.hpp"

namespace kivgui {

inline IString guiText(unsigned long id) { return SchemaRes::instance()->loadString(id); }

}  // namespace kivgui
