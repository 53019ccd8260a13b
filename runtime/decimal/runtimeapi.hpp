// KIV_RUNTIME_API: marks what the runtime library exports. zoracl10 is
// compiled with hidden visibility, so that programs (generated classes
// above all) see the classes and functions that its public headers declare,
// and the rest of the system what it uses, but none of the runtime's
// internals. The header sits with the packed decimal, the lowest folder
// compiled into the library, so that every folder of it can include it.
#pragma once

#define KIV_RUNTIME_API __attribute__((visibility("default")))
