-- ardb.cpp: the member functions of a C++ class over the call-level
-- interface (entry "cpprdb"), for the Skarn client and ODBC alike: every
-- statement is prepared with "?" markers and its values are bound as
-- runtime attributes, never written into the SQL text.

-- Statements that collect the bound values of a method into "parameters".
-- Attributes of the object come from their accessors; arguments from the
-- C++ parameters of the same name. An output, of an attribute as of an
-- argument, is bound as the value's own C type in a buffer wide enough
-- for it, so the driver hands it over as that type (bytes as bytes, a time
-- stamp as a time stamp) whatever the attribute held before; an
-- input-output attribute then sends its value, or NULL.
bindArguments(m, onObject) {
  /*  IDADataObject parameters;*/ endl
  repeat (m->arg | condition (arg->isResultCol != "true" && arg->name != "sqlSuffix")) {
    if (arg->isAttribute == "true" && onObject == "true") {
      if (arg->isOutput == "true") {
        /*  {*/ endl
        /*    */ declareArgument(&arg, "value", parameterTypeOf(&arg)) endl
        /*    */ widenAttribute(&arg, "value") endl
        if (arg->isInput == "true") {
          /*    if (!$arg->name$Null_) */ setAttribute(&arg, "value", arg->name + "_") /* else value.setNull(true);*/ endl
        }
        /*    parameters.addAttribute(value);*/ endl
        /*  }*/ endl
      } else {
        /*  parameters.addAttribute(attribute$arg->Name$(*/ parameterTypeOf(&arg) /*));*/ endl
      }
    } else {
      /*  {*/ endl
      /*    */ declareArgument(&arg, "value", parameterTypeOf(&arg)) endl
      if (arg->isOutput == "true") { /*    */ widenAttribute(&arg, "value") endl }
      if (arg->isInput == "true") {
        if (arg->isOutput == "true") {
          /*    if ($arg->name$) */ setAttribute(&arg, "value", "*" + arg->name) /* else value.setNull(true);*/ endl
        } else { /*    */ setAttribute(&arg, "value", arg->name) endl }
      }
      /*    parameters.addAttribute(value);*/ endl
      /*  }*/ endl
    }
  }
}

-- Statements that copy the outputs of a call back into attributes and
-- output parameters, from "parameters" after the execution. Every output
-- is read before any is set: one that cannot be read (a text holding a
-- NUL for a char*) fails the call with the object's attributes and the
-- caller's variables as they were. An output of a method on the object
-- that is not mapped has nowhere to go and is left where it is; the
-- manager's methods take every output as a parameter.
readOutputs(m, onObject) {
  /*  unsigned int position = 0;*/ endl
  repeat (m->arg | condition (arg->isResultCol != "true" && arg->name != "sqlSuffix")) {
    /*  ++position;*/ endl
    if (arg->isOutput == "true" && (onObject != "true" || arg->isMapped == "true")) {
      /*  */ outType(&arg) /* kivOut$arg->Name$;*/ endl
      /*  {*/ endl
      /*    const IDAAttribute& value = parameters.attributeAt(position);*/ endl
      /*    if (!value.isNull()) kivOut$arg->Name$ = */ attributeValue(&arg, "value") /*;*/ endl
      /*  }*/ endl
    }
  }
  /*  (void)position;*/ endl
  repeat (m->arg | condition (arg->isResultCol != "true" && arg->name != "sqlSuffix" && arg->isOutput == "true" && (onObject != "true" || arg->isMapped == "true"))) {
    if (arg->isAttribute == "true" && onObject == "true") {
      /*  if (kivOut$arg->Name$) set$arg->Name$(*kivOut$arg->Name$); else set$arg->Name$Null();*/ endl
    } else {
      /*  */ outputVariable(&arg, onObject) /* = kivOut$arg->Name$;*/ endl
    }
  }
}

-- Statements that give the runtime the routine's own name of each output
-- of a call, by its parameter's number ("" for a function's return value),
-- so that the call reads each output by its name wherever the routine now
-- gives it, and refuses a routine that no longer gives what it reads.
nameOutputs(m) {
  Var position
  position = "0"
  repeat (m->arg | condition (arg->isResultCol != "true" && arg->name != "sqlSuffix")) {
    position = position | add(1)
    if (arg->isOutput == "true") {
      /*  statement.nameOutput($position$, "*/ cppLiteral(arg->resultName) /*");*/ endl
    }
  }
}

-- Statements that give the runtime the server's own type of each argument
-- of a call, by its parameter's number, where the mapping holds it: the
-- call sends each input as that type, and gives each output it passes no
-- value that type, so that the routine mapped runs and no overload of
-- another type made later takes the call. Given before the statement is
-- prepared, as a call whose rows are read is described then.
typeArguments(m) {
  Var position
  position = "0"
  repeat (m->arg | condition (arg->isResultCol != "true" && arg->name != "sqlSuffix")) {
    position = position | add(1)
    if (arg->serverType != "") {
      /*  statement.typeArgument($position$, "*/ cppLiteral(arg->serverSchema) /*", "*/ cppLiteral(arg->serverType) /*");*/ endl
    }
  }
}

-- Statement, when the value needs one: how its result column "column" is
-- fetched, so that its value is read whole and then held exactly or
-- refused naming the column. A packed decimal is fetched as the digits of
-- its column (IDAQueryStatement::fetchAsDecimal) and a text as the text of
-- a number column (fetchAsText): a driver may describe a NUMERIC column as
-- a double, whose binary value is not the decimal the database shows. A
-- whole number, and a floating-point number, is fetched as the decimal
-- text of an integer column (fetchAsWholeNumber): SQLite keeps 64-bit
-- integers, and texts, in any integer column and its driver cuts them to
-- the 32 bits of the INTEGER it describes, or reads a text as 0; a truth
-- value is fetched so too, as SQLite's driver reads any value of a BOOLEAN
-- column but 0 as 1, and reads only as 0 or 1 (asBoolean). A date,
-- time or time stamp read by its own kind or by a text is fetched as the
-- text the database keeps, where it keeps one (fetchAsStoredText), and so
-- is a time stamp read by a date, which holds only a date's text, and a
-- date read by a time stamp (fetchStampOfDate).
fetchExactly(v, column) {
  Var kind
  kind = storageType(&v)
  if (kind == "IBinaryCodedDecimal") { /*  statement.fetchAsDecimal($column$);*/ endl }
  if (" IBoolean char unsigned char short unsigned short int long unsigned long double float " contains " " + kind + " ") {
    /*  statement.fetchAsWholeNumber($column$);*/ endl
  }
  if (kind == "IString" && isBinary(&v) != "true") { /*  statement.fetchAsText($column$);*/ endl }
  if ((kind == "IString" && " DATE TIME TIMESTAMP " contains " " + v->SQLType + " ") ||
      (kind == "IDate" && " DATE TIMESTAMP " contains " " + v->SQLType + " ") || (kind == "ITime" && v->SQLType == "TIME") ||
      (kind == "ITimeStamp" && v->SQLType == "TIMESTAMP")) {
    /*  statement.fetchAsStoredText($column$);*/ endl
  }
  if (kind == "ITimeStamp" && v->SQLType == "DATE") { /*  statement.fetchStampOfDate($column$);*/ endl }
}

-- The fetch statements of the result columns of a method, then those of
-- the attribute columns of a query, each counted from 1.
fetchResultDecimals(m) {
  Var column
  column = "0"
  repeat (m->arg | condition (arg->isResultCol == "true")) {
    column = column | add(1)
    fetchExactly(&arg, column)
  }
}

fetchColumnDecimals(class, keysOnly) {
  Var column
  column = "0"
  repeat (class->attr | condition (keysOnly != "true" || attr->isDataId == "true")) {
    column = column | add(1)
    if (keysOnly != "true") { column = attr->resultColumn }
    fetchExactly(&attr, column)
  }
}

-- Statements, each line starting with "indent", that copy the result
-- columns of the fetched "row" into the attributes they map, of the object
-- named by "target" ("item.", or empty for this object); columns that map
-- no attribute are passed over.
readResultColumns(m, target, indent) {
  indent /*unsigned int column = 0;*/ endl
  repeat (m->arg | condition (arg->isResultCol == "true")) {
    if (arg->isAttribute == "true") {
      indent /*{*/ endl
      indent /*  const IDAAttribute& value = row->attributeAt(++column);*/ endl
      indent /*  if (value.isNull()) $target$set$arg->Name$Null(); else $target$set$arg->Name$(*/ attributeValue(&arg, "value") /*);*/ endl
      indent /*}*/ endl
    } else { indent /*++column;*/ endl }
  }
  indent /*(void)column;*/ endl
}

-- "true" for a name SQLite reads as a table's rowid where the table has no
-- column of that name: oid, rowid and _rowid_, in any case.
isRowidName(name) {
  Var lower
  lower = name | lowerCase()
  if (lower == "oid" || lower == "rowid" || lower == "_rowid_") {/*true*/}
}

-- "true" when the user method of that name is the class's default one
-- (add, retrieve, updateAll, del), whose statement names its columns.
isDefaultMethod(class, name) {
  if (class->isVO == "false") {
    if (name == "retrieve" && class->genDataId == "true") {/*true*/}
    if (name == "add" && class->defaultReadOnly == "false") {/*true*/}
    if (name == "del" && (class->defaultReadOnly == "false" && class->genDataId == "true")) {/*true*/}
    if (name == "updateAll" && (class->defaultReadOnly == "false" && (class->genDataId == "true" && class->allDataIds == "false"))) {/*true*/}
  }
}

-- Statement: before a default statement of the class, the check that each
-- mapped column it names under a name of the rowid (isRowidName) is one
-- the table declares (the runtime's requireDeclaredColumns). A class
-- mapped on such a column that was renamed since would otherwise read,
-- compare and write the rowid on SQLite; with the check its statements
-- fail naming the column, as for any other column renamed. keysOnly
-- "true" counts the data identifiers alone (del, the identifiers'
-- select). Nothing for a statement that names no such column.
requireDeclared(class, keysOnly) {
  Var names
  Var separator
  names = ""
  separator = ""
  repeat (class->attr | condition (isRowidName(attr->column) == "true" && (keysOnly != "true" || attr->isDataId == "true"))) {
    names = names + separator + "\"" + cppLiteral(attr->column) + "\""
    separator = ", "
  }
  if (names != "" && class->isVO != "true") {
    /*  requireDeclaredColumns(datastore, "*/ cppLiteral(class->qualifier) /*", "*/ cppLiteral(class->tableName)
    /*", {$names$});*/ endl
  }
}

-- The body of a method that runs its statement once. A method on the
-- object that returns an output of its call keeps it in a local, which
-- readOutputs fills.
methodBody(class, m, onObject) {
  Var returned
  returned = "false"
  if (onObject == "true") { returned = returnsOutput(&m) }
  if (onObject == "true" && isDefaultMethod(&class, m->name) == "true") {
    if (m->name == "del") { requireDeclared(&class, "true") } else { requireDeclared(&class, "false") }
  }
  if (returned == "true") { /*  */ returnedOutputType(&m) /* kivReturned;*/ endl }
  bindArguments(&m, onObject)
  -- Only a statement that reads rows is described when prepared: a driver
  -- may describe a call before it knows which parameters are outputs.
  if (readsRow(&m) == "true") {/*  IDAQueryStatement*/} else {/*  IDAStatement*/}
  /* statement(&datastore, IDAStatementText("*/ cppLiteral(m->SQLStatement) /*"));*/ endl
  typeArguments(&m)
  /*  statement.prepare();*/ endl
  if (readsRow(&m) == "true") { fetchResultDecimals(&m) }
  /*  statement.bindParametersUsing(parameters, 1);*/ endl
  nameOutputs(&m)
  /*  statement.execute();*/ endl
  readOutputs(&m, onObject)
  if (readsRow(&m) == "true") {
    /*  std::unique_ptr<IDADataObject> row(statement.newResultObject());*/ endl
    if (onObject == "true") {
      if (returned == "true") {
        /*  if (!statement.fetchInto(row.get())) return kivReturned;*/ endl
        readResultColumns(&m, "", "  ")
        /*  return kivReturned;*/ endl
      } else {
        /*  if (!statement.fetchInto(row.get())) return false;*/ endl
        readResultColumns(&m, "", "  ")
        /*  return true;*/ endl
      }
    } else {
      -- A call on the manager returns rows of the class, as a query does.
      /*  items_.clear();*/ endl
      /*  while (statement.fetchInto(row.get())) {*/ endl
      /*    $class->name$ item;*/ endl
      readResultColumns(&m, "item.", "    ")
      /*    items_.push_back(std::move(item));*/ endl
      /*  }*/ endl
      /*  return static_cast<long>(numberOfItems());*/ endl
    }
  } else { if (returned == "true") {
    /*  return kivReturned;*/ endl
  } else {
    /*  return statement.rowCount();*/ endl
  } }
}

-- Definition of one attribute's runtime attribute.
attributeDefinition(class, a) {
  /*IDAAttribute $class->name$::attribute$a->Name$(IDABase::ParameterType type) const {*/ endl
  /*  */ declareAttribute(&a, "value", "type") endl
  /*  if (!$a->name$Null_) */ setAttribute(&a, "value", a->name + "_") endl
  /*  return value;*/ endl
  /*}*/ endl endl
}

-- The body of readColumns over the attributes that pass "keysOnly". Every
-- attribute reads its own result column: a query's statement keeps the
-- columns of attributes that were deleted, so the count moves on past
-- them. The data identifier's columns are selected one per key.
readColumnsBody(class, keysOnly) {
  Var next
  Var skip
  next = "1"
  /*  unsigned int column = first;*/ endl
  repeat (class->attr | condition (keysOnly != "true" || attr->isDataId == "true")) {
    if (keysOnly != "true" && attr->resultColumn != next) {
      skip = attr->resultColumn | subtract(1)
      /*  column = first + $skip$;  // $attr->name$ reads column $attr->resultColumn$ of the query*/ endl
    }
    if (keysOnly != "true") { next = attr->resultColumn | add(1) }
    /*  {*/ endl
    /*    const IDAAttribute& value = row.attributeAt(column++);*/ endl
    /*    $attr->name$Null_ = value.isNull();*/ endl
    /*    $attr->name$_ = $attr->name$Null_ ? */ emptyValue(&attr) /* : */ attributeValue(&attr, "value") /*;*/ endl
    /*  }*/ endl
  }
}

-- The body of asString over the attributes that pass "keysOnly".
asStringBody(class, keysOnly) {
  /*  IString text;*/ endl
  repeat (class->attr | middle { /*  text += " ";*/ endl } condition (keysOnly != "true" || attr->isDataId == "true")) {
    /*  {*/ endl
    /*    */ declareAttribute(&attr, "value", "IDABase::KIV_PARAM_INPUT") endl
    /*    if (!$attr->name$Null_) */ setAttribute(&attr, "value", attr->name + "_") endl
    /*    text += $attr->name$Null_ ? IString("-") : value.asString();*/ endl
    /*  }*/ endl
  }
  /*  return text;*/ endl
}

-- The loop that fills a manager's items from its query "statement",
-- declared before it: of every attribute, or of the data identifiers only.
-- A query of the class is an IDAStatementText, a constant of the program,
-- so that no value is written into its text; only the select that runs its
-- caller's text takes a text made at run time.
selectRows(class, keysOnly) {
  Var itemClass
  itemClass = class->name
  if (keysOnly == "true") { itemClass = class->name + "DataId" }
  /*  statement.prepare();*/ endl
  fetchColumnDecimals(&class, keysOnly)
  /*  statement.bindParametersUsing(parameters, 1);*/ endl
  /*  statement.execute();*/ endl
  /*  std::unique_ptr<IDADataObject> row(statement.newResultObject());*/ endl
  /*  while (statement.fetchInto(row.get())) {*/ endl
  /*    $itemClass$ item;*/ endl
  /*    item.readColumns(*row);*/ endl
  /*    items_.push_back(std::move(item));*/ endl
  /*  }*/ endl
  /*  statement.close();*/ endl
  /*  return numberOfItems();*/ endl
}

-- The member functions that run no SQL, shared with the embedded-SQL
-- source: the runtime attribute of each value, reading a row, the text
-- form, and the conversions to and from the data identifier.
plainDefinitions(class) {
  if (class->genDataId == "true") {
    /*$class->name$::$class->name$(const $class->name$DataId& dataId) {*/ endl
    repeat (class->attr | condition (attr->isDataId == "true")) {
      /*  if (!dataId.is$attr->Name$Null()) set$attr->Name$(dataId.$attr->name$());*/ endl
    }
    /*}*/ endl endl
  }
  repeat (class->attr) { attributeDefinition(&class, &attr) }
  /*void $class->name$::readColumns(const IDADataObject& row, unsigned int first) {*/ endl
  readColumnsBody(&class, "false")
  /*}*/ endl endl
  /*IString $class->name$::asString() const {*/ endl
  asStringBody(&class, "false")
  /*}*/ endl endl
  if (class->genDataId == "true") {
    /*$class->name$DataId $class->name$::dataId() const {*/ endl
    /*  $class->name$DataId key;*/ endl
    repeat (class->attr | condition (attr->isDataId == "true")) {
      /*  if (!$attr->name$Null_) key.set$attr->Name$($attr->name$_);*/ endl
    }
    /*  return key;*/ endl
    /*}*/ endl endl
    /*void $class->name$DataId::readColumns(const IDADataObject& row, unsigned int first) {*/ endl
    readColumnsBody(&class, "true")
    /*}*/ endl endl
    /*IString $class->name$DataId::asString() const {*/ endl
    asStringBody(&class, "true")
    /*}*/ endl endl
  }
}

cpprdb(class) {
  banner(&class, class->cppFileName + ".cpp", "member functions of the data-access classes")
  /*#include "$class->cppFileName$.hpp"*/ endl endl
  /*#include "ida/idaattr.hpp"*/ endl
  /*#include "ida/idastmt.hpp"*/ endl endl
  /*#include <memory>*/ endl
  /*#include <string>*/ endl
  /*#include <utility>*/ endl endl

  plainDefinitions(&class)
  repeat (class->userMethod) {
    if (returnsOutput(&userMethod) == "true") { returnedOutputType(&userMethod) /* */ }
    else { if (readsRow(&userMethod) == "true") {/*IBoolean */} else {/*long */} }
    /*$class->name$::$userMethod->name$(IDatastoreBaseCLI& datastore*/ methodParameters(&userMethod, "true") /*) {*/ endl
    methodBody(&class, &userMethod, "true")
    /*}*/ endl endl
  }

  /*unsigned long $class->name$ManagerBase::select(IDatastoreBaseCLI& datastore, const IString& text,*/ endl
  /*                                      const IDADataObject& parameters) {*/ endl
  /*  items_.clear();*/ endl
  /*  IDAQueryStatement statement(&datastore, text);*/ endl
  selectRows(&class, "false")
  /*}*/ endl endl
  /*unsigned long $class->name$Manager::selectAll(IDatastoreBaseCLI& datastore*/
  repeat (class->mngrAttr) { /*, */ inType(&mngrAttr) /* $mngrAttr->name$*/ }
  /*) {*/ endl
  /*  IDADataObject parameters;*/ endl
  repeat (class->mngrAttr) {
    /*  {*/ endl
    /*    */ declareAttribute(&mngrAttr, "value", "IDABase::KIV_PARAM_INPUT") endl
    /*    */ setAttribute(&mngrAttr, "value", mngrAttr->name) endl
    /*    parameters.addAttribute(value);*/ endl
    /*  }*/ endl
  }
  Var sqlText
  sqlText = selectAllStatement(&class)
  requireDeclared(&class, "false")
  /*  items_.clear();*/ endl
  /*  IDAQueryStatement statement(&datastore, IDAStatementText("*/ cppLiteral(sqlText) /*"));*/ endl
  selectRows(&class, "false")
  /*}*/ endl endl
  repeat (class->pdqMethod) {
    /*unsigned long $class->name$Manager::$pdqMethod->name$(IDatastoreBaseCLI& datastore*/
    methodParameters(&pdqMethod, "false") /*, const char* sqlSuffix) {*/ endl
    bindArguments(&pdqMethod, "false")
    -- The statement holds the fixed part and the where clause already; the
    -- caller's suffix follows it.
    requireDeclared(&class, "false")
    /*  items_.clear();*/ endl
    /*  IDAQueryStatement statement(&datastore, IDAStatementText("*/ cppLiteral(pdqMethod->SQLStatement) /*"), sqlSuffix);*/ endl
    selectRows(&class, "false")
    /*}*/ endl endl
  }
  repeat (class->mSpcMethod) {
    /*long $class->name$Manager::$mSpcMethod->name$(IDatastoreBaseCLI& datastore*/
    methodParameters(&mSpcMethod, "false") /*) {*/ endl
    methodBody(&class, &mSpcMethod, "false")
    /*}*/ endl endl
  }
  if (class->genDataId == "true") {
    /*unsigned long $class->name$DataIdManagerBase::select(IDatastoreBaseCLI& datastore, const IString& text,*/ endl
    /*                                            const IDADataObject& parameters) {*/ endl
    /*  items_.clear();*/ endl
    /*  IDAQueryStatement statement(&datastore, text);*/ endl
    selectRows(&class, "true")
    /*}*/ endl endl
    /*unsigned long $class->name$DataIdManager::selectAll(IDatastoreBaseCLI& datastore) {*/ endl
    sqlText = selectKeysStatement(&class)
    requireDeclared(&class, "true")
    /*  IDADataObject parameters;*/ endl
    /*  items_.clear();*/ endl
    /*  IDAQueryStatement statement(&datastore, IDAStatementText("*/ cppLiteral(sqlText) /*"));*/ endl
    selectRows(&class, "true")
    /*}*/ endl
  }
}
