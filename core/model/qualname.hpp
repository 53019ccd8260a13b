// qualname.hpp - the complete name of a table, view or query.
//
// A QualName says which kind of data source an object lives in, which
// database, which qualifier (owner or schema) and which name, plus what the
// catalog reported about it. Two texts are derived from it: the qualified
// name ("qualifier.name") shown in lists and written into SQL, and the fully
// qualified name "[catalog]datastore;database;qualifier;name" under which
// the model files column sets. Two QualNames are the same object exactly
// when their fully qualified names are equal.
#ifndef CORE_MODEL_QUALNAME_HPP
#define CORE_MODEL_QUALNAME_HPP

#include "core/model/kivtypes.hpp"
#include "trellis/istring.hpp"

class QualName {
public:
  QualName();
  explicit QualName(const IString& dottedName);
  QualName(const IString& qualifier, const IString& name);
  QualName(const IString& datastore, const IString& database, const IString& qualifier,
           const IString& name);
  QualName(dbType kind, const IString& database, const IString& qualifier, const IString& name);
  QualName(const IString& name, const IString& qualifier, const IString& database, dbType kind,
           const IString& catalog, const IString& tableType, const IString& comments,
           bool readOnly);
  QualName(const QualName&) = default;
  QualName& operator=(const QualName&) = default;

  // Replaces datastore, database, qualifier and name from a text of the form
  // datastore.database.qualifier.name, read from the right: a shorter text
  // leaves the leftmost parts empty, and the datastore takes every dot that
  // remains.
  void setFullName(const IString& dottedName);

  void setName(const IString& name);
  void setQualifier(const IString& qualifier);
  void setDatabase(const IString& database);
  // The kind follows the text; the text is stored stripped even when it
  // names no known kind.
  void setDatastore(const IString& datastore);
  void setDatastoreEnum(const IString& datastore) { setDatastore(datastore); }
  // The datastore text follows the kind where the kind has one.
  void setDatastore(dbType kind);
  void setDatastoreEnum(dbType kind) { setDatastore(kind); }
  void setCatalog(const IString& catalog) { catalog_ = catalog; }
  void setTableType(const IString& tableType) { tableType_ = tableType; }
  void setComments(const IString& comments) { comments_ = comments; }
  void setReadOnly(bool readOnly) { readOnly_ = readOnly; }

  // Strips the name of blanks, unless that would leave nothing of it.
  void stripName();
  // The name as a catalog gives it, blanks at its ends included: they are
  // part of a name that SQL quotes.
  void setWholeName(const IString& name) { name_ = name; }

  const IString& getName() const { return name_; }
  const IString& getQualifier() const { return qualifier_; }
  const IString& getDatabase() const { return database_; }
  const IString& getCatalog() const { return catalog_; }
  const IString& getDatastore() const { return datastore_; }
  const IString& getTableType() const { return tableType_; }
  const IString& getComments() const { return comments_; }
  bool isReadOnly() const { return readOnly_; }
  dbType getDbType() const { return kind_; }

  IString getQualName() const;
  IString getFullyQualifiedName() const;
  bool isTable() const;
  bool isView() const;

  friend bool operator==(const QualName& a, const QualName& b) {
    return a.getFullyQualifiedName() == b.getFullyQualifiedName();
  }

  // The datastore text of a kind ("NONE" for 255), and the kind a text
  // names (255 for any text but the four known ones).
  static IString datastoreText(dbType kind);
  static dbType kindOfDatastore(const IString& datastore);

private:
  IString name_;
  IString qualifier_;
  IString database_;
  IString catalog_;
  IString datastore_;
  IString tableType_;
  IString comments_;
  bool readOnly_ = false;
  dbType kind_ = dbNone;
};

#endif
