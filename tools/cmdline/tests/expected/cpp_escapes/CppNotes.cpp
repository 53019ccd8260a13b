// CppNotes.cpp - member functions of the data-access classes of the class CppNotes.
// Generated from the mapping ; changes are lost when the class is generated again.
#include "CppNotes.hpp"

#include "ida/idaattr.hpp"
#include "ida/idastmt.hpp"

#include <memory>
#include <string>
#include <utility>

// Moves rows of the table notes between the database and CppNotes objects, and lets a row be named
// by its id alone through CppNotesDataId. A column is held as a value beside a null flag; the
// attribute methods turn that pair into a statement parameter, and readColumns turns a fetched row
// back into such pairs. The statement methods share one order: prepare, state how result columns
// are fetched, bind, execute, then fetch or count rows. The manager classes empty items_ and
// refill it with one object per fetched row.
CppNotes::CppNotes(const CppNotesDataId& dataId) {
  // A null key skips setId, so no id is read from a key that holds none. The other columns are not
  // touched; retrieve fills them from the id set here.
  if (!dataId.isIdNull()) setId(dataId.id());
}

// A null id yields an attribute that was never given a value, so the leftover content of id_ does
// not reach the statement.
IDAAttribute CppNotes::attributeId(IDABase::ParameterType type) const {
  IDAAttribute value("id", IDABase::KIV_INTEGER, 9, 10, IDABase::KIV_NULLABLE, 0, type);
  if (!idNull_) value.setAsLong(id_);
  return value;
}

IDAAttribute CppNotes::attributePrenom(IDABase::ParameterType type) const {
  IDAAttribute value("prenom", IDABase::KIV_VARCHAR, 40, 10, IDABase::KIV_NULLABLE, 0, type);
  if (!prenomNull_) value.setAsString(prenom_);
  return value;
}

IDAAttribute CppNotes::attributeCafe(IDABase::ParameterType type) const {
  IDAAttribute value("cafe", IDABase::KIV_VARCHAR, 40, 10, IDABase::KIV_NULLABLE, 0, type);
  if (!cafeNull_) value.setAsString(cafe_);
  return value;
}

// Declared with 80 where prenom and cafe have 40. asString repeats these figures in its own
// attributes, so a changed column has to be changed in both places.
IDAAttribute CppNotes::attributeRemark(IDABase::ParameterType type) const {
  IDAAttribute value("remark", IDABase::KIV_VARCHAR, 80, 10, IDABase::KIV_NULLABLE, 0, type);
  if (!remarkNull_) value.setAsString(remark_);
  return value;
}

// Reads by position, not by name: with first = 1, id comes from column 1, prenom from 2, cafe from
// 3 and remark from 4. A SELECT whose rows end up here must list its columns in that order.
void CppNotes::readColumns(const IDADataObject& row, unsigned int first) {
  unsigned int column = first;
  {
    const IDAAttribute& value = row.attributeAt(column++);
    idNull_ = value.isNull();
    // A null resets the value as well as the flag, here to 0, so nothing of an earlier row remains
    // in an object that is read into again.
    id_ = idNull_ ? long() : value.asLong();
  }
  {
    const IDAAttribute& value = row.attributeAt(column++);
    prenomNull_ = value.isNull();
    prenom_ = prenomNull_ ? IString() : value.asString();
  }
  {
    const IDAAttribute& value = row.attributeAt(column++);
    cafeNull_ = value.isNull();
    cafe_ = cafeNull_ ? IString() : value.asString();
  }
  {
    const IDAAttribute& value = row.attributeAt(column++);
    remarkNull_ = value.isNull();
    remark_ = remarkNull_ ? IString() : value.asString();
  }
}

// Joins the four columns with single blanks and writes "-" for a null one: with prenom and remark
// null the text is the id, "-", cafe, "-". A column that really holds "-" looks the same as a
// null, so the text cannot be read back reliably.
IString CppNotes::asString() const {
  IString text;
  {
    IDAAttribute value("id", IDABase::KIV_INTEGER, 9, 10, IDABase::KIV_NULLABLE, 0, IDABase::KIV_PARAM_INPUT);
    if (!idNull_) value.setAsLong(id_);
    text += idNull_ ? IString("-") : value.asString();
  }
  text += " ";
  {
    IDAAttribute value("prenom", IDABase::KIV_VARCHAR, 40, 10, IDABase::KIV_NULLABLE, 0, IDABase::KIV_PARAM_INPUT);
    if (!prenomNull_) value.setAsString(prenom_);
    text += prenomNull_ ? IString("-") : value.asString();
  }
  text += " ";
  {
    IDAAttribute value("cafe", IDABase::KIV_VARCHAR, 40, 10, IDABase::KIV_NULLABLE, 0, IDABase::KIV_PARAM_INPUT);
    if (!cafeNull_) value.setAsString(cafe_);
    text += cafeNull_ ? IString("-") : value.asString();
  }
  text += " ";
  {
    IDAAttribute value("remark", IDABase::KIV_VARCHAR, 80, 10, IDABase::KIV_NULLABLE, 0, IDABase::KIV_PARAM_INPUT);
    if (!remarkNull_) value.setAsString(remark_);
    text += remarkNull_ ? IString("-") : value.asString();
  }
  return text;
}

// The reverse of the constructor that takes a key: a null id gives a key on which setId was not
// called.
CppNotesDataId CppNotes::dataId() const {
  CppNotesDataId key;
  if (!idNull_) key.setId(id_);
  return key;
}

// Takes one column only, so the id has to stand at position first; columns after it are ignored.
void CppNotesDataId::readColumns(const IDADataObject& row, unsigned int first) {
  unsigned int column = first;
  {
    const IDAAttribute& value = row.attributeAt(column++);
    idNull_ = value.isNull();
    id_ = idNull_ ? long() : value.asLong();
  }
}

IString CppNotesDataId::asString() const {
  IString text;
  {
    IDAAttribute value("id", IDABase::KIV_INTEGER, 9, 10, IDABase::KIV_NULLABLE, 0, IDABase::KIV_PARAM_INPUT);
    if (!idNull_) value.setAsLong(id_);
    text += idNull_ ? IString("-") : value.asString();
  }
  return text;
}

// Looks the row up by the id already held and fills in the other three columns. With a null id
// bound, the SQL comparison matches no row and the result is false.
IBoolean CppNotes::retrieve(IDatastoreBaseCLI& datastore) {
  IDADataObject parameters;
  parameters.addAttribute(attributeId(IDABase::KIV_PARAM_INPUT));
  IDAQueryStatement statement(&datastore, IDAStatementText("SELECT \"notes\".\"prÃ©nom\", \"notes\".\"café\", \"notes\".\"re\u2066mark\u2069\" FROM \"notes\" WHERE \"notes\".\"id\" = ? "));
  statement.prepare();
  // The id is not selected here, so the three texts are result columns 1 to 3, not 2 to 4 as in
  // the managers' statements.
  statement.fetchAsText(1);
  statement.fetchAsText(2);
  statement.fetchAsText(3);
  statement.bindParametersUsing(parameters, 1);
  statement.execute();
  unsigned int position = 0;
  ++position;
  (void)position;
  std::unique_ptr<IDADataObject> row(statement.newResultObject());
  // Returns before any setter runs, so when no row is found the object keeps the values it had.
  if (!statement.fetchInto(row.get())) return false;
  unsigned int column = 0;
  {
    // Counting up before the read makes prenom column 1. readColumns cannot serve here, because it
    // expects the id first.
    const IDAAttribute& value = row->attributeAt(++column);
    if (value.isNull()) setPrenomNull(); else setPrenom(value.asString());
  }
  {
    const IDAAttribute& value = row->attributeAt(++column);
    if (value.isNull()) setCafeNull(); else setCafe(value.asString());
  }
  {
    const IDAAttribute& value = row->attributeAt(++column);
    if (value.isNull()) setRemarkNull(); else setRemark(value.asString());
  }
  (void)column;
  return true;
}

long CppNotes::add(IDatastoreBaseCLI& datastore) {
  IDADataObject parameters;
  // The parameters are added in the order of the ? marks, which is the order of the column list in
  // the INSERT.
  parameters.addAttribute(attributeId(IDABase::KIV_PARAM_INPUT));
  parameters.addAttribute(attributePrenom(IDABase::KIV_PARAM_INPUT));
  parameters.addAttribute(attributeCafe(IDABase::KIV_PARAM_INPUT));
  parameters.addAttribute(attributeRemark(IDABase::KIV_PARAM_INPUT));
  IDAStatement statement(&datastore, IDAStatementText("INSERT INTO \"notes\" (\"id\", \"prÃ©nom\", \"café\", \"re\u2066mark\u2069\") VALUES (?, ?, ?, ?) "));
  statement.prepare();
  statement.bindParametersUsing(parameters, 1);
  statement.execute();
  unsigned int position = 0;
  ++position;
  ++position;
  ++position;
  ++position;
  (void)position;
  return statement.rowCount();
}

// Only the id decides what is deleted. The members stay as they are, so the object can still be
// added again afterwards.
long CppNotes::del(IDatastoreBaseCLI& datastore) {
  IDADataObject parameters;
  parameters.addAttribute(attributeId(IDABase::KIV_PARAM_INPUT));
  IDAStatement statement(&datastore, IDAStatementText("DELETE FROM \"notes\" WHERE \"notes\".\"id\" = ? "));
  statement.prepare();
  statement.bindParametersUsing(parameters, 1);
  statement.execute();
  unsigned int position = 0;
  ++position;
  (void)position;
  return statement.rowCount();
}

// Writes all three non-key columns, changed or not, so an object that was not retrieved first
// overwrites the row with whatever it holds. The id only selects the row; a result of 0 means that
// none matched.
long CppNotes::updateAll(IDatastoreBaseCLI& datastore) {
  IDADataObject parameters;
  parameters.addAttribute(attributePrenom(IDABase::KIV_PARAM_INPUT));
  parameters.addAttribute(attributeCafe(IDABase::KIV_PARAM_INPUT));
  parameters.addAttribute(attributeRemark(IDABase::KIV_PARAM_INPUT));
  // The id goes last because its mark stands in the WHERE clause: marks 1 to 3 are prenom, cafe
  // and remark, mark 4 is the id.
  parameters.addAttribute(attributeId(IDABase::KIV_PARAM_INPUT));
  IDAStatement statement(&datastore, IDAStatementText("UPDATE \"notes\" SET \"prÃ©nom\" = ?, \"café\" = ?, \"re\u2066mark\u2069\" = ? WHERE \"notes\".\"id\" = ? "));
  statement.prepare();
  statement.bindParametersUsing(parameters, 1);
  statement.execute();
  unsigned int position = 0;
  ++position;
  ++position;
  ++position;
  ++position;
  (void)position;
  return statement.rowCount();
}

// Runs a query text given by the caller. It has to yield id, prenom, cafe and remark in this
// order, since the fetch calls and readColumns both go by position, and parameters has to follow
// the order of its ? marks.
unsigned long CppNotesManagerBase::select(IDatastoreBaseCLI& datastore, const IString& text,
                                      const IDADataObject& parameters) {
  // Emptied before the statement runs, so the earlier items are gone even if a later step fails.
  items_.clear();
  IDAQueryStatement statement(&datastore, text);
  statement.prepare();
  statement.fetchAsWholeNumber(1);
  statement.fetchAsText(2);
  statement.fetchAsText(3);
  statement.fetchAsText(4);
  statement.bindParametersUsing(parameters, 1);
  statement.execute();
  // One row object serves every fetch; a new item is made for each row, as its content is moved
  // into items_.
  std::unique_ptr<IDADataObject> row(statement.newResultObject());
  while (statement.fetchInto(row.get())) {
    CppNotes item;
    item.readColumns(*row);
    items_.push_back(std::move(item));
  }
  statement.close();
  return numberOfItems();
}

// The query has no ORDER BY, so the order of the items is whatever the database delivers.
unsigned long CppNotesManager::selectAll(IDatastoreBaseCLI& datastore) {
  IDADataObject parameters;
  items_.clear();
  IDAQueryStatement statement(&datastore, IDAStatementText("SELECT \"notes\".\"id\", \"notes\".\"prÃ©nom\", \"notes\".\"café\", \"notes\".\"re\u2066mark\u2069\" FROM \"notes\""));
  statement.prepare();
  statement.fetchAsWholeNumber(1);
  statement.fetchAsText(2);
  statement.fetchAsText(3);
  statement.fetchAsText(4);
  // The statement has no ? marks, so the parameter object stays empty.
  statement.bindParametersUsing(parameters, 1);
  statement.execute();
  std::unique_ptr<IDADataObject> row(statement.newResultObject());
  while (statement.fetchInto(row.get())) {
    CppNotes item;
    item.readColumns(*row);
    items_.push_back(std::move(item));
  }
  statement.close();
  return numberOfItems();
}

// Finds the rows by one name parameter. A row whose café column is null is left out too, because
// in SQL a comparison with null is not true.
unsigned long CppNotesManager::ByName(IDatastoreBaseCLI& datastore, const IString& name, const char* sqlSuffix) {
  IDADataObject parameters;
  {
    IDAAttribute value("name", IDABase::KIV_VARCHAR, 40, 0, IDABase::KIV_NULLABLE, 0, IDABase::KIV_PARAM_INPUT);
    value.setAsString(name);
    parameters.addAttribute(value);
  }
  items_.clear();
  IDAQueryStatement statement(&datastore, IDAStatementText("SELECT \"notes\".\"id\", \"notes\".\"prÃ©nom\", \"notes\".\"café\", \"notes\".\"re\u2066mark\u2069\" FROM \"notes\" WHERE \"prÃ©nom\" = ? AND \"café\" <> '\u001Bx\u202Ey'"), sqlSuffix);
  statement.prepare();
  statement.fetchAsWholeNumber(1);
  statement.fetchAsText(2);
  statement.fetchAsText(3);
  statement.fetchAsText(4);
  statement.bindParametersUsing(parameters, 1);
  statement.execute();
  std::unique_ptr<IDADataObject> row(statement.newResultObject());
  while (statement.fetchInto(row.get())) {
    CppNotes item;
    item.readColumns(*row);
    items_.push_back(std::move(item));
  }
  statement.close();
  return numberOfItems();
}

// The counterpart of the select above for keys: the caller's text has to put the id in column 1.
unsigned long CppNotesDataIdManagerBase::select(IDatastoreBaseCLI& datastore, const IString& text,
                                            const IDADataObject& parameters) {
  items_.clear();
  IDAQueryStatement statement(&datastore, text);
  statement.prepare();
  statement.fetchAsWholeNumber(1);
  statement.bindParametersUsing(parameters, 1);
  statement.execute();
  std::unique_ptr<IDADataObject> row(statement.newResultObject());
  while (statement.fetchInto(row.get())) {
    CppNotesDataId item;
    item.readColumns(*row);
    items_.push_back(std::move(item));
  }
  statement.close();
  return numberOfItems();
}

// Lists the ids alone, without the text columns; a CppNotes built from one of these keys can fetch
// the rest with retrieve.
unsigned long CppNotesDataIdManager::selectAll(IDatastoreBaseCLI& datastore) {
  IDADataObject parameters;
  items_.clear();
  IDAQueryStatement statement(&datastore, IDAStatementText("SELECT \"notes\".\"id\" FROM \"notes\""));
  statement.prepare();
  statement.fetchAsWholeNumber(1);
  statement.bindParametersUsing(parameters, 1);
  statement.execute();
  std::unique_ptr<IDADataObject> row(statement.newResultObject());
  while (statement.fetchInto(row.get())) {
    CppNotesDataId item;
    item.readColumns(*row);
    items_.push_back(std::move(item));
  }
  statement.close();
  return numberOfItems();
}
