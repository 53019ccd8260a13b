// wizardtext.hpp - what the wizard's pages share for their texts and boxes:
// text(id), the GUI's text of that number, and the styles of its error and
// notice boxes. Each is defined once here rather than in each page's file,
// so that files compiled together in one batch do not define it twice.
#pragma once

#include "framework/schemares.hpp"
#include "trellis-gui/imsgbox.hpp"

namespace kivwizard {

inline IString text(unsigned long id) { return SchemaRes::instance()->loadString(id); }

inline const IMessageBox::Style errorStyle =
    IMessageBox::okButton | IMessageBox::errorIcon | IMessageBox::moveable;
inline const IMessageBox::Style noticeStyle =
    IMessageBox::okButton | IMessageBox::informationIcon | IMessageBox::moveable;

}  // namespace kivwizard
