// Gives an action its menu text and fly-over text, GUI texts by number.
#pragma once

#include "framework/schemares.hpp"
#include "session/kivaction.hpp"

inline void setActionTexts(KivAction& action, unsigned long text, unsigned long flyOver) {
  action.setText(SchemaRes::instance()->loadString(text));
  action.setFlyOverHelpText(SchemaRes::instance()->loadString(flyOver));
}

inline IString actionText(unsigned long id) { return SchemaRes::instance()->loadString(id); }
