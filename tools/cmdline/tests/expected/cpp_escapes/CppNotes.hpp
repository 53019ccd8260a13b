// CppNotes.hpp - declarations of the data-access classes of the class CppNotes.
// Generated from the mapping ; changes are lost when the class is generated again.
#ifndef KIV_GENERATED_CPPNOTES_HPP
#define KIV_GENERATED_CPPNOTES_HPP

#include "decimal/idecimal.hpp"
#include "ida/idadobj.hpp"
#include "ida/idsmcdb.hpp"
#include "ida/idsmcli.hpp"
#include "ida/itimestmp.hpp"
#include "trellis/idate.hpp"
#include "trellis/istring.hpp"

#include <optional>
#include <vector>

class CppNotesDataId;

// The database of CppNotes: data source "orders".
class CppNotesDatastore : public IDatastoreODBC {
public:
  explicit CppNotesDatastore(const char* name = "orders", const char* connectString = "")
      : IDatastoreODBC(name, connectString) {}
};

// Notes “quoted”, 日本語 and a bell \u0007 with an override \u202Eexe.txt\u202C inside
// One row of the table "notes".
class CppNotes {
public:
  CppNotes() = default;
  explicit CppNotes(const CppNotesDataId& dataId);
  virtual ~CppNotes() = default;

  // id: column id (INTEGER), data identifier
  // Maps column id.
  long id() const { return id_; }
  void setId(long value) { id_ = value; idNull_ = false; }
  IBoolean isIdNull() const { return idNull_; }
  void setIdNull() { id_ = long(); idNull_ = true; }

  // prenom: column prénom (VARCHAR)
  // Maps column prénom,	the first name.
  IString prenom() const { return prenom_; }
  void setPrenom(const IString& value) { prenom_ = value; prenomNull_ = false; }
  IBoolean isPrenomNull() const { return prenomNull_; }
  void setPrenomNull() { prenom_ = IString(); prenomNull_ = true; }

  // cafe: column caf� (VARCHAR)
  // Maps column café \u0007 (a Latin-1 name).
  IString cafe() const { return cafe_; }
  void setCafe(const IString& value) { cafe_ = value; cafeNull_ = false; }
  IBoolean isCafeNull() const { return cafeNull_; }
  void setCafeNull() { cafe_ = IString(); cafeNull_ = true; }

  // remark: column re\u2066mark\u2069 (VARCHAR)
  // Maps column re\u2066mark\u2069 \u200F.
  IString remark() const { return remark_; }
  void setRemark(const IString& value) { remark_ = value; remarkNull_ = false; }
  IBoolean isRemarkNull() const { return remarkNull_; }
  void setRemarkNull() { remark_ = IString(); remarkNull_ = true; }

  // Methods on the database; each runs one bound statement.
  // Reads this object from the database.
  IBoolean retrieve(IDatastoreBaseCLI& datastore);
  // Inserts this object into the database.
  long add(IDatastoreBaseCLI& datastore);
  // Deletes this object from the database.
  long del(IDatastoreBaseCLI& datastore);
  // Writes all attributes of this object to the database.
  long updateAll(IDatastoreBaseCLI& datastore);

  // Every attribute as the runtime's attribute, of the given parameter type.
  IDAAttribute attributeId(IDABase::ParameterType type = IDABase::KIV_PARAM_INPUT) const;
  IDAAttribute attributePrenom(IDABase::ParameterType type = IDABase::KIV_PARAM_INPUT) const;
  IDAAttribute attributeCafe(IDABase::ParameterType type = IDABase::KIV_PARAM_INPUT) const;
  IDAAttribute attributeRemark(IDABase::ParameterType type = IDABase::KIV_PARAM_INPUT) const;
  // Reads the attributes from the columns of a row, in attribute order from "first".
  void readColumns(const IDADataObject& row, unsigned int first = 1);
  // The attribute values, separated by blanks; NULL shows as "-".
  IString asString() const;
  CppNotesDataId dataId() const;

private:
  long id_{};
  IBoolean idNull_ = true;
  IString prenom_{};
  IBoolean prenomNull_ = true;
  IString cafe_{};
  IBoolean cafeNull_ = true;
  IString remark_{};
  IBoolean remarkNull_ = true;
};

// The rows that a manager of CppNotes holds after a query.
template <class Item>
class CppNotesManagerTemplate {
public:
  const std::vector<Item>& items() const { return items_; }
  unsigned long numberOfItems() const { return static_cast<unsigned long>(items_.size()); }
  // Position from 1.
  const Item& item(unsigned long position) const { return items_.at(position - 1); }
  void clear() { items_.clear(); }

protected:
  std::vector<Item> items_;
};

class CppNotesManagerBase : public CppNotesManagerTemplate<CppNotes> {
public:
  virtual ~CppNotesManagerBase() = default;
  // Runs a query whose columns follow the attribute order; its rows replace the items.
  unsigned long select(IDatastoreBaseCLI& datastore, const IString& text, const IDADataObject& parameters);
};

// The queries of CppNotes.
class CppNotesManager : public CppNotesManagerBase {
public:
  // Every row.
  unsigned long selectAll(IDatastoreBaseCLI& datastore);
  // Finds notes by prénom \u001B[31m – red
  unsigned long ByName(IDatastoreBaseCLI& datastore, const IString& name, const char* sqlSuffix = nullptr);
};

// The data identifier of CppNotes: the attributes that identify one row.
class CppNotesDataId {
public:
  CppNotesDataId() = default;
  long id() const { return id_; }
  void setId(long value) { id_ = value; idNull_ = false; }
  IBoolean isIdNull() const { return idNull_; }
  void readColumns(const IDADataObject& row, unsigned int first = 1);
  IString asString() const;

private:
  long id_{};
  IBoolean idNull_ = true;
};

template <class Item>
class CppNotesDataIdManagerTemplate : public CppNotesManagerTemplate<Item> {};

class CppNotesDataIdManagerBase : public CppNotesDataIdManagerTemplate<CppNotesDataId> {
public:
  virtual ~CppNotesDataIdManagerBase() = default;
  // Runs a query whose columns are the data identifiers; its rows replace the items.
  unsigned long select(IDatastoreBaseCLI& datastore, const IString& text, const IDADataObject& parameters);
};

// The data identifiers of every row.
class CppNotesDataIdManager : public CppNotesDataIdManagerBase {
public:
  unsigned long selectAll(IDatastoreBaseCLI& datastore);
};

#endif
