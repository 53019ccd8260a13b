// sqlparaminfo.cpp - SQL parameters and their working copies.
#include "core/model/sqlparaminfo.hpp"

#include "core/model/colinfo.hpp"
#include "core/model/dbinfo.hpp"
#include "trellis/itrace.hpp"

// Holds an SQL parameter's values, tells observers when they change, and lets an editor's copy
// collect changes until they are committed. The base setters store a value, and those with a
// notification id send it; the working copy's setters call them and then flag the property.
// commitChanges replays the flagged values on the edited parameter, with observation of it
// suspended meanwhile. At other times the copy follows that parameter through
// dispatchNotificationEvent and drops its pointer when the parameter is destroyed. Length and
// precision share size_, so the type decides which of them can be read or set.
const INotificationId SqlParamInfo::TypeChangedId = "SqlParamInfo::TypeChangedId";
const INotificationId SqlParamInfo::LengthChangedId = "SqlParamInfo::LengthChangedId";
const INotificationId SqlParamInfo::PrecisionChangedId = "SqlParamInfo::PrecisionChangedId";
const INotificationId SqlParamInfo::ScaleChangedId = "SqlParamInfo::ScaleChangedId";
const INotificationId SqlParamInfo::NullChangedId = "SqlParamInfo::NullChangedId";
const INotificationId SqlParamInfo::DirectionChangedId = "SqlParamInfo::DirectionChangedId";

namespace {

// One shared text for each answer: every column and parameter keeps one.
const IString& nullableText(const IString& nullable) {
  static const IString yes("Y"), no("N");
  // An empty text falls through to "N", so a source that says nothing about nulls gives a
  // parameter that does not accept them.
  return (nullable == "Y" || nullable == "Yes" || nullable == "YES") ? yes : no;
}

}  // namespace

// Nothing can observe a parameter under construction, so the nullable
// text is set without telling anyone.
SqlParamInfo::SqlParamInfo(const IString& name, const columnType& type, long size, long scale,
                           const IString& nullable, const IString& comment, OODirection direction)
    : InfoItem(name), type_(type), size_(size), scale_(scale), nullable_(nullableText(nullable)), comment_(comment),
      direction_(direction), originalTypeUnknown_(!type.isSupported()) {}

// db must not be null: its database type is read at once to look up typeName. The pointer is not
// kept.
SqlParamInfo::SqlParamInfo(const IString& name, const IString& typeName, DbInfo* db, OODirection direction,
                           long size, long scale, const IString& nullable, const IString& comment)
    : SqlParamInfo(name, columnType(typeName, db->getDbType(), false), size, scale, nullable, comment,
                   direction) {}

SqlParamInfo::SqlParamInfo(SqlParamInfo* source) : SqlParamInfo(*source) {}

// The base is built from the name instead of being copied, which is what leaves the source's
// observers behind.
SqlParamInfo::SqlParamInfo(const SqlParamInfo& other)
    : InfoItem(other.getName()), type_(other.type_), size_(other.size_), scale_(other.scale_),
      nullable_(other.nullable_), comment_(other.comment_), direction_(other.direction_),
      originalTypeUnknown_(other.originalTypeUnknown_), serverType_(other.serverType_) {}

// The column's single size goes straight into size_, and its nulls text is reduced to "Y" or "N"
// on the way. The server type stays unknown until setServerType is called.
SqlParamInfo::SqlParamInfo(const colInfo& column)
    : SqlParamInfo(column.getName(), column.getColumnType(), column.getLengthOrPrecision(), column.getScale(),
                   column.getNulls(), IString(), dirResultColumn) {}

SqlParamInfo::~SqlParamInfo() = default;

// The stored size and scale are compared even where the type does not read them, so two INTEGER
// parameters stored with sizes 0 and 4 differ. An unknown server type matches any other, so
// equality does not carry over: two parameters with different known server types can both equal a
// third that has none.
bool SqlParamInfo::operator==(const SqlParamInfo& other) const {
  return getName() == other.getName() && type_.getSqlEnum() == other.type_.getSqlEnum() &&
         type_.getUserDefinedType() == other.type_.getUserDefinedType() && size_ == other.size_ &&
         scale_ == other.scale_ && nullable_ == other.nullable_ &&
         (!serverType_.isKnown() || !other.serverType_.isKnown() || serverType_ == other.serverType_);
}

// A CHAR stored with size 10 has length 10 and precision 0; a DECIMAL stored with size 8 has
// length 0 and precision 8.
long SqlParamInfo::getLength() const { return type_.hasLength() ? size_ : 0; }
long SqlParamInfo::getPrecision() const { return type_.hasPrecisionOrScale() ? size_ : 0; }
// PostgreSQL's money keeps two places and rounds the rest, though the
// drivers describe it as a floating type without places: a parameter the
// catalog names money, or one made from a money column (a FLOAT column
// with places), keeps them, so that the classes refuse a finer amount
// rather than let the server round it. Other types without places have
// none.
long SqlParamInfo::getScale() const {
  // The order of the tests matters: a type with its own scale uses the stored one, and the name
  // money is tried before FLOAT. A FLOAT stored with scale 4 but named money therefore reads 2,
  // not 4.
  if (type_.hasPrecisionOrScale()) return scale_;
  if (type_.getUserDefinedType() == "money") return 2;
  return type_.getSqlEnum().getName() == "FLOAT" && scale_ > 0 ? scale_ : 0;
}

// Both questions are put to the old type before it is replaced, and the new type is in place
// before the first notification, so observers read the new values. Going from CHAR to DECIMAL
// sends the type, length, precision and scale ids in that order; going from CHAR to VARCHAR sends
// just the type id.
void SqlParamInfo::setColumnType(const columnType& type) {
  bool hadLength = type_.hasLength();
  bool hadPrecision = type_.hasPrecisionOrScale();
  type_ = type;
  notifyObservers(TypeChangedId);
  // The size now reads differently: fields that show it must refresh.
  if (hadLength != type_.hasLength()) notifyObservers(LengthChangedId);
  if (hadPrecision != type_.hasPrecisionOrScale()) {
    notifyObservers(PrecisionChangedId);
    notifyObservers(ScaleChangedId);
  }
}

// Writes the same size_ as setLength. Without the type check, a precision set on a CHAR would
// overwrite its length.
void SqlParamInfo::setPrecision(long precision) {
  if (!type_.hasPrecisionOrScale()) return;
  size_ = precision;
  notifyObservers(PrecisionChangedId);
}

void SqlParamInfo::setLength(long length) {
  if (!type_.hasLength()) return;
  size_ = length;
  notifyObservers(LengthChangedId);
}

void SqlParamInfo::setScale(long scale) {
  if (!type_.hasPrecisionOrScale()) return;
  scale_ = scale;
  notifyObservers(ScaleChangedId);
}

void SqlParamInfo::setNullable(const IString& nullable) {
  nullable_ = nullableText(nullable);
  notifyObservers(NullChangedId);
}

void SqlParamInfo::setComment(const IString& comment) { comment_ = comment; }

void SqlParamInfo::setDirection(OODirection direction) {
  direction_ = direction;
  notifyObservers(DirectionChangedId);
}

void SqlParamInfo::setOriginalTypeUnknown(bool unknown) { originalTypeUnknown_ = unknown; }

void SqlParamInfo::commitChanges() {}

// ------------------------------------------------------ ModifiedSqlParamInfo

ModifiedSqlParamInfo::ModifiedSqlParamInfo(SqlParamInfo* edited)
    : SqlParamInfo(edited->getName(), edited->getColumnType(),
                   edited->getColumnType().hasLength() ? edited->getLength() : edited->getPrecision(),
                   edited->getScale(), edited->getNullable(), edited->getComment(), edited->getDirection()),
      edited_(edited) {
  // The base constructor worked this flag out from the type, but the edited parameter's flag can
  // have been set separately, so it is taken over as it stands.
  SqlParamInfo::setOriginalTypeUnknown(edited->isOriginalTypeUnknown());
  setServerType(edited->getServerType());
  handleNotificationsFor(*edited_);
}

ModifiedSqlParamInfo::ModifiedSqlParamInfo()
    : SqlParamInfo("tmpname", columnType("CHAR", dbODBC, false), 0, 0, "N", IString(), dirInput) {
  // A new parameter's name is whatever the editor enters, starting empty;
  // counting the empty name as changed makes the first commit write it.
  setName(IString());
}

// edited_ is already null if the edited parameter was destroyed first, so a dead object is not
// touched here.
ModifiedSqlParamInfo::~ModifiedSqlParamInfo() {
  if (edited_) stopHandlingNotificationsFor(*edited_);
}

bool ModifiedSqlParamInfo::hasChanges() const {
  return nameChanged_ || typeChanged_ || lengthChanged_ || precisionChanged_ || scaleChanged_ ||
         nullableChanged_ || commentChanged_ || directionChanged_;
}

void ModifiedSqlParamInfo::setName(const IString& name) {
  SqlParamInfo::setName(name);
  nameChanged_ = true;
}

// The old type's answers are taken before the base call replaces it. For a CHAR turned into
// DECIMAL, the type, length, precision and scale flags are all raised, even if no number is
// entered afterwards.
void ModifiedSqlParamInfo::setColumnType(const columnType& type) {
  bool hadLength = getColumnType().hasLength();
  bool hadPrecision = getColumnType().hasPrecisionOrScale();
  SqlParamInfo::setColumnType(type);
  typeChanged_ = true;
  // The edited parameter ignores numbers its old type does not take, so
  // numbers whose reading changed with the type are written back too.
  if (hadLength != getColumnType().hasLength()) lengthChanged_ = true;
  if (hadPrecision != getColumnType().hasPrecisionOrScale()) precisionChanged_ = scaleChanged_ = true;
}

// The flag is raised even when the base setter ignored the number because the type takes no
// precision.
void ModifiedSqlParamInfo::setPrecision(long precision) {
  SqlParamInfo::setPrecision(precision);
  precisionChanged_ = true;
}

void ModifiedSqlParamInfo::setLength(long length) {
  SqlParamInfo::setLength(length);
  lengthChanged_ = true;
}

void ModifiedSqlParamInfo::setScale(long scale) {
  SqlParamInfo::setScale(scale);
  scaleChanged_ = true;
}

void ModifiedSqlParamInfo::setNullable(const IString& nullable) {
  SqlParamInfo::setNullable(nullable);
  nullableChanged_ = true;
}

void ModifiedSqlParamInfo::setComment(const IString& comment) {
  SqlParamInfo::setComment(comment);
  commentChanged_ = true;
}

void ModifiedSqlParamInfo::setDirection(OODirection direction) {
  SqlParamInfo::setDirection(direction);
  directionChanged_ = true;
}

// The type must go first, because the edited parameter's number setters test its current type. For
// a CHAR turned into DECIMAL with precision 8 and scale 2, the type is written, the length 0 is
// ignored by the new type, and then 8 and 2 are accepted.
void ModifiedSqlParamInfo::commitChanges() {
  if (edited_ == nullptr) {
    ITrace::write("no object is being modified");
    return;
  }
  // The edited parameter's notifications during the write-back must not
  // come back here as changes of the working copy.
  stopHandlingNotificationsFor(*edited_);
  // The flag is cleared after the setter returns, so a setter that throws leaves its property
  // marked as changed.
  auto write = [](bool& flag, auto&& setter) {
    if (!flag) return;
    setter();
    flag = false;
  };
  write(nameChanged_, [&] { edited_->setName(getName()); });
  write(typeChanged_, [&] { edited_->setColumnType(getColumnType()); });
  write(lengthChanged_, [&] { edited_->setLength(getLength()); });
  write(precisionChanged_, [&] { edited_->setPrecision(getPrecision()); });
  write(scaleChanged_, [&] { edited_->setScale(getScale()); });
  write(nullableChanged_, [&] { edited_->setNullable(getNullable()); });
  write(commentChanged_, [&] { edited_->setComment(getComment()); });
  write(directionChanged_, [&] { edited_->setDirection(getDirection()); });
  handleNotificationsFor(*edited_);
}

// With null, the copy keeps its values and flags, and commitChanges does nothing but trace until
// another parameter is set.
void ModifiedSqlParamInfo::setObjectToModify(SqlParamInfo* edited) {
  if (edited_) stopHandlingNotificationsFor(*edited_);
  edited_ = edited;
  if (edited_ == nullptr) return;
  handleNotificationsFor(*edited_);
  SqlParamInfo::setOriginalTypeUnknown(edited_->isOriginalTypeUnknown());
  setServerType(edited_->getServerType());
  // The base setters are called by name so that loading raises no change flags, though the copy's
  // own observers are still notified. The type precedes the numbers here too: for a CHAR of length
  // 10, the length is stored and the following precision 0 is ignored instead of wiping it out.
  SqlParamInfo::setName(edited_->getName());
  SqlParamInfo::setColumnType(edited_->getColumnType());
  SqlParamInfo::setLength(edited_->getLength());
  SqlParamInfo::setPrecision(edited_->getPrecision());
  SqlParamInfo::setScale(edited_->getScale());
  SqlParamInfo::setNullable(edited_->getNullable());
  SqlParamInfo::setComment(edited_->getComment());
  SqlParamInfo::setDirection(edited_->getDirection());
  nameChanged_ = typeChanged_ = lengthChanged_ = precisionChanged_ = scaleChanged_ = false;
  nullableChanged_ = commentChanged_ = directionChanged_ = false;
}

// Followed changes go through the copy's own setters, so they replace what an editor entered for
// that property and count as changes for the next commit.
IObserver& ModifiedSqlParamInfo::dispatchNotificationEvent(const INotificationEvent& event) {
  INotificationId id = event.notificationId();
  if (id == IStandardNotifier::deleteId) {
    if (&event.notifier() == edited_) edited_ = nullptr;
  } else if (edited_ != nullptr && &event.notifier() == edited_) {
    if (id == SqlParamInfo::TypeChangedId)
      setColumnType(edited_->getColumnType());
    else if (id == SqlParamInfo::NullChangedId)
      setNullable(edited_->getNullable());
    else if (id == InfoItem::nameChangedId)
      setName(edited_->getName());
  }
  return *this;
}
