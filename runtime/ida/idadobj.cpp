// idadobj.cpp - data objects: the attribute list, the modified flag, the
// column buffers of result rows and the texts of insert and update
// statements.
#include "ida/idadobj.hpp"

#include "ida/idaattrt.hpp"
#include "ida/idaexcpt.hpp"
#include "ida/idamsg.hpp"
#include "ida/idaperthread.hpp"
#include "ida/idavaltm.hpp"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

const INotificationId IDADataObject::modifiedId = "IDADataObject::modified";
const INotificationId IDADataObject::attributeListChangedId = "IDADataObject::attributeListChanged";

IDAAttributeCursor::IDAAttributeCursor(const IDADataObject& object)
    : ISequence<IDAAttribute>::Cursor(object.attributes()) {}

IDAAttributeCursor::IDAAttributeCursor(const ISequence<IDAAttribute>& attributes)
    : ISequence<IDAAttribute>::Cursor(attributes) {}

namespace {

// The room every data object has unless told otherwise.
constexpr unsigned long defaultRoom = 100;

// Each thread keeps the room of the last data object it saw go, for the
// next one it fills: a generated class's add makes and drops a data object
// for every row, and a room for 100 attributes is a block large enough
// that taking it from the heap and giving it back costs more than the
// attributes put into it. Only empty rooms of exactly the default size are
// kept.
struct SpareRoom {
  std::vector<IDAAttribute> room;
};

// Hands an emptied default room to the thread's spare, if it has none.
void keepRoom(std::vector<IDAAttribute>& list) {
  if (list.capacity() != defaultRoom) return;
  list.clear();
  SpareRoom* spare = IDAPerThread<SpareRoom>::get();
  if (spare != nullptr && spare->room.capacity() == 0) spare->room.swap(list);
}

// Gives a list with no room the default room, the spare one if the thread
// has it.
void takeRoom(std::vector<IDAAttribute>& list) {
  if (list.capacity() != 0) return;
  SpareRoom* spare = IDAPerThread<SpareRoom>::find();
  if (spare != nullptr && spare->room.capacity() != 0) list.swap(spare->room);
  else list.reserve(defaultRoom);
}

}  // namespace

IDADataObject::IDADataObject() : attributes_(0) { enableNotification(); }

IDADataObject::IDADataObject(const IDADataObject& other)
    : IStandardNotifier(), attributes_(std::max(defaultRoom, other.numberOfAttributes())),
      modified_(other.modified_) {
  for (const IDAAttribute& a : other.attributes_) attributes_.addAsLast(a);
  adoptAll();
  enableNotification();
}

// The attributes go first, then the room is offered to the thread's spare.
IDADataObject::~IDADataObject() { keepRoom(attributes_.asVector()); }

IDADataObject& IDADataObject::operator=(const IDADataObject& other) {
  if (this != &other) {
    // Build the copy aside and move it in whole: assigning attribute by
    // attribute would run IDAAttribute's assignment, which notifies.
    ISequence<IDAAttribute> copy(std::max(defaultRoom, other.numberOfAttributes()));
    for (const IDAAttribute& a : other.attributes_) copy.addAsLast(a);
    attributes_ = std::move(copy);
    adoptAll();
    modified_ = other.modified_;
  }
  return *this;
}

void IDADataObject::adoptAll() {
  for (IDAAttribute& a : attributes_) a.setOwner(this);
}

IDAAttribute& IDADataObject::attributeAt(unsigned long position) const {
  // Read for every column of every row fetched and read: a position in
  // range is taken straight from the list, the sequence's own check (and
  // its exception) only for one that is not.
  std::vector<IDAAttribute>& all = attributes_.asVector();
  if (position - 1 < all.size()) return all[position - 1];
  return attributes_.elementAtPosition(position);
}

IDAAttribute& IDADataObject::attributeNamed(const char* name) const {
  for (IDAAttribute& a : attributes_)
    if (a.isName(name)) return a;
  throw IDAException(IDA_MSG_NO_SUCH_ATTRIBUTE, IException::unrecoverable, 0, nullptr);
}

void IDADataObject::makeRoomFor(unsigned long count) {
  if (attributes_.asVector().capacity() == 0) attributes_.asVector().reserve(count);
}

IDAAttribute& IDADataObject::append(const IDAAttribute& attribute) {
  takeRoom(attributes_.asVector());
  IDAAttribute& added = attributes_.addAsLast(attribute);
  added.setOwner(this);
  return added;
}

IDAAttribute& IDADataObject::addAttribute(const IDAAttribute& attribute) {
  IDAAttribute& added = append(attribute);
  notifyObservers(attributeListChangedId);
  return added;
}

IDAAttribute& IDADataObject::addAttribute(IDAAttribute&& attribute) {
  takeRoom(attributes_.asVector());
  IDAAttribute& added = attributes_.asVector().emplace_back(std::move(attribute), this);
  notifyObservers(attributeListChangedId);
  return added;
}

IDAAttribute& IDADataObject::addAttribute(const IDADescriptionPointer& description, const IDADataPointer& value) {
  // Made in place: an attribute is a notifier, and a temporary one to copy
  // from would cost a second construction for every cell of a fetched row.
  takeRoom(attributes_.asVector());
  IDAAttribute& added = attributes_.asVector().emplace_back(description, value);
  added.setOwner(this);
  return added;
}

namespace {

// A new value suited to the description's SQL type, its texts filled with
// NULs or left unfilled.
IDADataPointer columnBuffer(const IDAAttributeDescription& description, bool filled) {
  const long precision = description.precision();
  // Character, binary and graphic buffers take the column's precision in
  // bytes, at most maxColumnBufferSize: drivers report 2 GB for long
  // columns, or -1 (psqlODBC for bytea and text), which takes the most too.
  auto textBuffer = [precision, filled](short cType) {
    const long bytes = precision <= 0 ? IDADataObject::maxColumnBufferSize
                                      : std::min(precision, IDADataObject::maxColumnBufferSize);
    return filled ? makeTextBuffer(static_cast<std::size_t>(bytes), cType)
                  : makeUnfilledTextBuffer(static_cast<std::size_t>(bytes), cType);
  };
  IDADataPointer value;
  switch (description.sqlType().asStorage()) {
    case IDABase::KIV_CHAR:
    case IDABase::KIV_VARCHAR:
    case IDABase::KIV_LONGVARCHAR:
      value = textBuffer(IDABase::KIV_C_CHAR);
      break;
    case IDABase::KIV_BINARY:
    case IDABase::KIV_VARBINARY:
    case IDABase::KIV_LONGVARBINARY:
      value = textBuffer(IDABase::KIV_C_BINARY);
      break;
    case IDABase::KIV_GRAPHIC:
    case IDABase::KIV_VARGRAPHIC:
    case IDABase::KIV_LONGVARGRAPHIC:
      value = textBuffer(IDABase::KIV_C_DBCHAR);
      break;
    case IDABase::KIV_NUMERIC:
    case IDABase::KIV_DECIMAL:
    case IDABase::KIV_BIGINT: {
      // A decimal's text takes a sign and a point beside its digits; the
      // driver writes one whose digits all follow the point (NUMERIC(p,p),
      // or a scale above the precision, as NUMERIC(3,5)) with a zero before
      // the point as well ("-0.00123"), the scale's digits after it.
      const long scale = description.scale();
      const bool onlyFraction = precision > 0 && scale >= precision;
      // The buffer starts as a zero of no scale, "0", which takes no room
      // of its own beside the precision's.
      value = makeDataPointer(IBinaryCodedDecimal(1, 0), onlyFraction ? scale + 1 : precision);
      break;
    }
    case IDABase::KIV_INTEGER:
      value = makeDataPointer(0L);
      break;
    case IDABase::KIV_SMALLINT:
      value = makeDataPointer(static_cast<short>(0));
      break;
    case IDABase::KIV_REAL:
      value = makeDataPointer(0.0f);
      break;
    // FLOAT is a double unless it was declared with 24 bits or fewer, and
    // drivers report its size in digits or in bits (psqlODBC: DOUBLE
    // PRECISION as FLOAT of 17 digits), so it is fetched as a double, which
    // holds a narrower one exactly too.
    case IDABase::KIV_FLOAT:
    case IDABase::KIV_DOUBLE:
      value = makeDataPointer(0.0);
      break;
    case IDABase::KIV_DATE:
      value = makeDataPointer(IDate::today());
      break;
    case IDABase::KIV_TIME:
      value = makeDataPointer(ITime::now());
      break;
    case IDABase::KIV_TIMESTAMP:
      value = makeDataPointer(ITimeStamp(0.0));
      break;
    case IDABase::KIV_BIT:
      value = makeDataPointer(static_cast<unsigned char>(0), static_cast<short>(IDABase::KIV_C_BIT));
      break;
    case IDABase::KIV_TINYINT:
      value = makeDataPointer(static_cast<char>(0), static_cast<short>(IDABase::KIV_C_TINYINT));
      break;
    default: {
      const IString code(static_cast<int>(description.sqlType().asStorage()));
      throwLocated(IDAException(IDAMessage(IDA_MSG_NO_VALUE_KIND, code), IDA_MSG_NO_VALUE_KIND,
                                IException::unrecoverable, 0, nullptr));
    }
  }
  return value;
}

}  // namespace

IDAAttribute& IDADataObject::addColumnBuffer(const IDADescriptionPointer& description) {
  return addAttribute(description, columnBuffer(*description, true));
}

IDAAttribute& IDADataObject::addFetchBuffer(const IDADescriptionPointer& description) {
  return addAttribute(description, columnBuffer(*description, false));
}

void IDADataObject::addAttributes(const IDAAttributeDescriptions* descriptions) {
  for (const IDADescriptionPointer& description : *descriptions) addColumnBuffer(description).setNull(true);
  setModified(false);
  notifyObservers(attributeListChangedId);
}

namespace {

// Builds the typed attribute and hands it to the list, which takes its value.
template <class Typed, class... Args>
IDAAttribute& addTyped(IDADataObject& object, Args&&... args) {
  Typed attribute(std::forward<Args>(args)...);
  return object.addAttribute(std::move(attribute));
}

}  // namespace

IDAAttribute& IDADataObject::addINTEGER(const char* name, long value, IDABase::ParameterType type) {
  return addTyped<IDAIntegerAttribute>(*this, name, value, IDABase::KIV_NULLABLE, 0u, type);
}
IDAAttribute& IDADataObject::addSMALLINT(const char* name, short value, IDABase::ParameterType type) {
  return addTyped<IDASmallIntAttribute>(*this, name, value, IDABase::KIV_NULLABLE, 0u, type);
}
IDAAttribute& IDADataObject::addFLOAT(const char* name, float value, IDABase::ParameterType type) {
  return addTyped<IDAFloatAttribute>(*this, name, value, IDABase::KIV_NULLABLE, 0u, type);
}
IDAAttribute& IDADataObject::addREAL(const char* name, float value, IDABase::ParameterType type) {
  return addTyped<IDARealAttribute>(*this, name, value, IDABase::KIV_NULLABLE, 0u, type);
}
IDAAttribute& IDADataObject::addDOUBLE(const char* name, double value, IDABase::ParameterType type) {
  return addTyped<IDADoubleAttribute>(*this, name, value, IDABase::KIV_NULLABLE, 0u, type);
}
IDAAttribute& IDADataObject::addCHAR(const char* name, const IString& value, IDABase::ParameterType type) {
  return addTyped<IDACharAttribute>(*this, name, value, IDABase::KIV_NULLABLE, 0u, type);
}
IDAAttribute& IDADataObject::addVARCHAR(const char* name, const IString& value, IDABase::ParameterType type) {
  return addTyped<IDAVarCharAttribute>(*this, name, value, IDABase::KIV_NULLABLE, 0u, type);
}
IDAAttribute& IDADataObject::addLONGVARCHAR(const char* name, const IString& value, IDABase::ParameterType type) {
  return addTyped<IDALongVarCharAttribute>(*this, name, value, IDABase::KIV_NULLABLE, 0u, type);
}
IDAAttribute& IDADataObject::addDECIMAL(const char* name, const IBinaryCodedDecimal& value, long precision,
                                        short scale, IDABase::ParameterType type) {
  return addTyped<IDADecimalAttribute>(*this, name, value, precision, scale, IDABase::KIV_NULLABLE, 0u, type);
}
IDAAttribute& IDADataObject::addNUMERIC(const char* name, const IBinaryCodedDecimal& value, long precision,
                                        short scale, IDABase::ParameterType type) {
  return addTyped<IDANumericAttribute>(*this, name, value, precision, scale, IDABase::KIV_NULLABLE, 0u, type);
}
IDAAttribute& IDADataObject::addDATE(const char* name, const IDate& value, IDABase::ParameterType type) {
  return addTyped<IDADateAttribute>(*this, name, value, IDABase::KIV_NULLABLE, 0u, type);
}
IDAAttribute& IDADataObject::addTIME(const char* name, const ITime& value, IDABase::ParameterType type) {
  return addTyped<IDATimeAttribute>(*this, name, value, IDABase::KIV_NULLABLE, 0u, type);
}
IDAAttribute& IDADataObject::addTIMESTAMP(const char* name, const ITimeStamp& value, IDABase::ParameterType type) {
  return addTyped<IDATimeStampAttribute>(*this, name, value, IDABase::KIV_NULLABLE, 0u, type);
}

void IDADataObject::removeAttribute(const char* name) {
  IPosition position = 1;
  for (const IDAAttribute& a : attributes_) {
    if (a.isName(name)) {
      attributes_.removeAtPosition(position);
      notifyObservers(attributeListChangedId);
      return;
    }
    ++position;
  }
  throw IDAException(IDA_MSG_NO_SUCH_ATTRIBUTE, IException::unrecoverable, 0, nullptr);
}

void IDADataObject::removeAttribute(unsigned long position) {
  attributes_.removeAtPosition(position);
  notifyObservers(attributeListChangedId);
}

void IDADataObject::removeAllAttributes() {
  attributes_.removeAll();
  notifyObservers(attributeListChangedId);
}

IDADataObject& IDADataObject::setModified(int modified) {
  const IBoolean flag = modified != 0;
  if (flag == modified_) return *this;
  modified_ = flag;
  // Each attribute cleared asks checkModified, which sets the flag again
  // while later attributes are still modified; the last one clears it.
  if (!flag) resetModified();
  notifyObservers(modifiedId);
  return *this;
}

void IDADataObject::resetModified() {
  for (IDAAttribute& a : attributes_) a.setModified(false);
}

void IDADataObject::checkModified() {
  const bool any = std::any_of(attributes_.begin(), attributes_.end(),
                               [](const IDAAttribute& a) { return a.isModified(); });
  setModified(any);
}

IString IDADataObject::asString() const { return asString(" "); }
IString IDADataObject::asString(const char* separator) const { return objectAsString(separator); }

IString IDADataObject::objectAsString(const char* separator) const {
  IString text;
  for (const IDAAttribute& a : attributes_) {
    if (!text.isEmpty() && separator) text += separator;
    text += a.asString();
  }
  return text;
}

namespace {

// The attribute's name as a statement names its column.
void appendColumnName(IString& text, const IDAAttribute& attribute, char quote) {
  if (quote == 0 || !attribute.description()->hasDescribedName()) {
    text += attribute.name();
    return;
  }
  std::string quoted(1, quote);
  for (char c : attribute.name().view()) {
    quoted += c;
    if (c == quote) quoted += c;
  }
  quoted += quote;
  text += IString(std::move(quoted));
}

}  // namespace

IString IDADataObject::updateString(char quote) const {
  IString text;
  if (!modified_) return text;
  for (const IDAAttribute& a : attributes_) {
    if (!a.isModified()) continue;
    if (!text.isEmpty()) text += ", ";
    appendColumnName(text, a, quote);
    text += "= ?";
  }
  return text;
}

IString IDADataObject::insertString(char quote) const {
  IString columns, markers;
  for (const IDAAttribute& a : attributes_) {
    if (!columns.isEmpty()) {
      columns += ", ";
      markers += ",";
    }
    appendColumnName(columns, a, quote);
    markers += "?";
  }
  return " ( " + columns + " ) values ( " + markers + " )";
}
