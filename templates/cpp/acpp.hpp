-- acpp.hpp: the header of a C++ class (entry "cpphpp"): the datastore, the
-- persistent object with its attributes and methods, the manager that runs
-- the predefined queries and the stored-procedure calls, and, for a class
-- with a data identifier, the data-identifier object and its manager. The
-- member functions are written by ardb.cpp (or aesqlv2.sqx).

-- Declarations of one attribute's accessors.
attributeAccessors(a) {
  /*  // $a->name$: column */ inLine(a->column) /* ($a->SQLType$)*/ if (a->isDataId == "true") {/*, data identifier*/} endl
  if (a->usrcomment != "") { /*  // */ oneLine(a->longFlyText) endl }
  /*  */ storageType(&a) /* $a->name$() const { return $a->name$_; }*/ endl
  /*  void set$a->Name$(*/ inType(&a) /* value) { $a->name$_ = value; $a->name$Null_ = false; }*/ endl
  /*  IBoolean is$a->Name$Null() const { return $a->name$Null_; }*/ endl
  /*  void set$a->Name$Null() { $a->name$_ = */ emptyValue(&a) /*; $a->name$Null_ = true; }*/ endl
}

-- Data members of one attribute.
attributeMembers(a) { /*  */ storageType(&a) /* $a->name$_{};*/ endl /*  IBoolean $a->name$Null_ = true;*/ endl }

-- The C++ parameters of a method after the datastore: its arguments that
-- are not attributes of the object; outputs by reference. Result columns
-- are read into objects, never passed.
methodParameters(m, onObject) {
  repeat (m->arg | condition ((arg->isParameter == "true" || onObject != "true") && (arg->isResultCol != "true" && arg->name != "sqlSuffix"))) {
    /*, */
    if (arg->isOutput == "true") { outType(&arg) /*&*/ } else { inType(&arg) }
    /* $arg->name$*/
  }
}

-- "true" when the method reads rows back into the object.
readsRow(m) {
  Var found
  found = "false"
  repeat (m->arg | condition (arg->isResultCol == "true")) { found = "true" }
  found
}

-- Declaration of one method of the persistent object.
objectMethod(m) {
  if (m->comment != "") { /*  // */ oneLine(m->comment) endl }
  if (returnsOutput(&m) == "true") { /*  */ returnedOutputType(&m) /* */ }
  else { if (readsRow(&m) == "true") {/*  IBoolean */} else {/*  long */} }
  /*$m->name$(IDatastoreBaseCLI& datastore*/ methodParameters(&m, "true") /*);*/ endl
}

cpphpp(class) {
  banner(&class, class->cppFileName + ".hpp", "declarations of the data-access classes")
  /*#ifndef KIV_GENERATED_$class->cppGuardName$_HPP*/ endl
  /*#define KIV_GENERATED_$class->cppGuardName$_HPP*/ endl endl
  /*#include "decimal/idecimal.hpp"*/ endl
  /*#include "ida/idadobj.hpp"*/ endl
  /*#include "ida/idsmcdb.hpp"*/ endl
  /*#include "ida/idsmcli.hpp"*/ endl
  /*#include "ida/itimestmp.hpp"*/ endl
  /*#include "trellis/idate.hpp"*/ endl
  /*#include "trellis/istring.hpp"*/ endl endl
  /*#include <optional>*/ endl
  /*#include <vector>*/ endl endl
  if (class->genDataId == "true") { /*class $class->name$DataId;*/ endl endl }

  /*// The database of $class->name$: data source "*/ inLine(class->database) /*".*/ endl
  /*class $class->name$Datastore : public $class->datastoreType$ {*/ endl
  /*public:*/ endl
  /*  explicit $class->name$Datastore(const char* name = "*/ cppLiteral(class->database) /*", const char* connectString = "")*/ endl
  /*      : $class->datastoreType$(name, connectString) {}*/ endl
  /*};*/ endl endl

  if (class->comment != "") { /*// */ oneLine(class->comment) endl }
  /*// One row of */ if (class->isVO == "true") {/*the query*/} else { /*the table */ inLine(tableName(&class)) } /*.*/ endl
  /*class $class->name$ {*/ endl
  /*public:*/ endl
  /*  $class->name$() = default;*/ endl
  if (class->genDataId == "true") { /*  explicit $class->name$(const $class->name$DataId& dataId);*/ endl }
  /*  virtual ~$class->name$() = default;*/ endl endl
  repeat (class->attr | middle { endl }) { attributeAccessors(&attr) }
  endl
  repeat (class->userMethod | before { /*  // Methods on the database; each runs one bound statement.*/ endl }) { objectMethod(&userMethod) }
  endl
  /*  // Every attribute as the runtime's attribute, of the given parameter type.*/ endl
  repeat (class->attr) { /*  IDAAttribute attribute$attr->Name$(IDABase::ParameterType type = IDABase::KIV_PARAM_INPUT) const;*/ endl }
  /*  // Reads the attributes from the columns of a row, in attribute order from "first".*/ endl
  /*  void readColumns(const IDADataObject& row, unsigned int first = 1);*/ endl
  /*  // The attribute values, separated by blanks; NULL shows as "-".*/ endl
  /*  IString asString() const;*/ endl
  if (class->genDataId == "true") { /*  $class->name$DataId dataId() const;*/ endl }
  endl /*private:*/ endl
  repeat (class->attr) { attributeMembers(&attr) }
  /*};*/ endl endl

  /*// The rows that a manager of $class->name$ holds after a query.*/ endl
  /*template <class Item>*/ endl
  /*class $class->name$ManagerTemplate {*/ endl
  /*public:*/ endl
  /*  const std::vector<Item>& items() const { return items_; }*/ endl
  /*  unsigned long numberOfItems() const { return static_cast<unsigned long>(items_.size()); }*/ endl
  /*  // Position from 1.*/ endl
  /*  const Item& item(unsigned long position) const { return items_.at(position - 1); }*/ endl
  /*  void clear() { items_.clear(); }*/ endl endl
  /*protected:*/ endl
  /*  std::vector<Item> items_;*/ endl
  /*};*/ endl endl

  -- Embedded SQL has no statements made at run time: its managers run
  -- only the queries of the class, each through a cursor of its own.
  /*class $class->name$ManagerBase : public $class->name$ManagerTemplate<$class->name$> {*/ endl
  /*public:*/ endl
  /*  virtual ~$class->name$ManagerBase() = default;*/ endl
  if (class->isESQL != "true") {
    /*  // Runs a query whose columns follow the attribute order; its rows replace the items.*/ endl
    /*  unsigned long select(IDatastoreBaseCLI& datastore, const IString& text, const IDADataObject& parameters);*/ endl
  }
  /*};*/ endl endl

  /*// The queries of $class->name$.*/ endl
  /*class $class->name$Manager : public $class->name$ManagerBase {*/ endl
  /*public:*/ endl
  /*  // Every row*/ if (class->hasMngrAttr == "true") {/* for the values of the query's host variables*/} /*.*/ endl
  /*  unsigned long selectAll(IDatastoreBaseCLI& datastore*/
  repeat (class->mngrAttr) { /*, */ inType(&mngrAttr) /* $mngrAttr->name$*/ }
  /*);*/ endl
  repeat (class->pdqMethod) {
    if (pdqMethod->comment != "") { /*  // */ oneLine(pdqMethod->comment) endl }
    /*  unsigned long $pdqMethod->name$(IDatastoreBaseCLI& datastore*/ methodParameters(&pdqMethod, "false")
    /*, const char* sqlSuffix = nullptr);*/ endl
  }
  repeat (class->mSpcMethod) {
    if (mSpcMethod->comment != "") { /*  // */ oneLine(mSpcMethod->comment) endl }
    if (readsRow(&mSpcMethod) == "true") { /*  // The rows of the call replace the items; returns their number.*/ endl }
    /*  long $mSpcMethod->name$(IDatastoreBaseCLI& datastore*/ methodParameters(&mSpcMethod, "false") /*);*/ endl
  }
  /*};*/ endl

  if (class->genDataId == "true") {
    endl /*// The data identifier of $class->name$: the attributes that identify one row.*/ endl
    /*class $class->name$DataId {*/ endl
    /*public:*/ endl
    /*  $class->name$DataId() = default;*/ endl
    repeat (class->attr | condition (attr->isDataId == "true")) {
      /*  */ storageType(&attr) /* $attr->name$() const { return $attr->name$_; }*/ endl
      /*  void set$attr->Name$(*/ inType(&attr) /* value) { $attr->name$_ = value; $attr->name$Null_ = false; }*/ endl
      /*  IBoolean is$attr->Name$Null() const { return $attr->name$Null_; }*/ endl
    }
    /*  void readColumns(const IDADataObject& row, unsigned int first = 1);*/ endl
    /*  IString asString() const;*/ endl endl
    /*private:*/ endl
    repeat (class->attr | condition (attr->isDataId == "true")) { attributeMembers(&attr) }
    /*};*/ endl endl
    /*template <class Item>*/ endl
    /*class $class->name$DataIdManagerTemplate : public $class->name$ManagerTemplate<Item> {};*/ endl endl
    /*class $class->name$DataIdManagerBase : public $class->name$DataIdManagerTemplate<$class->name$DataId> {*/ endl
    /*public:*/ endl
    /*  virtual ~$class->name$DataIdManagerBase() = default;*/ endl
    if (class->isESQL != "true") {
      /*  // Runs a query whose columns are the data identifiers; its rows replace the items.*/ endl
      /*  unsigned long select(IDatastoreBaseCLI& datastore, const IString& text, const IDADataObject& parameters);*/ endl
    }
    /*};*/ endl endl
    /*// The data identifiers of every row.*/ endl
    /*class $class->name$DataIdManager : public $class->name$DataIdManagerBase {*/ endl
    /*public:*/ endl
    /*  unsigned long selectAll(IDatastoreBaseCLI& datastore);*/ endl
    /*};*/ endl
  }
  endl /*#endif*/ endl
}
