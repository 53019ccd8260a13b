// idavalcheck.hpp - checks of values a database cannot keep as they are,
// made before a value is bound as an input: a text holding a NUL byte (a
// PostgreSQL text cannot hold one, and its driver cuts the text there), a
// local time the program's zone skips (a zoned column would keep another
// instant), a NaN (SQLite keeps none, and stores NULL instead). Each fails
// naming the column or parameter that holds the value, so that nothing is
// written changed. Any road that binds inputs (columns, calls) may call
// them; they know nothing of statements or drivers.
#pragma once

#include "decimal/runtimeapi.hpp"
#include "ida/itimestmp.hpp"
#include "trellis/istring.hpp"

#include <cstddef>

namespace ida::check {

// Fails (1318) naming `name` when the `length` bytes at `bytes` hold a NUL.
KIV_RUNTIME_API void requireNoNul(const IString& name, const char* bytes, std::size_t length);

// Whether the local time exists in the program's zone (TZ, else the
// system's): false for a time inside the hour (or half hour) that the
// clocks skip when they go forward.
KIV_RUNTIME_API bool localTimeExists(const ITimeStamp& stamp);

// Fails (1319) naming `name` when the local time does not exist in the
// program's zone.
KIV_RUNTIME_API void requireExistingLocalTime(const IString& name, const ITimeStamp& stamp);

// Fails (1320) naming `name` when the number is NaN; `type` is the type
// of the value, as a message shows it ("double").
KIV_RUNTIME_API void requireNotNaN(const IString& name, double number, const char* type);

// Whether `nanoseconds` has no digit past the first `digits` (1 to 9) of a
// second: what requireFractionDigits asks, for a caller that would rather
// not make the name and text of a value that passes.
KIV_RUNTIME_API bool fractionFits(unsigned long nanoseconds, int digits);

// Fails (1325) naming `name` when `nanoseconds` has digits past the first
// `digits` (1 to 9) of a second: the database would round them, and the
// value would read back as another (23:59:59.9999999 as the next day).
// `text` is the value as the message shows it.
KIV_RUNTIME_API void requireFractionDigits(const IString& name, unsigned long nanoseconds, int digits,
                                           const IString& text);

}  // namespace ida::check
