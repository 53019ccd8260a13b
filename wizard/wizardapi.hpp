// KIV_WIZARD_API: marks what the wizard library exports. zorawf10 (and
// kesawf40, the same objects) is compiled with hidden visibility, so that
// only its C entry points, the table the GUI library reaches it through,
// and what its tests drive are seen from outside.
#pragma once

#define KIV_WIZARD_API __attribute__((visibility("default")))
