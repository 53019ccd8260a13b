// dataidkey.hpp - whether a class's data identifier holds a key of its
// table.
//
// Update and delete find their row by the data identifier. One that holds
// every column of the table's primary key, or of one of its unique indices,
// reaches exactly one row; one short of every key reaches all rows that
// share the rest. The windows ask before an edit takes a data identifier
// from holding a key to holding none, with the question named here (its
// text is in the core's catalog).
#ifndef CORE_MODEL_DATAIDKEY_HPP
#define CORE_MODEL_DATAIDKEY_HPP

#include <vector>

class ClassInfo;
class attrInfo;

// "The data identifier would then no longer hold a whole key of the table:
// update and delete would reach every row that shares the rest of it. Go
// on anyway?"
inline constexpr unsigned long kDataIdShortOfKeyQuestion = 414;

// Whether the class's data identifier, without the attributes leaving it,
// holds a whole key of its table. A view or a query has no key: false.
bool dataIdHoldsKey(const ClassInfo& cls, const std::vector<const attrInfo*>& leaving = {});

// Whether the attributes leaving the data identifier take it from holding a
// key to holding none.
bool dataIdLosesKey(const ClassInfo& cls, const std::vector<const attrInfo*>& leaving);

#endif
