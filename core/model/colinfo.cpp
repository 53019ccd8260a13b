// colinfo.cpp - one column of a table or view, or one result column of a query.
#include "core/model/colinfo.hpp"

#include <algorithm>

// Observers tell this event from others by this id; addAttribute sends it, and removeAttribute
// sends nothing.
const INotificationId colInfo::mappedId = "colInfo::mappedId";

// The attribute list starts empty; attributes join later through addAttribute.
colInfo::colInfo(const IString& name, const columnType& type, const IString& nulls, long lengthOrPrecision,
                 long scale, const IString& comment, long alternateLength)
    : InfoItem(name), type_(type), lengthOrPrecision_(lengthOrPrecision), scale_(scale), comment_(comment),
      alternateLength_(alternateLength) {
  // The raw answer goes through setNulls rather than the initializer list, so that nulls_ holds
  // just "Y" or "N", whatever spelling the caller passes.
  setNulls(nulls);
}

// The empty answer is not one of the accepted spellings of yes, so a default column starts with
// nulls_ at "N" rather than an empty text.
colInfo::colInfo() { setNulls(""); }

// The base is built from the name alone, so nothing else it holds comes over from the other
// column. The attribute list is copied as pointers: both columns then refer to the same attrInfo
// objects, though adding or removing one later changes just the one list. A field added to the
// class must be added here too, or copies will lack it.
colInfo::colInfo(const colInfo& other)
    : InfoItem(other.getName()), type_(other.type_), nulls_(other.nulls_),
      lengthOrPrecision_(other.lengthOrPrecision_), scale_(other.scale_), comment_(other.comment_),
      alternateLength_(other.alternateLength_), attributes_(other.attributes_) {}

void colInfo::setNulls(const IString& nulls) {
  // One shared text for each answer: every column and parameter keeps one.
  static const IString yes("Y"), no("N");
  // The three spellings are compared exactly, so "y" or "yes" in lower case counts as "N", as does
  // an empty or unknown text.
  nulls_ = (nulls == "Y" || nulls == "Yes" || nulls == "YES") ? yes : no;
}

// The pointer is stored as given, with no test for null or for one already listed, so adding the
// same attribute twice lists it twice. It is handed back so that a caller can create and add an
// attribute in one expression.
attrInfo* colInfo::addAttribute(attrInfo* attribute) {
  attributes_.push_back(attribute);
  // Sent after the attribute is in the list, so that an observer that looks at the column finds it
  // there. The event carries the new attribute as its data.
  notifyObservers(INotificationEvent(mappedId, *this, IEventData(attribute)));
  return attribute;
}

// Looks for the same object, not an equal one, and takes out the first match; an attribute listed
// twice stays listed once. The object itself is not deleted, so the caller still has to see to its
// lifetime. False means that it was not listed and nothing changed.
bool colInfo::removeAttribute(attrInfo* attribute) {
  auto it = std::find(attributes_.begin(), attributes_.end(), attribute);
  if (it == attributes_.end()) return false;
  attributes_.erase(it);
  return true;
}
