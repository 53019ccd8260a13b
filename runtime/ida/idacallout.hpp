// idacallout.hpp - what the statement's two roads of a call's outputs
// share: the outputs as bound, and the kind each is read as. Internal to
// the runtime (idastmt.cpp binds and reads them on the driver's road,
// idacall.cpp runs a PostgreSQL call as a query of its own).
#pragma once

#include "ida/idaattr.hpp"
#include "ida/idastmt.hpp"
#include "ida/idavalclass.hpp"

#include <memory>
#include <optional>

// On PostgreSQL a number, decimal, date or time-stamp output is bound as
// text in a buffer of the statement's own: psqlODBC's conversion to the C
// type would wrap a number too wide for it (9223372036854775807 into a
// short as -1), round a decimal through a double, and write today's date
// for infinity. After the call its text is read as the value's kind through
// the checks that column reads use, which take it exactly or refuse it.
struct IDAStatement::OutputText {
  char text[320] = {};
  IDABase::Indicator length = SQL_NULL_DATA;
};

struct IDAStatement::Output {
  IDAAttribute attribute;
  unsigned int number;
  IDABase::ParameterType parameterType;
  std::optional<IDABase::SQLType> sqlType;
  std::shared_ptr<OutputText> text;
  // The cell of the attribute bound (IDAAttribute::heldValue): where it no
  // longer holds `attribute`'s value, the attribute took another since.
  std::shared_ptr<const IDADataPointer> held;
};

namespace ida::callout {

// The kind an input is sent as and an output read as: the runtime's value
// class, or for a class of the program's own the one it derives from.
ida::valueclass::ValueClass outputKind(const IDADataValue& value);
bool isWholeNumber(ida::valueclass::ValueClass kind);

// The type a value of the kind is read as, named in a refusal.
const char* outputTypeName(const IDADataValue& value);

}  // namespace ida::callout
