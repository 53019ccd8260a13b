// Customers.cpp - member functions of the data-access classes of the class Customers.
// Generated from the mapping orders-cpp.kiv; changes are lost when the class is generated again.
#include "Customers.hpp"

#include "ida/idaattr.hpp"
#include "ida/idastmt.hpp"

#include <memory>
#include <string>
#include <utility>

// Moves rows of the "customers" table between the database and C++ objects through parameterised
// SQL. Going out, the attribute methods wrap each field and its null flag, and add, del and
// updateAll bind those wrappers to the question marks by position. Coming in, retrieve fills one
// object through its setters, while the managers build a fresh object per row with readColumns and
// collect them in items_. Nothing matches columns by name at run time, so SQL text, fetch calls,
// parameter order and reading order must agree. Each statement runs in the order prepare, fetch
// kinds if it is a query, bind, execute.
Customers::Customers(const CustomersDataId& dataId) {
  // A null key in the identifier is not copied, so customer_idNull_ keeps its initial true. The
  // other eight attributes also start as null until retrieve or a setter fills them.
  if (!dataId.isCustomer_idNull()) setCustomer_id(dataId.customer_id());
}

// Pairs the field with its column description for binding. The value is set only when the null
// flag is clear; otherwise the attribute is returned without one, so a null field is not sent as
// the 0 that customer_id_ holds. The other attribute methods follow the same pattern, differing in
// column description and in the setter that suits the field's type.
IDAAttribute Customers::attributeCustomer_id(IDABase::ParameterType type) const {
  IDAAttribute value("customer_id", IDABase::KIV_INTEGER, 9, 10, IDABase::KIV_NULLABLE, 0, type);
  if (!customer_idNull_) value.setAsLong(customer_id_);
  return value;
}

IDAAttribute Customers::attributeName(IDABase::ParameterType type) const {
  IDAAttribute value("name", IDABase::KIV_VARCHAR, 60, 10, IDABase::KIV_NULLABLE, 0, type);
  if (!nameNull_) value.setAsString(name_);
  return value;
}

IDAAttribute Customers::attributeEmail(IDABase::ParameterType type) const {
  IDAAttribute value("email", IDABase::KIV_VARCHAR, 80, 10, IDABase::KIV_NULLABLE, 0, type);
  if (!emailNull_) value.setAsString(email_);
  return value;
}

IDAAttribute Customers::attributeCountry(IDABase::ParameterType type) const {
  IDAAttribute value("country", IDABase::KIV_VARCHAR, 2, 10, IDABase::KIV_NULLABLE, 0, type);
  if (!countryNull_) value.setAsString(country_);
  return value;
}

IDAAttribute Customers::attributePhone(IDABase::ParameterType type) const {
  IDAAttribute value("phone", IDABase::KIV_VARCHAR, 16, 10, IDABase::KIV_NULLABLE, 0, type);
  if (!phoneNull_) value.setAsString(phone_);
  return value;
}

// The amount stays a decimal all the way: setAsDecimal here, fetchAsDecimal and asDecimal on the
// way back. It does not pass through a binary floating-point type in this class.
IDAAttribute Customers::attributeCredit_limit(IDABase::ParameterType type) const {
  IDAAttribute value("credit_limit", IDABase::KIV_DECIMAL, 10, 2, IDABase::KIV_NULLABLE, 0, type);
  if (!credit_limitNull_) value.setAsDecimal(credit_limit_);
  return value;
}

IDAAttribute Customers::attributeBirth_date(IDABase::ParameterType type) const {
  IDAAttribute value("birth_date", IDABase::KIV_DATE, 0, 10, IDABase::KIV_NULLABLE, 0, type);
  if (!birth_dateNull_) value.setAsDate(birth_date_);
  return value;
}

IDAAttribute Customers::attributeCreated_at(IDABase::ParameterType type) const {
  IDAAttribute value("created_at", IDABase::KIV_TIMESTAMP, 3, 10, IDABase::KIV_NULLABLE, 0, type);
  if (!created_atNull_) value.setAsTimeStamp(created_at_);
  return value;
}

IDAAttribute Customers::attributeNotes(IDABase::ParameterType type) const {
  IDAAttribute value("notes", IDABase::KIV_VARCHAR, 0, 10, IDABase::KIV_NULLABLE, 0, type);
  if (!notesNull_) value.setAsString(notes_);
  return value;
}

// Reads nine consecutive columns, advancing the position after each read. With first = 1,
// customer_id comes from column 1 and notes from column 9; with first = 4 they would come from 4
// and 12. The row must therefore hold the attributes without gaps and in this order, which differs
// from the select list in retrieve, where the key is absent.
void Customers::readColumns(const IDADataObject& row, unsigned int first) {
  unsigned int column = first;
  {
    const IDAAttribute& value = row.attributeAt(column++);
    // The flag is assigned first because the next line chooses by it. For a null the field is
    // reset to its default value, so a value from an earlier read does not linger behind the flag.
    // Each block below does the same.
    customer_idNull_ = value.isNull();
    customer_id_ = customer_idNull_ ? long() : value.asLong();
  }
  {
    const IDAAttribute& value = row.attributeAt(column++);
    nameNull_ = value.isNull();
    name_ = nameNull_ ? IString() : value.asString();
  }
  {
    const IDAAttribute& value = row.attributeAt(column++);
    emailNull_ = value.isNull();
    email_ = emailNull_ ? IString() : value.asString();
  }
  {
    const IDAAttribute& value = row.attributeAt(column++);
    countryNull_ = value.isNull();
    country_ = countryNull_ ? IString() : value.asString();
  }
  {
    const IDAAttribute& value = row.attributeAt(column++);
    phoneNull_ = value.isNull();
    phone_ = phoneNull_ ? IString() : value.asString();
  }
  {
    const IDAAttribute& value = row.attributeAt(column++);
    credit_limitNull_ = value.isNull();
    credit_limit_ = credit_limitNull_ ? IBinaryCodedDecimal() : value.asDecimal();
  }
  {
    const IDAAttribute& value = row.attributeAt(column++);
    birth_dateNull_ = value.isNull();
    birth_date_ = birth_dateNull_ ? IDate() : value.asDate();
  }
  {
    const IDAAttribute& value = row.attributeAt(column++);
    created_atNull_ = value.isNull();
    created_at_ = created_atNull_ ? ITimeStamp() : value.asTimeStamp();
  }
  {
    const IDAAttribute& value = row.attributeAt(column++);
    notesNull_ = value.isNull();
    notes_ = notesNull_ ? IString() : value.asString();
  }
}

// Builds one line of nine values with eight blanks between them. An object with nothing set gives
// "- - - - - - - - -". Values are not quoted, so a name containing a blank, or a text that is
// itself "-", cannot be told apart from the separators or a null; use the result for display
// rather than for parsing.
IString Customers::asString() const {
  IString text;
  {
    // Each block repeats the column description of the matching attribute method instead of
    // calling it, so a change of type or size has to be made in both places.
    IDAAttribute value("customer_id", IDABase::KIV_INTEGER, 9, 10, IDABase::KIV_NULLABLE, 0, IDABase::KIV_PARAM_INPUT);
    if (!customer_idNull_) value.setAsLong(customer_id_);
    text += customer_idNull_ ? IString("-") : value.asString();
  }
  text += " ";
  {
    IDAAttribute value("name", IDABase::KIV_VARCHAR, 60, 10, IDABase::KIV_NULLABLE, 0, IDABase::KIV_PARAM_INPUT);
    if (!nameNull_) value.setAsString(name_);
    text += nameNull_ ? IString("-") : value.asString();
  }
  text += " ";
  {
    IDAAttribute value("email", IDABase::KIV_VARCHAR, 80, 10, IDABase::KIV_NULLABLE, 0, IDABase::KIV_PARAM_INPUT);
    if (!emailNull_) value.setAsString(email_);
    text += emailNull_ ? IString("-") : value.asString();
  }
  text += " ";
  {
    IDAAttribute value("country", IDABase::KIV_VARCHAR, 2, 10, IDABase::KIV_NULLABLE, 0, IDABase::KIV_PARAM_INPUT);
    if (!countryNull_) value.setAsString(country_);
    text += countryNull_ ? IString("-") : value.asString();
  }
  text += " ";
  {
    IDAAttribute value("phone", IDABase::KIV_VARCHAR, 16, 10, IDABase::KIV_NULLABLE, 0, IDABase::KIV_PARAM_INPUT);
    if (!phoneNull_) value.setAsString(phone_);
    text += phoneNull_ ? IString("-") : value.asString();
  }
  text += " ";
  {
    IDAAttribute value("credit_limit", IDABase::KIV_DECIMAL, 10, 2, IDABase::KIV_NULLABLE, 0, IDABase::KIV_PARAM_INPUT);
    if (!credit_limitNull_) value.setAsDecimal(credit_limit_);
    text += credit_limitNull_ ? IString("-") : value.asString();
  }
  text += " ";
  {
    IDAAttribute value("birth_date", IDABase::KIV_DATE, 0, 10, IDABase::KIV_NULLABLE, 0, IDABase::KIV_PARAM_INPUT);
    if (!birth_dateNull_) value.setAsDate(birth_date_);
    text += birth_dateNull_ ? IString("-") : value.asString();
  }
  text += " ";
  {
    IDAAttribute value("created_at", IDABase::KIV_TIMESTAMP, 3, 10, IDABase::KIV_NULLABLE, 0, IDABase::KIV_PARAM_INPUT);
    if (!created_atNull_) value.setAsTimeStamp(created_at_);
    text += created_atNull_ ? IString("-") : value.asString();
  }
  text += " ";
  {
    IDAAttribute value("notes", IDABase::KIV_VARCHAR, 0, 10, IDABase::KIV_NULLABLE, 0, IDABase::KIV_PARAM_INPUT);
    if (!notesNull_) value.setAsString(notes_);
    text += notesNull_ ? IString("-") : value.asString();
  }
  return text;
}

// The reverse of the constructor that takes an identifier. A null key yields an identifier that is
// null as well, not one holding 0.
CustomersDataId Customers::dataId() const {
  CustomersDataId key;
  if (!customer_idNull_) key.setCustomer_id(customer_id_);
  return key;
}

// Expects the key alone at position first, as the select list of the identifier query delivers it.
void CustomersDataId::readColumns(const IDADataObject& row, unsigned int first) {
  unsigned int column = first;
  {
    const IDAAttribute& value = row.attributeAt(column++);
    customer_idNull_ = value.isNull();
    customer_id_ = customer_idNull_ ? long() : value.asLong();
  }
}

IString CustomersDataId::asString() const {
  IString text;
  {
    IDAAttribute value("customer_id", IDABase::KIV_INTEGER, 9, 10, IDABase::KIV_NULLABLE, 0, IDABase::KIV_PARAM_INPUT);
    if (!customer_idNull_) value.setAsLong(customer_id_);
    text += customer_idNull_ ? IString("-") : value.asString();
  }
  return text;
}

// Looks the row up by the customer_id already in the object, so the key must be set first, for
// example through the constructor that takes an identifier. The key is not in the select list and
// is left as it was; the other eight attributes are overwritten, nulls included.
IBoolean Customers::retrieve(IDatastoreBaseCLI& datastore) {
  IDADataObject parameters;
  parameters.addAttribute(attributeCustomer_id(IDABase::KIV_PARAM_INPUT));
  IDAQueryStatement statement(&datastore, IDAStatementText("SELECT \"customers\".\"name\", \"customers\".\"email\", \"customers\".\"country\", \"customers\".\"phone\", \"customers\".\"credit_limit\", \"customers\".\"birth_date\", \"customers\".\"created_at\", \"customers\".\"notes\" FROM \"customers\" WHERE \"customers\".\"customer_id\" = ? "));
  statement.prepare();
  // The numbers are positions in the select list. Because the key is not selected, name is 1 and
  // notes is 8, one less than in the manager queries. A column added to the SELECT shifts the
  // numbers after it, here and in the reading blocks below.
  statement.fetchAsText(1);
  statement.fetchAsText(2);
  statement.fetchAsText(3);
  statement.fetchAsText(4);
  statement.fetchAsDecimal(5);
  // birth_date and created_at are fetched in their stored text form and become an IDate and an
  // ITimeStamp only when asDate and asTimeStamp are called below.
  statement.fetchAsStoredText(6);
  statement.fetchAsStoredText(7);
  statement.fetchAsText(8);
  statement.bindParametersUsing(parameters, 1);
  statement.execute();
  unsigned int position = 0;
  ++position;
  (void)position;
  std::unique_ptr<IDADataObject> row(statement.newResultObject());
  // When no row is found the method leaves before any setter runs, so the object keeps its former
  // values. The unique_ptr releases the row object on this path too. Only one row is ever fetched.
  if (!statement.fetchInto(row.get())) return false;
  // Starts at 0 because the blocks increment before reading: the first ++column gives 1, the
  // position of name.
  unsigned int column = 0;
  {
    const IDAAttribute& value = row->attributeAt(++column);
    if (value.isNull()) setNameNull(); else setName(value.asString());
  }
  {
    const IDAAttribute& value = row->attributeAt(++column);
    if (value.isNull()) setEmailNull(); else setEmail(value.asString());
  }
  {
    const IDAAttribute& value = row->attributeAt(++column);
    if (value.isNull()) setCountryNull(); else setCountry(value.asString());
  }
  {
    const IDAAttribute& value = row->attributeAt(++column);
    if (value.isNull()) setPhoneNull(); else setPhone(value.asString());
  }
  {
    const IDAAttribute& value = row->attributeAt(++column);
    if (value.isNull()) setCredit_limitNull(); else setCredit_limit(value.asDecimal());
  }
  {
    const IDAAttribute& value = row->attributeAt(++column);
    if (value.isNull()) setBirth_dateNull(); else setBirth_date(value.asDate());
  }
  {
    const IDAAttribute& value = row->attributeAt(++column);
    if (value.isNull()) setCreated_atNull(); else setCreated_at(value.asTimeStamp());
  }
  {
    const IDAAttribute& value = row->attributeAt(++column);
    if (value.isNull()) setNotesNull(); else setNotes(value.asString());
  }
  (void)column;
  return true;
}

// Inserts all nine attributes, the key included; no key is generated or read back here. Parameters
// are added in the order of the column list, so the first question mark takes customer_id and the
// ninth notes. Swapping two addAttribute calls would put values into the wrong columns.
long Customers::add(IDatastoreBaseCLI& datastore) {
  IDADataObject parameters;
  parameters.addAttribute(attributeCustomer_id(IDABase::KIV_PARAM_INPUT));
  parameters.addAttribute(attributeName(IDABase::KIV_PARAM_INPUT));
  parameters.addAttribute(attributeEmail(IDABase::KIV_PARAM_INPUT));
  parameters.addAttribute(attributeCountry(IDABase::KIV_PARAM_INPUT));
  parameters.addAttribute(attributePhone(IDABase::KIV_PARAM_INPUT));
  parameters.addAttribute(attributeCredit_limit(IDABase::KIV_PARAM_INPUT));
  parameters.addAttribute(attributeBirth_date(IDABase::KIV_PARAM_INPUT));
  parameters.addAttribute(attributeCreated_at(IDABase::KIV_PARAM_INPUT));
  parameters.addAttribute(attributeNotes(IDABase::KIV_PARAM_INPUT));
  IDAStatement statement(&datastore, IDAStatementText("INSERT INTO \"customers\" (\"customer_id\", \"name\", \"email\", \"country\", \"phone\", \"credit_limit\", \"birth_date\", \"created_at\", \"notes\") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?) "));
  statement.prepare();
  statement.bindParametersUsing(parameters, 1);
  statement.execute();
  unsigned int position = 0;
  ++position;
  ++position;
  ++position;
  ++position;
  ++position;
  ++position;
  ++position;
  ++position;
  ++position;
  (void)position;
  return statement.rowCount();
}

// Only the key matters here; other fields may be unset or stale. The object itself is not changed,
// so it still holds its values after the row is deleted.
long Customers::del(IDatastoreBaseCLI& datastore) {
  IDADataObject parameters;
  parameters.addAttribute(attributeCustomer_id(IDABase::KIV_PARAM_INPUT));
  IDAStatement statement(&datastore, IDAStatementText("DELETE FROM \"customers\" WHERE \"customers\".\"customer_id\" = ? "));
  statement.prepare();
  statement.bindParametersUsing(parameters, 1);
  statement.execute();
  unsigned int position = 0;
  ++position;
  (void)position;
  return statement.rowCount();
}

// Overwrites all eight non-key columns, whether or not they were changed. An object built from an
// identifier alone has those attributes still null, so call retrieve first if existing values are
// to survive. The result is the statement's row count, which lets the caller see whether a row was
// reached.
long Customers::updateAll(IDatastoreBaseCLI& datastore) {
  IDADataObject parameters;
  parameters.addAttribute(attributeName(IDABase::KIV_PARAM_INPUT));
  parameters.addAttribute(attributeEmail(IDABase::KIV_PARAM_INPUT));
  parameters.addAttribute(attributeCountry(IDABase::KIV_PARAM_INPUT));
  parameters.addAttribute(attributePhone(IDABase::KIV_PARAM_INPUT));
  parameters.addAttribute(attributeCredit_limit(IDABase::KIV_PARAM_INPUT));
  parameters.addAttribute(attributeBirth_date(IDABase::KIV_PARAM_INPUT));
  parameters.addAttribute(attributeCreated_at(IDABase::KIV_PARAM_INPUT));
  parameters.addAttribute(attributeNotes(IDABase::KIV_PARAM_INPUT));
  // The key goes last because its question mark is in the WHERE clause, after the eight of the SET
  // list. That makes it parameter 9, whereas in add it is parameter 1.
  parameters.addAttribute(attributeCustomer_id(IDABase::KIV_PARAM_INPUT));
  IDAStatement statement(&datastore, IDAStatementText("UPDATE \"customers\" SET \"name\" = ?, \"email\" = ?, \"country\" = ?, \"phone\" = ?, \"credit_limit\" = ?, \"birth_date\" = ?, \"created_at\" = ?, \"notes\" = ? WHERE \"customers\".\"customer_id\" = ? "));
  statement.prepare();
  statement.bindParametersUsing(parameters, 1);
  statement.execute();
  unsigned int position = 0;
  ++position;
  ++position;
  ++position;
  ++position;
  ++position;
  ++position;
  ++position;
  ++position;
  ++position;
  (void)position;
  return statement.rowCount();
}

// Runs the caller's query, whose select list must have the nine columns in attribute order, since
// both the fetch kinds and readColumns work by position. The parameters object must supply the
// values for the question marks in the text, in their order.
unsigned long CustomersManagerBase::select(IDatastoreBaseCLI& datastore, const IString& text,
                                      const IDADataObject& parameters) {
  // The old rows go before the statement is even prepared, so a query that finds nothing leaves an
  // empty list and a result of 0.
  items_.clear();
  IDAQueryStatement statement(&datastore, text);
  statement.prepare();
  statement.fetchAsWholeNumber(1);
  statement.fetchAsText(2);
  statement.fetchAsText(3);
  statement.fetchAsText(4);
  statement.fetchAsText(5);
  statement.fetchAsDecimal(6);
  statement.fetchAsStoredText(7);
  statement.fetchAsStoredText(8);
  statement.fetchAsText(9);
  statement.bindParametersUsing(parameters, 1);
  statement.execute();
  // One row object serves the whole loop and is refilled by each fetch. Values are therefore
  // copied into a new item before the next fetch overwrites them.
  std::unique_ptr<IDADataObject> row(statement.newResultObject());
  while (statement.fetchInto(row.get())) {
    Customers item;
    item.readColumns(*row);
    items_.push_back(std::move(item));
  }
  statement.close();
  return numberOfItems();
}

// Same steps as select, with a fixed text. There is no ORDER BY, so the order of the items is up
// to the database, and the whole table is held in memory at once.
unsigned long CustomersManager::selectAll(IDatastoreBaseCLI& datastore) {
  // Stays empty because the text has no question marks.
  IDADataObject parameters;
  items_.clear();
  IDAQueryStatement statement(&datastore, IDAStatementText("SELECT \"customers\".\"customer_id\", \"customers\".\"name\", \"customers\".\"email\", \"customers\".\"country\", \"customers\".\"phone\", \"customers\".\"credit_limit\", \"customers\".\"birth_date\", \"customers\".\"created_at\", \"customers\".\"notes\" FROM \"customers\""));
  statement.prepare();
  statement.fetchAsWholeNumber(1);
  statement.fetchAsText(2);
  statement.fetchAsText(3);
  statement.fetchAsText(4);
  statement.fetchAsText(5);
  statement.fetchAsDecimal(6);
  statement.fetchAsStoredText(7);
  statement.fetchAsStoredText(8);
  statement.fetchAsText(9);
  statement.bindParametersUsing(parameters, 1);
  statement.execute();
  std::unique_ptr<IDADataObject> row(statement.newResultObject());
  while (statement.fetchInto(row.get())) {
    Customers item;
    item.readColumns(*row);
    items_.push_back(std::move(item));
  }
  statement.close();
  return numberOfItems();
}

// Needs customer_id as the first column of the text; readColumns of the identifier looks at no
// further column.
unsigned long CustomersDataIdManagerBase::select(IDatastoreBaseCLI& datastore, const IString& text,
                                            const IDADataObject& parameters) {
  items_.clear();
  IDAQueryStatement statement(&datastore, text);
  statement.prepare();
  statement.fetchAsWholeNumber(1);
  statement.bindParametersUsing(parameters, 1);
  statement.execute();
  std::unique_ptr<IDADataObject> row(statement.newResultObject());
  while (statement.fetchInto(row.get())) {
    CustomersDataId item;
    item.readColumns(*row);
    items_.push_back(std::move(item));
  }
  statement.close();
  return numberOfItems();
}

// Loads just the keys, which costs less than whole rows. An identifier from the list can be passed
// to the Customers constructor, and retrieve then loads the remaining columns.
unsigned long CustomersDataIdManager::selectAll(IDatastoreBaseCLI& datastore) {
  IDADataObject parameters;
  items_.clear();
  IDAQueryStatement statement(&datastore, IDAStatementText("SELECT \"customers\".\"customer_id\" FROM \"customers\""));
  statement.prepare();
  statement.fetchAsWholeNumber(1);
  statement.bindParametersUsing(parameters, 1);
  statement.execute();
  std::unique_ptr<IDADataObject> row(statement.newResultObject());
  while (statement.fetchInto(row.get())) {
    CustomersDataId item;
    item.readColumns(*row);
    items_.push_back(std::move(item));
  }
  statement.close();
  return numberOfItems();
}
