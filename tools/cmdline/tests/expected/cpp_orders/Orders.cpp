// Orders.cpp - member functions of the data-access classes of the class Orders.
// Generated from the mapping orders-cpp.kiv; changes are lost when the class is generated again.
#include "Orders.hpp"

#include "ida/idaattr.hpp"
#include "ida/idastmt.hpp"

#include <memory>
#include <string>
#include <utility>

// Moves rows of the table "orders" between the database and objects, with one bound SQL statement
// for each operation. On the way out, the attribute methods turn members into parameters, which
// meet the question marks by position, so the order of the addAttribute calls must match the
// statement text. On the way in, a statement is prepared, given a fetch form for each result
// column, bound and executed, and its rows are then copied from a row object into members. Each
// member is paired with a null flag, and both change together. The managers replace their shared
// item list with every query.
Orders::Orders(const OrdersDataId& dataId) {
  if (!dataId.isOrder_idNull()) setOrder_id(dataId.order_id());
}

// The key is carried as text because a BIGINT can need 19 digits, as in 9223372036854775807, which
// a 32-bit long cannot hold.
IDAAttribute Orders::attributeOrder_id(IDABase::ParameterType type) const {
  IDAAttribute value("order_id", IDABase::KIV_BIGINT, 19, 10, IDABase::KIV_NULLABLE, 0, type);
  // The flag decides, not the content of the member: a NULL key sets no value, so the empty string
  // kept beside the flag is not passed on as a key.
  if (!order_idNull_) value.setAsString(order_id_);
  return value;
}

IDAAttribute Orders::attributeCustomer_id(IDABase::ParameterType type) const {
  IDAAttribute value("customer_id", IDABase::KIV_INTEGER, 9, 10, IDABase::KIV_NULLABLE, 0, type);
  if (!customer_idNull_) value.setAsLong(customer_id_);
  return value;
}

IDAAttribute Orders::attributeOrder_date(IDABase::ParameterType type) const {
  IDAAttribute value("order_date", IDABase::KIV_DATE, 0, 10, IDABase::KIV_NULLABLE, 0, type);
  if (!order_dateNull_) value.setAsDate(order_date_);
  return value;
}

IDAAttribute Orders::attributeDelivery_time(IDABase::ParameterType type) const {
  IDAAttribute value("delivery_time", IDABase::KIV_TIME, 0, 10, IDABase::KIV_NULLABLE, 0, type);
  if (!delivery_timeNull_) value.setAsTime(delivery_time_);
  return value;
}

IDAAttribute Orders::attributeShipped_at(IDABase::ParameterType type) const {
  IDAAttribute value("shipped_at", IDABase::KIV_TIMESTAMP, 3, 10, IDABase::KIV_NULLABLE, 0, type);
  if (!shipped_atNull_) value.setAsTimeStamp(shipped_at_);
  return value;
}

IDAAttribute Orders::attributeStatus(IDABase::ParameterType type) const {
  IDAAttribute value("status", IDABase::KIV_VARCHAR, 1, 10, IDABase::KIV_NULLABLE, 0, type);
  if (!statusNull_) value.setAsString(status_);
  return value;
}

// The amount goes over as a decimal, so it takes no detour through binary floating point, which
// cannot hold values such as 0.10 exactly.
IDAAttribute Orders::attributeDiscount(IDABase::ParameterType type) const {
  IDAAttribute value("discount", IDABase::KIV_DECIMAL, 5, 2, IDABase::KIV_NULLABLE, 0, type);
  if (!discountNull_) value.setAsDecimal(discount_);
  return value;
}

IDAAttribute Orders::attributeRemark(IDABase::ParameterType type) const {
  IDAAttribute value("remark", IDABase::KIV_VARCHAR, 200, 10, IDABase::KIV_NULLABLE, 0, type);
  if (!remarkNull_) value.setAsString(remark_);
  return value;
}

// Reads eight neighbouring columns in attribute order, order_id to remark. With first = 1 these
// are columns 1 to 8, with first = 3 columns 3 to 10, which lets the object sit inside a wider
// row. Values and flags are both overwritten, so nothing from an earlier row survives.
void Orders::readColumns(const IDADataObject& row, unsigned int first) {
  unsigned int column = first;
  {
    // The position is used before it is raised, so the first read hits column "first" itself;
    // retrieve starts at 0 and raises before each read instead.
    const IDAAttribute& value = row.attributeAt(column++);
    order_idNull_ = value.isNull();
    // The conversion runs only on a value that is not NULL. For NULL the member falls back to its
    // default, so no stale key stays behind the flag.
    order_id_ = order_idNull_ ? IString() : value.asString();
  }
  {
    const IDAAttribute& value = row.attributeAt(column++);
    customer_idNull_ = value.isNull();
    customer_id_ = customer_idNull_ ? long() : value.asLong();
  }
  {
    const IDAAttribute& value = row.attributeAt(column++);
    order_dateNull_ = value.isNull();
    order_date_ = order_dateNull_ ? IDate() : value.asDate();
  }
  {
    const IDAAttribute& value = row.attributeAt(column++);
    delivery_timeNull_ = value.isNull();
    delivery_time_ = delivery_timeNull_ ? ITime() : value.asTime();
  }
  {
    const IDAAttribute& value = row.attributeAt(column++);
    shipped_atNull_ = value.isNull();
    shipped_at_ = shipped_atNull_ ? ITimeStamp() : value.asTimeStamp();
  }
  {
    const IDAAttribute& value = row.attributeAt(column++);
    statusNull_ = value.isNull();
    status_ = statusNull_ ? IString() : value.asString();
  }
  {
    const IDAAttribute& value = row.attributeAt(column++);
    discountNull_ = value.isNull();
    discount_ = discountNull_ ? IBinaryCodedDecimal() : value.asDecimal();
  }
  {
    const IDAAttribute& value = row.attributeAt(column++);
    remarkNull_ = value.isNull();
    remark_ = remarkNull_ ? IString() : value.asString();
  }
}

// Joins the eight values with blanks in attribute order and shows NULL as a hyphen; with all flags
// set the result is "- - - - - - - -". The text is for display, not for parsing: a remark can
// itself contain blanks or be a single hyphen.
IString Orders::asString() const {
  IString text;
  {
    // The value passes through an attribute so that the runtime formats it by column type. The
    // description repeats the one in attributeOrder_id, and the two have to stay alike; the same
    // goes for the other columns below.
    IDAAttribute value("order_id", IDABase::KIV_BIGINT, 19, 10, IDABase::KIV_NULLABLE, 0, IDABase::KIV_PARAM_INPUT);
    if (!order_idNull_) value.setAsString(order_id_);
    text += order_idNull_ ? IString("-") : value.asString();
  }
  text += " ";
  {
    IDAAttribute value("customer_id", IDABase::KIV_INTEGER, 9, 10, IDABase::KIV_NULLABLE, 0, IDABase::KIV_PARAM_INPUT);
    if (!customer_idNull_) value.setAsLong(customer_id_);
    text += customer_idNull_ ? IString("-") : value.asString();
  }
  text += " ";
  {
    IDAAttribute value("order_date", IDABase::KIV_DATE, 0, 10, IDABase::KIV_NULLABLE, 0, IDABase::KIV_PARAM_INPUT);
    if (!order_dateNull_) value.setAsDate(order_date_);
    text += order_dateNull_ ? IString("-") : value.asString();
  }
  text += " ";
  {
    IDAAttribute value("delivery_time", IDABase::KIV_TIME, 0, 10, IDABase::KIV_NULLABLE, 0, IDABase::KIV_PARAM_INPUT);
    if (!delivery_timeNull_) value.setAsTime(delivery_time_);
    text += delivery_timeNull_ ? IString("-") : value.asString();
  }
  text += " ";
  {
    IDAAttribute value("shipped_at", IDABase::KIV_TIMESTAMP, 3, 10, IDABase::KIV_NULLABLE, 0, IDABase::KIV_PARAM_INPUT);
    if (!shipped_atNull_) value.setAsTimeStamp(shipped_at_);
    text += shipped_atNull_ ? IString("-") : value.asString();
  }
  text += " ";
  {
    IDAAttribute value("status", IDABase::KIV_VARCHAR, 1, 10, IDABase::KIV_NULLABLE, 0, IDABase::KIV_PARAM_INPUT);
    if (!statusNull_) value.setAsString(status_);
    text += statusNull_ ? IString("-") : value.asString();
  }
  text += " ";
  {
    IDAAttribute value("discount", IDABase::KIV_DECIMAL, 5, 2, IDABase::KIV_NULLABLE, 0, IDABase::KIV_PARAM_INPUT);
    if (!discountNull_) value.setAsDecimal(discount_);
    text += discountNull_ ? IString("-") : value.asString();
  }
  text += " ";
  {
    IDAAttribute value("remark", IDABase::KIV_VARCHAR, 200, 10, IDABase::KIV_NULLABLE, 0, IDABase::KIV_PARAM_INPUT);
    if (!remarkNull_) value.setAsString(remark_);
    text += remarkNull_ ? IString("-") : value.asString();
  }
  return text;
}

// Counterpart of the constructor that takes a data identifier. A NULL key is not copied, so it
// does not turn into an empty key that counts as set.
OrdersDataId Orders::dataId() const {
  OrdersDataId key;
  if (!order_idNull_) key.setOrder_id(order_id_);
  return key;
}

// Needs just one column, the key, so it fits the key-only queries of the data identifier managers
// as well as a wider row in which "first" points at order_id.
void OrdersDataId::readColumns(const IDADataObject& row, unsigned int first) {
  unsigned int column = first;
  {
    const IDAAttribute& value = row.attributeAt(column++);
    order_idNull_ = value.isNull();
    order_id_ = order_idNull_ ? IString() : value.asString();
  }
}

IString OrdersDataId::asString() const {
  IString text;
  {
    IDAAttribute value("order_id", IDABase::KIV_BIGINT, 19, 10, IDABase::KIV_NULLABLE, 0, IDABase::KIV_PARAM_INPUT);
    if (!order_idNull_) value.setAsString(order_id_);
    text += order_idNull_ ? IString("-") : value.asString();
  }
  return text;
}

// Looks up the row by the order_id already set in this object and fills the other seven members.
// The key is not selected again, so result column 1 is customer_id. A comparison with NULL is
// never true in SQL, so a NULL key finds no row.
IBoolean Orders::retrieve(IDatastoreBaseCLI& datastore) {
  IDADataObject parameters;
  parameters.addAttribute(attributeOrder_id(IDABase::KIV_PARAM_INPUT));
  IDAQueryStatement statement(&datastore, IDAStatementText("SELECT \"orders\".\"customer_id\", \"orders\".\"order_date\", \"orders\".\"delivery_time\", \"orders\".\"shipped_at\", \"orders\".\"status\", \"orders\".\"discount\", \"orders\".\"remark\" FROM \"orders\" WHERE \"orders\".\"order_id\" = ? "));
  statement.prepare();
  // Fetch forms go by position in this SELECT, one lower than in the manager queries: customer_id
  // is 1 here and 2 there. Adding or moving a column means changing these numbers, the SELECT list
  // and the reads below together.
  statement.fetchAsWholeNumber(1);
  statement.fetchAsStoredText(2);
  statement.fetchAsStoredText(3);
  statement.fetchAsStoredText(4);
  statement.fetchAsText(5);
  statement.fetchAsDecimal(6);
  statement.fetchAsText(7);
  statement.bindParametersUsing(parameters, 1);
  statement.execute();
  unsigned int position = 0;
  ++position;
  (void)position;
  // The smart pointer owns the row object, so it is released on the early return as well as at the
  // end.
  std::unique_ptr<IDADataObject> row(statement.newResultObject());
  // Without a row the method leaves before any setter runs, so the members keep the values they
  // had.
  if (!statement.fetchInto(row.get())) return false;
  unsigned int column = 0;
  {
    // Raised before use, the counter gives column 1 here and reaches 7 at remark.
    const IDAAttribute& value = row->attributeAt(++column);
    // Going through the setters keeps value and null flag in step.
    if (value.isNull()) setCustomer_idNull(); else setCustomer_id(value.asLong());
  }
  {
    const IDAAttribute& value = row->attributeAt(++column);
    if (value.isNull()) setOrder_dateNull(); else setOrder_date(value.asDate());
  }
  {
    const IDAAttribute& value = row->attributeAt(++column);
    if (value.isNull()) setDelivery_timeNull(); else setDelivery_time(value.asTime());
  }
  {
    const IDAAttribute& value = row->attributeAt(++column);
    if (value.isNull()) setShipped_atNull(); else setShipped_at(value.asTimeStamp());
  }
  {
    const IDAAttribute& value = row->attributeAt(++column);
    if (value.isNull()) setStatusNull(); else setStatus(value.asString());
  }
  {
    const IDAAttribute& value = row->attributeAt(++column);
    if (value.isNull()) setDiscountNull(); else setDiscount(value.asDecimal());
  }
  {
    const IDAAttribute& value = row->attributeAt(++column);
    if (value.isNull()) setRemarkNull(); else setRemark(value.asString());
  }
  (void)column;
  return true;
}

// Inserts all eight columns by name. A member that is NULL is therefore sent as NULL, and a
// default defined in the table does not step in for it. The object itself is left unchanged.
long Orders::add(IDatastoreBaseCLI& datastore) {
  IDADataObject parameters;
  // The key comes first here, as in the column list of the INSERT; updateAll needs it last.
  parameters.addAttribute(attributeOrder_id(IDABase::KIV_PARAM_INPUT));
  parameters.addAttribute(attributeCustomer_id(IDABase::KIV_PARAM_INPUT));
  parameters.addAttribute(attributeOrder_date(IDABase::KIV_PARAM_INPUT));
  parameters.addAttribute(attributeDelivery_time(IDABase::KIV_PARAM_INPUT));
  parameters.addAttribute(attributeShipped_at(IDABase::KIV_PARAM_INPUT));
  parameters.addAttribute(attributeStatus(IDABase::KIV_PARAM_INPUT));
  parameters.addAttribute(attributeDiscount(IDABase::KIV_PARAM_INPUT));
  parameters.addAttribute(attributeRemark(IDABase::KIV_PARAM_INPUT));
  IDAStatement statement(&datastore, IDAStatementText("INSERT INTO \"orders\" (\"order_id\", \"customer_id\", \"order_date\", \"delivery_time\", \"shipped_at\", \"status\", \"discount\", \"remark\") VALUES (?, ?, ?, ?, ?, ?, ?, ?) "));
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
  (void)position;
  return statement.rowCount();
}

// Deletes by key alone, whatever the other members hold. The object keeps its values afterwards,
// so it can still be displayed or added again.
long Orders::del(IDatastoreBaseCLI& datastore) {
  IDADataObject parameters;
  parameters.addAttribute(attributeOrder_id(IDABase::KIV_PARAM_INPUT));
  IDAStatement statement(&datastore, IDAStatementText("DELETE FROM \"orders\" WHERE \"orders\".\"order_id\" = ? "));
  statement.prepare();
  statement.bindParametersUsing(parameters, 1);
  statement.execute();
  unsigned int position = 0;
  ++position;
  (void)position;
  // A count of 0 means that no row had this key.
  return statement.rowCount();
}

// Writes every column except the key, changed or not. Members that were never loaded or set
// overwrite the stored values with NULL, so retrieve the row first when only some of them are to
// change. Setting a new order_id does not rename the row; it aims the update at another one.
long Orders::updateAll(IDatastoreBaseCLI& datastore) {
  IDADataObject parameters;
  parameters.addAttribute(attributeCustomer_id(IDABase::KIV_PARAM_INPUT));
  parameters.addAttribute(attributeOrder_date(IDABase::KIV_PARAM_INPUT));
  parameters.addAttribute(attributeDelivery_time(IDABase::KIV_PARAM_INPUT));
  parameters.addAttribute(attributeShipped_at(IDABase::KIV_PARAM_INPUT));
  parameters.addAttribute(attributeStatus(IDABase::KIV_PARAM_INPUT));
  parameters.addAttribute(attributeDiscount(IDABase::KIV_PARAM_INPUT));
  parameters.addAttribute(attributeRemark(IDABase::KIV_PARAM_INPUT));
  // The key is added last because its question mark stands in the WHERE clause, after the seven of
  // the SET list.
  parameters.addAttribute(attributeOrder_id(IDABase::KIV_PARAM_INPUT));
  IDAStatement statement(&datastore, IDAStatementText("UPDATE \"orders\" SET \"customer_id\" = ?, \"order_date\" = ?, \"delivery_time\" = ?, \"shipped_at\" = ?, \"status\" = ?, \"discount\" = ?, \"remark\" = ? WHERE \"orders\".\"order_id\" = ? "));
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
  (void)position;
  return statement.rowCount();
}

// Runs a query text supplied by the caller. It must deliver the eight columns in the order
// order_id to remark, since fetch forms and readColumns go by position and not by name. The
// parameters must follow the order of the question marks in the text.
unsigned long OrdersManagerBase::select(IDatastoreBaseCLI& datastore, const IString& text,
                                      const IDADataObject& parameters) {
  // Emptied before the statement is even prepared, so rows of an earlier query do not remain if a
  // later step fails.
  items_.clear();
  IDAQueryStatement statement(&datastore, text);
  statement.prepare();
  // Fetching the key as text matches the string member that readColumns fills.
  statement.fetchAsText(1);
  statement.fetchAsWholeNumber(2);
  statement.fetchAsStoredText(3);
  statement.fetchAsStoredText(4);
  statement.fetchAsStoredText(5);
  statement.fetchAsText(6);
  statement.fetchAsDecimal(7);
  statement.fetchAsText(8);
  statement.bindParametersUsing(parameters, 1);
  statement.execute();
  // One row object serves all fetches, so its values have to be copied out before the next fetch
  // overwrites them.
  std::unique_ptr<IDADataObject> row(statement.newResultObject());
  while (statement.fetchInto(row.get())) {
    Orders item;
    item.readColumns(*row);
    // The item is not used again in this pass, so its strings can be moved into the list rather
    // than copied.
    items_.push_back(std::move(item));
  }
  statement.close();
  return numberOfItems();
}

// Loads the whole table into memory. Without an ORDER BY the database may return the rows in any
// order. The steps repeat those of select with a fixed text, so a change to the columns or fetch
// forms belongs in both methods.
unsigned long OrdersManager::selectAll(IDatastoreBaseCLI& datastore) {
  IDADataObject parameters;
  items_.clear();
  IDAQueryStatement statement(&datastore, IDAStatementText("SELECT \"orders\".\"order_id\", \"orders\".\"customer_id\", \"orders\".\"order_date\", \"orders\".\"delivery_time\", \"orders\".\"shipped_at\", \"orders\".\"status\", \"orders\".\"discount\", \"orders\".\"remark\" FROM \"orders\""));
  statement.prepare();
  statement.fetchAsText(1);
  statement.fetchAsWholeNumber(2);
  statement.fetchAsStoredText(3);
  statement.fetchAsStoredText(4);
  statement.fetchAsStoredText(5);
  statement.fetchAsText(6);
  statement.fetchAsDecimal(7);
  statement.fetchAsText(8);
  // The parameter object is empty, since the text has no question marks.
  statement.bindParametersUsing(parameters, 1);
  statement.execute();
  std::unique_ptr<IDADataObject> row(statement.newResultObject());
  while (statement.fetchInto(row.get())) {
    Orders item;
    item.readColumns(*row);
    items_.push_back(std::move(item));
  }
  statement.close();
  return numberOfItems();
}

// Like the select for whole rows, but fills the list with keys only; the caller's text has to
// deliver order_id as its first column.
unsigned long OrdersDataIdManagerBase::select(IDatastoreBaseCLI& datastore, const IString& text,
                                            const IDADataObject& parameters) {
  items_.clear();
  IDAQueryStatement statement(&datastore, text);
  statement.prepare();
  statement.fetchAsText(1);
  statement.bindParametersUsing(parameters, 1);
  statement.execute();
  std::unique_ptr<IDADataObject> row(statement.newResultObject());
  while (statement.fetchInto(row.get())) {
    OrdersDataId item;
    item.readColumns(*row);
    items_.push_back(std::move(item));
  }
  statement.close();
  return numberOfItems();
}

// Lists the key of every row without reading the other columns, which suits a caller that
// retrieves single orders later. The order of the keys is left to the database.
unsigned long OrdersDataIdManager::selectAll(IDatastoreBaseCLI& datastore) {
  IDADataObject parameters;
  items_.clear();
  IDAQueryStatement statement(&datastore, IDAStatementText("SELECT \"orders\".\"order_id\" FROM \"orders\""));
  statement.prepare();
  statement.fetchAsText(1);
  statement.bindParametersUsing(parameters, 1);
  statement.execute();
  std::unique_ptr<IDADataObject> row(statement.newResultObject());
  while (statement.fetchInto(row.get())) {
    OrdersDataId item;
    // Reads column 1, the sole column of this query, and carries a NULL over as a set flag.
    item.readColumns(*row);
    items_.push_back(std::move(item));
  }
  statement.close();
  return numberOfItems();
}
