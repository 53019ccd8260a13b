// Order_lines.cpp - member functions of the data-access classes of the class Order_lines.
// Generated from the mapping orders-cpp.kiv; changes are lost when the class is generated again.
#include "Order_lines.hpp"

#include "ida/idaattr.hpp"
#include "ida/idastmt.hpp"

#include <memory>
#include <string>
#include <utility>

// Maps rows of the "order_lines" table to objects and back, with a row identified by order_id and
// line_no together. The attribute methods turn fields and null flags into parameters, which add,
// del and updateAll bind by position. Queries take the opposite path: retrieve completes an object
// whose two key parts are set, and the managers turn each fetched row into an item through
// readColumns. Select lists, fetch calls and reading order must be changed together, because
// columns are found by position only.
Order_lines::Order_lines(const Order_linesDataId& dataId) {
  // The two key parts are copied independently, so an identifier with only one part set gives an
  // object with the other part still null.
  if (!dataId.isOrder_idNull()) setOrder_id(dataId.order_id());
  if (!dataId.isLine_noNull()) setLine_no(dataId.line_no());
}

// The BIGINT key is kept as an IString and handed over as text, so up to 19 digits pass through
// without being squeezed into a long, which has only 32 bits on some platforms and ends there at
// 2147483647. As elsewhere in this class, a null field yields an attribute with no value set.
IDAAttribute Order_lines::attributeOrder_id(IDABase::ParameterType type) const {
  IDAAttribute value("order_id", IDABase::KIV_BIGINT, 19, 10, IDABase::KIV_NULLABLE, 0, type);
  if (!order_idNull_) value.setAsString(order_id_);
  return value;
}

// line_no is a short in the object, hence setAsShort here and asShort when reading, unlike the two
// long columns product_id and quantity.
IDAAttribute Order_lines::attributeLine_no(IDABase::ParameterType type) const {
  IDAAttribute value("line_no", IDABase::KIV_SMALLINT, 5, 10, IDABase::KIV_NULLABLE, 0, type);
  if (!line_noNull_) value.setAsShort(line_no_);
  return value;
}

IDAAttribute Order_lines::attributeProduct_id(IDABase::ParameterType type) const {
  IDAAttribute value("product_id", IDABase::KIV_INTEGER, 9, 10, IDABase::KIV_NULLABLE, 0, type);
  if (!product_idNull_) value.setAsLong(product_id_);
  return value;
}

IDAAttribute Order_lines::attributeQuantity(IDABase::ParameterType type) const {
  IDAAttribute value("quantity", IDABase::KIV_INTEGER, 9, 10, IDABase::KIV_NULLABLE, 0, type);
  if (!quantityNull_) value.setAsLong(quantity_);
  return value;
}

IDAAttribute Order_lines::attributeUnit_price(IDABase::ParameterType type) const {
  IDAAttribute value("unit_price", IDABase::KIV_DECIMAL, 9, 2, IDABase::KIV_NULLABLE, 0, type);
  if (!unit_priceNull_) value.setAsDecimal(unit_price_);
  return value;
}

// Takes five columns in a row from first: with the default 1, order_id is column 1, line_no 2,
// product_id 3, quantity 4 and unit_price 5. Nulls reset the field to an empty string or zero-like
// default as well as setting its flag, so callers must ask the flag to tell a null quantity from a
// real 0.
void Order_lines::readColumns(const IDADataObject& row, unsigned int first) {
  unsigned int column = first;
  {
    const IDAAttribute& value = row.attributeAt(column++);
    order_idNull_ = value.isNull();
    order_id_ = order_idNull_ ? IString() : value.asString();
  }
  {
    const IDAAttribute& value = row.attributeAt(column++);
    line_noNull_ = value.isNull();
    line_no_ = line_noNull_ ? short() : value.asShort();
  }
  {
    const IDAAttribute& value = row.attributeAt(column++);
    product_idNull_ = value.isNull();
    product_id_ = product_idNull_ ? long() : value.asLong();
  }
  {
    const IDAAttribute& value = row.attributeAt(column++);
    quantityNull_ = value.isNull();
    quantity_ = quantityNull_ ? long() : value.asLong();
  }
  {
    const IDAAttribute& value = row.attributeAt(column++);
    unit_priceNull_ = value.isNull();
    unit_price_ = unit_priceNull_ ? IBinaryCodedDecimal() : value.asDecimal();
  }
}

// Joins five values with four blanks, so an object with nothing set gives "- - - - -". The key
// comes first, in the same form as in the identifier's own asString.
IString Order_lines::asString() const {
  IString text;
  {
    // The column descriptions are written out again here and must be kept in step with those in
    // the attribute methods.
    IDAAttribute value("order_id", IDABase::KIV_BIGINT, 19, 10, IDABase::KIV_NULLABLE, 0, IDABase::KIV_PARAM_INPUT);
    if (!order_idNull_) value.setAsString(order_id_);
    text += order_idNull_ ? IString("-") : value.asString();
  }
  text += " ";
  {
    IDAAttribute value("line_no", IDABase::KIV_SMALLINT, 5, 10, IDABase::KIV_NULLABLE, 0, IDABase::KIV_PARAM_INPUT);
    if (!line_noNull_) value.setAsShort(line_no_);
    text += line_noNull_ ? IString("-") : value.asString();
  }
  text += " ";
  {
    IDAAttribute value("product_id", IDABase::KIV_INTEGER, 9, 10, IDABase::KIV_NULLABLE, 0, IDABase::KIV_PARAM_INPUT);
    if (!product_idNull_) value.setAsLong(product_id_);
    text += product_idNull_ ? IString("-") : value.asString();
  }
  text += " ";
  {
    IDAAttribute value("quantity", IDABase::KIV_INTEGER, 9, 10, IDABase::KIV_NULLABLE, 0, IDABase::KIV_PARAM_INPUT);
    if (!quantityNull_) value.setAsLong(quantity_);
    text += quantityNull_ ? IString("-") : value.asString();
  }
  text += " ";
  {
    IDAAttribute value("unit_price", IDABase::KIV_DECIMAL, 9, 2, IDABase::KIV_NULLABLE, 0, IDABase::KIV_PARAM_INPUT);
    if (!unit_priceNull_) value.setAsDecimal(unit_price_);
    text += unit_priceNull_ ? IString("-") : value.asString();
  }
  return text;
}

// Carries over only the key parts that are set, so nulls survive the trip from object to
// identifier and back through the constructor.
Order_linesDataId Order_lines::dataId() const {
  Order_linesDataId key;
  if (!order_idNull_) key.setOrder_id(order_id_);
  if (!line_noNull_) key.setLine_no(line_no_);
  return key;
}

// Reads order_id at first and line_no right after it. These are also the two leading columns of a
// full row, so the method would work on such a row as well.
void Order_linesDataId::readColumns(const IDADataObject& row, unsigned int first) {
  unsigned int column = first;
  {
    const IDAAttribute& value = row.attributeAt(column++);
    order_idNull_ = value.isNull();
    order_id_ = order_idNull_ ? IString() : value.asString();
  }
  {
    const IDAAttribute& value = row.attributeAt(column++);
    line_noNull_ = value.isNull();
    line_no_ = line_noNull_ ? short() : value.asShort();
  }
}

// Always yields two parts with one blank between them; a half-set key still shows its missing part
// as "-".
IString Order_linesDataId::asString() const {
  IString text;
  {
    IDAAttribute value("order_id", IDABase::KIV_BIGINT, 19, 10, IDABase::KIV_NULLABLE, 0, IDABase::KIV_PARAM_INPUT);
    if (!order_idNull_) value.setAsString(order_id_);
    text += order_idNull_ ? IString("-") : value.asString();
  }
  text += " ";
  {
    IDAAttribute value("line_no", IDABase::KIV_SMALLINT, 5, 10, IDABase::KIV_NULLABLE, 0, IDABase::KIV_PARAM_INPUT);
    if (!line_noNull_) value.setAsShort(line_no_);
    text += line_noNull_ ? IString("-") : value.asString();
  }
  return text;
}

// Needs both key parts in the object beforehand. They serve only as search values and are not read
// back; product_id, quantity and unit_price are replaced by what the row holds.
IBoolean Order_lines::retrieve(IDatastoreBaseCLI& datastore) {
  IDADataObject parameters;
  // order_id is added before line_no to match the order of the question marks in the WHERE clause.
  // Reversed, each value would be compared with the other column.
  parameters.addAttribute(attributeOrder_id(IDABase::KIV_PARAM_INPUT));
  parameters.addAttribute(attributeLine_no(IDABase::KIV_PARAM_INPUT));
  IDAQueryStatement statement(&datastore, IDAStatementText("SELECT \"order_lines\".\"product_id\", \"order_lines\".\"quantity\", \"order_lines\".\"unit_price\" FROM \"order_lines\" WHERE \"order_lines\".\"order_id\" = ? AND \"order_lines\".\"line_no\" = ? "));
  statement.prepare();
  // Positions count the select list without the key, so product_id is 1 here but 3 in the manager
  // queries.
  statement.fetchAsWholeNumber(1);
  statement.fetchAsWholeNumber(2);
  statement.fetchAsDecimal(3);
  statement.bindParametersUsing(parameters, 1);
  statement.execute();
  unsigned int position = 0;
  ++position;
  ++position;
  (void)position;
  std::unique_ptr<IDADataObject> row(statement.newResultObject());
  // Without a matching row the three attributes stay as they were, so a false result does not mean
  // they have been cleared.
  if (!statement.fetchInto(row.get())) return false;
  // Counts from 0 since each block increments before it reads, giving positions 1, 2 and 3.
  unsigned int column = 0;
  {
    const IDAAttribute& value = row->attributeAt(++column);
    if (value.isNull()) setProduct_idNull(); else setProduct_id(value.asLong());
  }
  {
    const IDAAttribute& value = row->attributeAt(++column);
    if (value.isNull()) setQuantityNull(); else setQuantity(value.asLong());
  }
  {
    const IDAAttribute& value = row->attributeAt(++column);
    if (value.isNull()) setUnit_priceNull(); else setUnit_price(value.asDecimal());
  }
  (void)column;
  return true;
}

// Sends key and data together, in the order of the column list. The caller has to choose line_no
// itself; no next number is worked out here.
long Order_lines::add(IDatastoreBaseCLI& datastore) {
  IDADataObject parameters;
  parameters.addAttribute(attributeOrder_id(IDABase::KIV_PARAM_INPUT));
  parameters.addAttribute(attributeLine_no(IDABase::KIV_PARAM_INPUT));
  parameters.addAttribute(attributeProduct_id(IDABase::KIV_PARAM_INPUT));
  parameters.addAttribute(attributeQuantity(IDABase::KIV_PARAM_INPUT));
  parameters.addAttribute(attributeUnit_price(IDABase::KIV_PARAM_INPUT));
  IDAStatement statement(&datastore, IDAStatementText("INSERT INTO \"order_lines\" (\"order_id\", \"line_no\", \"product_id\", \"quantity\", \"unit_price\") VALUES (?, ?, ?, ?, ?) "));
  statement.prepare();
  statement.bindParametersUsing(parameters, 1);
  statement.execute();
  unsigned int position = 0;
  ++position;
  ++position;
  ++position;
  ++position;
  ++position;
  (void)position;
  return statement.rowCount();
}

// Both key parts are in the condition, so the delete is aimed at a single line and not at all
// lines of the order.
long Order_lines::del(IDatastoreBaseCLI& datastore) {
  IDADataObject parameters;
  parameters.addAttribute(attributeOrder_id(IDABase::KIV_PARAM_INPUT));
  parameters.addAttribute(attributeLine_no(IDABase::KIV_PARAM_INPUT));
  IDAStatement statement(&datastore, IDAStatementText("DELETE FROM \"order_lines\" WHERE \"order_lines\".\"order_id\" = ? AND \"order_lines\".\"line_no\" = ? "));
  statement.prepare();
  statement.bindParametersUsing(parameters, 1);
  statement.execute();
  unsigned int position = 0;
  ++position;
  ++position;
  (void)position;
  return statement.rowCount();
}

// Rewrites product_id, quantity and unit_price in the row with this key, even if only one of them
// changed. The key columns are not in the SET list, so a changed line_no in the object addresses a
// different row instead of renumbering the old one.
long Order_lines::updateAll(IDatastoreBaseCLI& datastore) {
  IDADataObject parameters;
  parameters.addAttribute(attributeProduct_id(IDABase::KIV_PARAM_INPUT));
  parameters.addAttribute(attributeQuantity(IDABase::KIV_PARAM_INPUT));
  parameters.addAttribute(attributeUnit_price(IDABase::KIV_PARAM_INPUT));
  // The key parts follow the three SET values as parameters 4 and 5, because the WHERE clause
  // comes last in the text.
  parameters.addAttribute(attributeOrder_id(IDABase::KIV_PARAM_INPUT));
  parameters.addAttribute(attributeLine_no(IDABase::KIV_PARAM_INPUT));
  IDAStatement statement(&datastore, IDAStatementText("UPDATE \"order_lines\" SET \"product_id\" = ?, \"quantity\" = ?, \"unit_price\" = ? WHERE \"order_lines\".\"order_id\" = ? AND \"order_lines\".\"line_no\" = ? "));
  statement.prepare();
  statement.bindParametersUsing(parameters, 1);
  statement.execute();
  unsigned int position = 0;
  ++position;
  ++position;
  ++position;
  ++position;
  ++position;
  (void)position;
  return statement.rowCount();
}

// The text must select the five columns in attribute order. It may add joins, conditions or
// sorting, as long as the parameters match its question marks.
unsigned long Order_linesManagerBase::select(IDatastoreBaseCLI& datastore, const IString& text,
                                      const IDADataObject& parameters) {
  items_.clear();
  IDAQueryStatement statement(&datastore, text);
  statement.prepare();
  // order_id is fetched as text to suit its IString field; the three integer columns after it are
  // fetched as whole numbers.
  statement.fetchAsText(1);
  statement.fetchAsWholeNumber(2);
  statement.fetchAsWholeNumber(3);
  statement.fetchAsWholeNumber(4);
  statement.fetchAsDecimal(5);
  statement.bindParametersUsing(parameters, 1);
  statement.execute();
  std::unique_ptr<IDADataObject> row(statement.newResultObject());
  while (statement.fetchInto(row.get())) {
    // A new item per row starts with all flags null and is filled completely by readColumns, so
    // nothing carries over from the row before.
    Order_lines item;
    item.readColumns(*row);
    items_.push_back(std::move(item));
  }
  statement.close();
  return numberOfItems();
}

// Reads the lines of every order into memory, in whatever order the database returns them; lines
// of one order need not be adjacent. For a subset, use the inherited select with a condition.
unsigned long Order_linesManager::selectAll(IDatastoreBaseCLI& datastore) {
  IDADataObject parameters;
  items_.clear();
  IDAQueryStatement statement(&datastore, IDAStatementText("SELECT \"order_lines\".\"order_id\", \"order_lines\".\"line_no\", \"order_lines\".\"product_id\", \"order_lines\".\"quantity\", \"order_lines\".\"unit_price\" FROM \"order_lines\""));
  statement.prepare();
  statement.fetchAsText(1);
  statement.fetchAsWholeNumber(2);
  statement.fetchAsWholeNumber(3);
  statement.fetchAsWholeNumber(4);
  statement.fetchAsDecimal(5);
  statement.bindParametersUsing(parameters, 1);
  statement.execute();
  std::unique_ptr<IDADataObject> row(statement.newResultObject());
  while (statement.fetchInto(row.get())) {
    Order_lines item;
    item.readColumns(*row);
    items_.push_back(std::move(item));
  }
  statement.close();
  return numberOfItems();
}

// Collects keys from any query whose first two columns are order_id and line_no. Earlier items are
// dropped first, and repeated keys in the result are kept as separate items.
unsigned long Order_linesDataIdManagerBase::select(IDatastoreBaseCLI& datastore, const IString& text,
                                            const IDADataObject& parameters) {
  items_.clear();
  IDAQueryStatement statement(&datastore, text);
  statement.prepare();
  statement.fetchAsText(1);
  statement.fetchAsWholeNumber(2);
  statement.bindParametersUsing(parameters, 1);
  statement.execute();
  std::unique_ptr<IDADataObject> row(statement.newResultObject());
  while (statement.fetchInto(row.get())) {
    Order_linesDataId item;
    item.readColumns(*row);
    items_.push_back(std::move(item));
  }
  statement.close();
  return numberOfItems();
}

// Gives one identifier per table row, not one per order: an order with three lines appears three
// times, with different line_no values.
unsigned long Order_linesDataIdManager::selectAll(IDatastoreBaseCLI& datastore) {
  IDADataObject parameters;
  items_.clear();
  IDAQueryStatement statement(&datastore, IDAStatementText("SELECT \"order_lines\".\"order_id\", \"order_lines\".\"line_no\" FROM \"order_lines\""));
  statement.prepare();
  statement.fetchAsText(1);
  statement.fetchAsWholeNumber(2);
  statement.bindParametersUsing(parameters, 1);
  statement.execute();
  std::unique_ptr<IDADataObject> row(statement.newResultObject());
  while (statement.fetchInto(row.get())) {
    Order_linesDataId item;
    item.readColumns(*row);
    items_.push_back(std::move(item));
  }
  statement.close();
  // The count is taken from the filled list, so it equals the number of rows fetched.
  return numberOfItems();
}
