// paramrules.hpp - the rules of the parameter editors, over the model
// objects alone.
//
// The parameter lists, rows and field views of the method editors decide a
// good deal without looking at a window: which SQL name a new parameter
// gets, what a row shows, which types and sizes a parameter may take, which
// directions and mapping styles are offered, which attributes suit an SQL
// type, and which parameters a query or a stored-procedure call gets when
// its statement or procedure changes. Those decisions live here, so that
// the widgets only show them and the rules can be checked on the real
// model objects without a display. Texts of the GUI resource module are
// named by number; a caller that shows them passes a lookup.
#pragma once

#include "core/model/ooparaminfo.hpp"
#include "core/model/sqlparaminfo.hpp"
#include "framework/guiapi.hpp"
#include "resources/guiids.hpp"
#include "trellis/isequence.hpp"
#include "trellis/istring.hpp"

#include <array>
#include <functional>
#include <vector>

class ClassInfo;
class DbInfo;
class MethodObject;
class PreDefinedQuery;
class StoredProcedureCall;
class StoredProcedureInfo;

// GUI text and icon numbers of the parameter editors; those the catalog
// names stand for its names.
namespace ParamText {
enum : unsigned long {
  groupParameters = kTextParameters,
  sqlNameLabel = kTextSqlName,
  sqlTypeLabel = 7911,
  directionLabel = kTextDirection,
  ooNameLabel = 7913,
  ooTypeLabel = 7914,
  styleGroup = 7915,
  dirInput = 7916,  // 7916 to 7920: directions 1 to 5
  styleArgument = 7923,
  styleAttribute = 7924,
  styleReturnValue = 7925,
  styleNotMappedChoice = 7929,
  headingDirection = 7935,
  headingName = 7936,
  headingSqlType = 7937,
  headingType = 7938,
  headingStyle = 7939,
  notMapped = 7940,
  duplicateSqlName = 7943,
  resultColumnsNotMapped = 7944,
  headingSqlName = 7970,
  scaleLabel = 7433,
  precisionLabel = 7434,
  lengthLabel = 7436,
  iconValid = 5005,
  iconNotMapped = 5006,
  iconInvalid = 5009
};
}  // namespace ParamText

namespace KIV_GUI_API ParamRules {

using TextLookup = std::function<IString(unsigned long)>;

// --- names

// The base ("PARM" when empty) or the base followed by 1, 2, ...: the first
// that the predicate accepts.
IString uniqueSqlName(const IString& base, const std::function<bool(const IString&)>& isUnique);

// --- directions

// The GUI text number of a direction; another code fails an assertion.
unsigned long directionTextId(int direction);
// The direction whose text equals the given one exactly; a text of no
// direction fails an assertion.
OODirection directionFromText(const IString& text, const TextLookup& lookup);

// --- row texts

// "[p]", "[p,s]" or nothing when both are 0.
IString appendPrecisionScale(long first, long scale);
// The type name with its length, or precision and scale, where the type
// takes them: CHAR[10], DECIMAL[7,2].
IString sqlTypeText(const SqlParamInfo& param);
// The style column: 7923, 7924, 7925, and 7940 for anything else.
unsigned long styleTextId(int style);
// The object-side name a row shows: the not-mapped or return-value text for
// those styles, else the parameter's name.
IString ooNameText(const OOParamInfo& param, const TextLookup& lookup);
// The object-side type a row shows: nothing for an unmapped parameter.
IString ooTypeText(const OOParamInfo& param);
// Invalid, not mapped (while valid) or valid.
unsigned long rowIcon(const OOParamInfo& param);
// A row without an object side: valid while the SQL type is supported.
unsigned long sqlOnlyRowIcon(const SqlParamInfo& param);

// --- the SQL side

enum class SizeProperty { precision, length, scale };

// Whether a size field may be edited for the parameter's current type: the
// type must take it, and a restricted parameter (one whose type came from
// the database) only when its original type is unknown.
bool sizePropertyEnabled(SizeProperty property, const SqlParamInfo& param, bool restricted);
// The type names offered for the parameter: its own alone when restricted
// with a known type, else the database's table, followed by its own name
// when restricted, unknown and unsupported.
void sqlTypeChoices(const SqlParamInfo& param, const DbInfo* db, bool restricted, ISequence<IString>& choices);
// The directions offered for a parameter of a stored procedure: the return
// value only while the procedure has none, or to the parameter that is it.
std::vector<OODirection> directionChoices(const ModifiedSqlParamInfo& param, const StoredProcedureInfo* procedure);

// --- the object side

struct StyleButton {
  bool enabled = false;
  bool selected = false;
};
// Radio buttons of the mapping styles 1 to 4, in code order.
using StyleButtons = std::array<StyleButton, 4>;

// The buttons a direction leaves enabled; a direction outside 1 to 5 fails
// an assertion.
std::array<bool, 4> styleButtonsForDirection(int direction, bool managerCall);
// The style a parameter must move to when its direction changes, or its
// present style when it may keep it.
MappingStyle styleForDirection(int direction, MappingStyle style, bool managerCall);
// A method holds one return value: when another parameter already is it,
// this one's return-value button is turned off, unless this parameter (or
// the one its working copy edits) is the return value itself.
void applyReturnValueRule(StyleButtons& buttons, bool methodHasReturnValue, MappingStyle ownStyle,
                          const OOParamInfo* edited);
// The whole state of the four buttons for a working parameter.
StyleButtons styleButtons(const ModifiedOOParamInfo& param, const MethodObject* method, bool managerCall);

// The attributes of the class whose type and host-buffer type equal one of
// the mappings the class's type table allows for the SQL type, in the
// class's order.
void matchingAttributes(const ClassInfo& cls, const SqlParamInfo& sql, ISequence<IString>& names);
// The types offered for a parameter of the argument or return-value style:
// the type table's list for the SQL type, then the parameter's own type when
// the list lacks it. Other styles offer none.
void ooTypeChoices(const OOParamInfo& param, const ClassInfo& cls, const SqlParamInfo& sql,
                   ISequence<IString>& choices);

// --- rebuilding a method's parameters

// After a query's statement was validated: deletes the query's parameters,
// appends the validated SQL parameters to its statement (leaving out, for a
// class mapped to a value object, the first ones, which belong to the value
// object's own statement) and gives every parameter of the statement an
// input argument named after it. Returns the query's parameters as it lists them. The
// statement takes the appended entries; the left-out ones stay the
// caller's.
std::vector<OOParamInfo*> rebuildQueryParameters(PreDefinedQuery& query, const SqlParamInfoPtrSeq& validated);
// The parameters a stored-procedure call shows: its own when it has any,
// else new ones made from the procedure's parameters ("parm", "parm1", ...;
// the return value as return value, result columns as the class's
// attributes of their names or unmapped, the others as arguments) and added
// to the call. None without a procedure.
std::vector<OOParamInfo*> callParameters(StoredProcedureCall& call, StoredProcedureInfo* procedure);

}  // namespace ParamRules
