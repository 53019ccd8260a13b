// qualname.cpp - building and rendering qualified names.
#include "core/model/qualname.hpp"

#include <string>

namespace {

// Only blanks count here: names come from catalogs and mapping files, where
// a tab inside a name is data.
IString stripped(IString text) { return text.strip(' '); }

struct KindText {
  dbType kind;
  const char* text;
};

const KindText kKindTexts[] = {
    {dbSkarn12, "Skarn Version 1.2"},
    {dbSkarn, "Skarn"},
    {dbODBC, "ODBC"},
    {dbJDBC, "JDBC"},
};

}  // namespace

IString QualName::datastoreText(dbType kind) {
  for (const KindText& entry : kKindTexts)
    if (entry.kind == kind)
      return entry.text;
  return "NONE";
}

dbType QualName::kindOfDatastore(const IString& datastore) {
  for (const KindText& entry : kKindTexts)
    if (datastore == entry.text)
      return entry.kind;
  return dbNone;
}

QualName::QualName() {}

QualName::QualName(const IString& dottedName) { setFullName(dottedName); }

QualName::QualName(const IString& qualifier, const IString& name)
    : name_(name), qualifier_(stripped(qualifier)) {
  stripName();
}

QualName::QualName(const IString& datastore, const IString& database, const IString& qualifier,
                   const IString& name)
    : name_(name), qualifier_(stripped(qualifier)), database_(stripped(database)),
      datastore_(stripped(datastore)) {
  // The text is stripped before it names the kind here, unlike setDatastore.
  kind_ = kindOfDatastore(datastore_);
  stripName();
}

QualName::QualName(dbType kind, const IString& database, const IString& qualifier,
                   const IString& name)
    : name_(name), qualifier_(stripped(qualifier)), database_(stripped(database)) {
  setDatastore(kind);
  stripName();
}

QualName::QualName(const IString& name, const IString& qualifier, const IString& database,
                   dbType kind, const IString& catalog, const IString& tableType,
                   const IString& comments, bool readOnly)
    : name_(name), qualifier_(stripped(qualifier)), database_(stripped(database)),
      catalog_(catalog), tableType_(tableType), comments_(comments), readOnly_(readOnly) {
  setDatastore(kind);
  stripName();
}

void QualName::setFullName(const IString& dottedName) {
  // Split from the right: name, qualifier and database are the last three
  // dot-separated parts; whatever is left, dots included, is the datastore.
  IString parts[3];
  IString rest = dottedName;
  for (IString& part : parts) {
    std::size_t dot = rest.lastIndexOf('.');
    if (dot == 0) {
      part = rest;
      rest = IString();
      break;
    }
    part = rest.subString(dot + 1);
    rest.remove(dot);
  }
  name_ = parts[0];
  qualifier_ = stripped(parts[1]);
  database_ = stripped(parts[2]);
  datastore_ = stripped(rest);
  kind_ = kindOfDatastore(datastore_);
  stripName();
}

void QualName::setName(const IString& name) { name_ = stripped(name); }

void QualName::setQualifier(const IString& qualifier) { qualifier_ = stripped(qualifier); }

void QualName::setDatabase(const IString& database) { database_ = stripped(database); }

void QualName::setDatastore(const IString& datastore) {
  // The kind is decided on the text as given, so " ODBC" names no kind.
  kind_ = kindOfDatastore(datastore);
  datastore_ = stripped(datastore);
}

void QualName::setDatastore(dbType kind) {
  kind_ = kind;
  switch (kind) {
  case dbSkarn12:
  case dbSkarn:
  case dbODBC:
  case dbJDBC:
  case dbNone:
    datastore_ = datastoreText(kind);
    break;
  default:
    break;  // a kind without a text keeps the text it had
  }
}

void QualName::stripName() {
  IString name = stripped(name_);
  if (!name.isEmpty())
    name_ = name;
}

IString QualName::getQualName() const {
  return qualifier_.isEmpty() ? name_ : qualifier_ + "." + name_;
}

IString QualName::getFullyQualifiedName() const {
  // Dictionary keys are made from it for every table and class a load
  // reads: one allocation rather than one per part.
  std::string text;
  text.reserve(catalog_.view().size() + datastore_.view().size() + database_.view().size() +
               qualifier_.view().size() + name_.view().size() + 5);
  text += '[';
  text += catalog_.view();
  text += ']';
  text += datastore_.view();
  text += ';';
  text += database_.view();
  text += ';';
  text += qualifier_.view();
  text += ';';
  text += name_.view();
  return IString(std::move(text));
}

bool QualName::isTable() const { return !tableType_.isEmpty() && tableType_[1] == 'T'; }

bool QualName::isView() const { return !tableType_.isEmpty() && tableType_[1] != 'T'; }
