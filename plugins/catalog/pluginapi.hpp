// KIV_PLUGIN_API: marks the entry points a catalog plug-in exports. The
// plug-ins are compiled with hidden visibility, so that nothing else of
// them, nor of what they link in, is seen from outside.
#pragma once

#define KIV_PLUGIN_API __attribute__((visibility("default")))
