// Products.cpp - member functions of the data-access classes of the class Products.
// Generated from the mapping orders-cpp.kiv; changes are lost when the class is generated again.
#include "Products.hpp"

#include "ida/idaattr.hpp"
#include "ida/idastmt.hpp"

#include <memory>
#include <string>
#include <utility>

// Moves rows of the table "products" between the database and C++ objects. To read, a statement is
// prepared, told how to deliver its columns, bound and executed; its rows are then fetched into a
// row object and taken over into the members by column position. To write, the members become
// runtime attributes, collected in the order of the placeholders in the SQL text. Each member has
// a null flag beside it that decides whether a value is passed on at all. No column is looked up
// by name when reading, so the SELECT lists, the fetch calls and the reading code must change
// together.
Products::Products(const ProductsDataId& dataId) {
  // The setter also clears the null flag. Without this test a key with no value would turn into a
  // product_id of 0 that counts as set.
  if (!dataId.isProduct_idNull()) setProduct_id(dataId.product_id());
}

// Builds a fresh attribute on each call, so later changes to the object do not reach an attribute
// already handed out. The name and type arguments are repeated in asString, and both places must
// agree when the column changes.
IDAAttribute Products::attributeProduct_id(IDABase::ParameterType type) const {
  IDAAttribute value("product_id", IDABase::KIV_INTEGER, 9, 10, IDABase::KIV_NULLABLE, 0, type);
  // The value is set only when the null flag is clear; otherwise the attribute goes out with no
  // value, and the default held in the member is not passed on as if it were data.
  if (!product_idNull_) value.setAsLong(product_id_);
  return value;
}

IDAAttribute Products::attributeSku(IDABase::ParameterType type) const {
  IDAAttribute value("sku", IDABase::KIV_VARCHAR, 8, 10, IDABase::KIV_NULLABLE, 0, type);
  if (!skuNull_) value.setAsString(sku_);
  return value;
}

IDAAttribute Products::attributeName(IDABase::ParameterType type) const {
  IDAAttribute value("name", IDABase::KIV_VARCHAR, 80, 10, IDABase::KIV_NULLABLE, 0, type);
  if (!nameNull_) value.setAsString(name_);
  return value;
}

IDAAttribute Products::attributeUnit_price(IDABase::ParameterType type) const {
  IDAAttribute value("unit_price", IDABase::KIV_DECIMAL, 9, 2, IDABase::KIV_NULLABLE, 0, type);
  // The price stays a decimal on its way to the statement and does not pass through a double,
  // which cannot hold a value such as 0.10 exactly.
  if (!unit_priceNull_) value.setAsDecimal(unit_price_);
  return value;
}

IDAAttribute Products::attributeWeight_kg(IDABase::ParameterType type) const {
  IDAAttribute value("weight_kg", IDABase::KIV_DOUBLE, 53, 10, IDABase::KIV_NULLABLE, 0, type);
  if (!weight_kgNull_) value.setAsDouble(weight_kg_);
  return value;
}

IDAAttribute Products::attributeRating(IDABase::ParameterType type) const {
  IDAAttribute value("rating", IDABase::KIV_DOUBLE, 53, 10, IDABase::KIV_NULLABLE, 0, type);
  if (!ratingNull_) value.setAsDouble(rating_);
  return value;
}

IDAAttribute Products::attributeStock(IDABase::ParameterType type) const {
  IDAAttribute value("stock", IDABase::KIV_SMALLINT, 5, 10, IDABase::KIV_NULLABLE, 0, type);
  if (!stockNull_) value.setAsShort(stock_);
  return value;
}

IDAAttribute Products::attributePicture(IDABase::ParameterType type) const {
  IDAAttribute value("picture", IDABase::KIV_BINARY, 0, 10, IDABase::KIV_NULLABLE, 0, type);
  // The picture is held in an IString but handed over with the binary setter, matching the
  // asBinary calls used when it is read back.
  if (!pictureNull_) value.setAsBinary(picture_);
  return value;
}

IDAAttribute Products::attributeDescription(IDABase::ParameterType type) const {
  IDAAttribute value("description", IDABase::KIV_VARCHAR, 0, 10, IDABase::KIV_NULLABLE, 0, type);
  if (!descriptionNull_) value.setAsString(description_);
  return value;
}

// Overwrites all nine attributes from consecutive columns, starting at "first". With first = 1,
// product_id comes from column 1 and description from column 9; with first = 3 they come from
// columns 3 and 11. The row must supply all nine in this order, because the column names are not
// checked.
void Products::readColumns(const IDADataObject& row, unsigned int first) {
  unsigned int column = first;
  {
    // The post-increment reads the current column and then moves on, so the block order is the
    // column order. Moving or dropping a block shifts every later attribute.
    const IDAAttribute& value = row.attributeAt(column++);
    // The flag must be assigned first because the next line tests it. A NULL column resets the
    // member to its default, so no value from an earlier row stays behind.
    product_idNull_ = value.isNull();
    product_id_ = product_idNull_ ? long() : value.asLong();
  }
  {
    const IDAAttribute& value = row.attributeAt(column++);
    skuNull_ = value.isNull();
    sku_ = skuNull_ ? IString() : value.asString();
  }
  {
    const IDAAttribute& value = row.attributeAt(column++);
    nameNull_ = value.isNull();
    name_ = nameNull_ ? IString() : value.asString();
  }
  {
    const IDAAttribute& value = row.attributeAt(column++);
    unit_priceNull_ = value.isNull();
    unit_price_ = unit_priceNull_ ? IBinaryCodedDecimal() : value.asDecimal();
  }
  {
    const IDAAttribute& value = row.attributeAt(column++);
    weight_kgNull_ = value.isNull();
    weight_kg_ = weight_kgNull_ ? double() : value.asDouble();
  }
  {
    const IDAAttribute& value = row.attributeAt(column++);
    ratingNull_ = value.isNull();
    rating_ = ratingNull_ ? double() : value.asDouble();
  }
  {
    const IDAAttribute& value = row.attributeAt(column++);
    stockNull_ = value.isNull();
    stock_ = stockNull_ ? short() : value.asShort();
  }
  {
    const IDAAttribute& value = row.attributeAt(column++);
    pictureNull_ = value.isNull();
    // Binary data is read with asBinary, not asString, although both results are stored in an
    // IString.
    picture_ = pictureNull_ ? IString() : value.asBinary();
  }
  {
    const IDAAttribute& value = row.attributeAt(column++);
    descriptionNull_ = value.isNull();
    description_ = descriptionNull_ ? IString() : value.asString();
  }
}

// Formats each value through a temporary attribute of the column's type, so the runtime decides
// how numbers, decimals and binary data look as text. An object with no values set gives nine
// dashes separated by blanks.
IString Products::asString() const {
  IString text;
  {
    IDAAttribute value("product_id", IDABase::KIV_INTEGER, 9, 10, IDABase::KIV_NULLABLE, 0, IDABase::KIV_PARAM_INPUT);
    if (!product_idNull_) value.setAsLong(product_id_);
    text += product_idNull_ ? IString("-") : value.asString();
  }
  // The blank is added whether or not the neighbouring values are NULL, so there are always eight
  // separators. A name may itself contain blanks, so the result cannot be split back into fields
  // reliably.
  text += " ";
  {
    IDAAttribute value("sku", IDABase::KIV_VARCHAR, 8, 10, IDABase::KIV_NULLABLE, 0, IDABase::KIV_PARAM_INPUT);
    if (!skuNull_) value.setAsString(sku_);
    text += skuNull_ ? IString("-") : value.asString();
  }
  text += " ";
  {
    IDAAttribute value("name", IDABase::KIV_VARCHAR, 80, 10, IDABase::KIV_NULLABLE, 0, IDABase::KIV_PARAM_INPUT);
    if (!nameNull_) value.setAsString(name_);
    text += nameNull_ ? IString("-") : value.asString();
  }
  text += " ";
  {
    IDAAttribute value("unit_price", IDABase::KIV_DECIMAL, 9, 2, IDABase::KIV_NULLABLE, 0, IDABase::KIV_PARAM_INPUT);
    if (!unit_priceNull_) value.setAsDecimal(unit_price_);
    text += unit_priceNull_ ? IString("-") : value.asString();
  }
  text += " ";
  {
    IDAAttribute value("weight_kg", IDABase::KIV_DOUBLE, 53, 10, IDABase::KIV_NULLABLE, 0, IDABase::KIV_PARAM_INPUT);
    if (!weight_kgNull_) value.setAsDouble(weight_kg_);
    text += weight_kgNull_ ? IString("-") : value.asString();
  }
  text += " ";
  {
    IDAAttribute value("rating", IDABase::KIV_DOUBLE, 53, 10, IDABase::KIV_NULLABLE, 0, IDABase::KIV_PARAM_INPUT);
    if (!ratingNull_) value.setAsDouble(rating_);
    text += ratingNull_ ? IString("-") : value.asString();
  }
  text += " ";
  {
    IDAAttribute value("stock", IDABase::KIV_SMALLINT, 5, 10, IDABase::KIV_NULLABLE, 0, IDABase::KIV_PARAM_INPUT);
    if (!stockNull_) value.setAsShort(stock_);
    text += stockNull_ ? IString("-") : value.asString();
  }
  text += " ";
  {
    IDAAttribute value("picture", IDABase::KIV_BINARY, 0, 10, IDABase::KIV_NULLABLE, 0, IDABase::KIV_PARAM_INPUT);
    if (!pictureNull_) value.setAsBinary(picture_);
    text += pictureNull_ ? IString("-") : value.asString();
  }
  text += " ";
  {
    IDAAttribute value("description", IDABase::KIV_VARCHAR, 0, 10, IDABase::KIV_NULLABLE, 0, IDABase::KIV_PARAM_INPUT);
    if (!descriptionNull_) value.setAsString(description_);
    text += descriptionNull_ ? IString("-") : value.asString();
  }
  return text;
}

ProductsDataId Products::dataId() const {
  ProductsDataId key;
  // Mirrors the constructor that takes a key: an unset product_id gives a key that is also unset,
  // instead of one holding 0.
  if (!product_idNull_) key.setProduct_id(product_id_);
  return key;
}

// Reads a single column, the one at "first", so a key can also be taken from a wider row by
// passing the position of product_id.
void ProductsDataId::readColumns(const IDADataObject& row, unsigned int first) {
  unsigned int column = first;
  {
    const IDAAttribute& value = row.attributeAt(column++);
    product_idNull_ = value.isNull();
    product_id_ = product_idNull_ ? long() : value.asLong();
  }
}

IString ProductsDataId::asString() const {
  IString text;
  {
    // Uses the same attribute arguments as Products, so a key prints the same way as the first
    // field of Products::asString.
    IDAAttribute value("product_id", IDABase::KIV_INTEGER, 9, 10, IDABase::KIV_NULLABLE, 0, IDABase::KIV_PARAM_INPUT);
    if (!product_idNull_) value.setAsLong(product_id_);
    text += product_idNull_ ? IString("-") : value.asString();
  }
  return text;
}

// Uses product_id as input and fills the other eight attributes. Set the key first, for example by
// constructing the object from a ProductsDataId. With a NULL key the SQL comparison is never true,
// so no row is found.
IBoolean Products::retrieve(IDatastoreBaseCLI& datastore) {
  IDADataObject parameters;
  parameters.addAttribute(attributeProduct_id(IDABase::KIV_PARAM_INPUT));
  // product_id is left out of the SELECT list because the object already holds it. Every result
  // position is therefore one lower than in the manager queries: sku is column 1 here and column 2
  // there.
  IDAQueryStatement statement(&datastore, IDAStatementText("SELECT \"products\".\"sku\", \"products\".\"name\", \"products\".\"unit_price\", \"products\".\"weight_kg\", \"products\".\"rating\", \"products\".\"stock\", \"products\".\"picture\", \"products\".\"description\" FROM \"products\" WHERE \"products\".\"product_id\" = ? "));
  statement.prepare();
  // The numbers are positions in the SELECT list above, so adding or moving a column there means
  // renumbering these calls as well as the reads below.
  statement.fetchAsText(1);
  statement.fetchAsText(2);
  statement.fetchAsDecimal(3);
  statement.fetchAsWholeNumber(4);
  statement.fetchAsWholeNumber(5);
  statement.fetchAsWholeNumber(6);
  statement.fetchAsText(8);
  statement.bindParametersUsing(parameters, 1);
  statement.execute();
  unsigned int position = 0;
  ++position;
  (void)position;
  // The row object is created by the statement and owned here, so it is released on the early
  // return as well.
  std::unique_ptr<IDADataObject> row(statement.newResultObject());
  // Without a matching row the method leaves before any setter runs, so the attributes keep their
  // earlier values. Check the result before using them.
  if (!statement.fetchInto(row.get())) return false;
  unsigned int column = 0;
  {
    // The counter starts at 0 and is raised before use, so the first read takes column 1, the sku.
    const IDAAttribute& value = row->attributeAt(++column);
    // Both branches are needed: the value setters clear the null flag, and only the Null setters
    // raise it and drop the old value.
    if (value.isNull()) setSkuNull(); else setSku(value.asString());
  }
  {
    const IDAAttribute& value = row->attributeAt(++column);
    if (value.isNull()) setNameNull(); else setName(value.asString());
  }
  {
    const IDAAttribute& value = row->attributeAt(++column);
    if (value.isNull()) setUnit_priceNull(); else setUnit_price(value.asDecimal());
  }
  {
    const IDAAttribute& value = row->attributeAt(++column);
    if (value.isNull()) setWeight_kgNull(); else setWeight_kg(value.asDouble());
  }
  {
    const IDAAttribute& value = row->attributeAt(++column);
    if (value.isNull()) setRatingNull(); else setRating(value.asDouble());
  }
  {
    const IDAAttribute& value = row->attributeAt(++column);
    if (value.isNull()) setStockNull(); else setStock(value.asShort());
  }
  {
    const IDAAttribute& value = row->attributeAt(++column);
    if (value.isNull()) setPictureNull(); else setPicture(value.asBinary());
  }
  {
    const IDAAttribute& value = row->attributeAt(++column);
    if (value.isNull()) setDescriptionNull(); else setDescription(value.asString());
  }
  (void)column;
  return true;
}

// Sends all nine attributes, including product_id, which the caller must have set if the table is
// to store a given key. Returns the row count reported by the statement.
long Products::add(IDatastoreBaseCLI& datastore) {
  IDADataObject parameters;
  // The attributes must be added in the order of the column list in the INSERT, because the
  // placeholders carry no names.
  parameters.addAttribute(attributeProduct_id(IDABase::KIV_PARAM_INPUT));
  parameters.addAttribute(attributeSku(IDABase::KIV_PARAM_INPUT));
  parameters.addAttribute(attributeName(IDABase::KIV_PARAM_INPUT));
  parameters.addAttribute(attributeUnit_price(IDABase::KIV_PARAM_INPUT));
  parameters.addAttribute(attributeWeight_kg(IDABase::KIV_PARAM_INPUT));
  parameters.addAttribute(attributeRating(IDABase::KIV_PARAM_INPUT));
  parameters.addAttribute(attributeStock(IDABase::KIV_PARAM_INPUT));
  parameters.addAttribute(attributePicture(IDABase::KIV_PARAM_INPUT));
  parameters.addAttribute(attributeDescription(IDABase::KIV_PARAM_INPUT));
  IDAStatement statement(&datastore, IDAStatementText("INSERT INTO \"products\" (\"product_id\", \"sku\", \"name\", \"unit_price\", \"weight_kg\", \"rating\", \"stock\", \"picture\", \"description\") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?) "));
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

// Uses only product_id; the other attributes do not limit what is deleted. The object itself stays
// unchanged, so it can still be read or added again afterwards. A NULL key matches no row.
long Products::del(IDatastoreBaseCLI& datastore) {
  IDADataObject parameters;
  parameters.addAttribute(attributeProduct_id(IDABase::KIV_PARAM_INPUT));
  IDAStatement statement(&datastore, IDAStatementText("DELETE FROM \"products\" WHERE \"products\".\"product_id\" = ? "));
  statement.prepare();
  statement.bindParametersUsing(parameters, 1);
  statement.execute();
  unsigned int position = 0;
  ++position;
  (void)position;
  return statement.rowCount();
}

// Writes all eight non-key columns, changed or not. An object built from a key alone has no values
// for them, so call retrieve first if the stored values are to be kept. The key itself cannot be
// changed here, since product_id only selects the row.
long Products::updateAll(IDatastoreBaseCLI& datastore) {
  IDADataObject parameters;
  parameters.addAttribute(attributeSku(IDABase::KIV_PARAM_INPUT));
  parameters.addAttribute(attributeName(IDABase::KIV_PARAM_INPUT));
  parameters.addAttribute(attributeUnit_price(IDABase::KIV_PARAM_INPUT));
  parameters.addAttribute(attributeWeight_kg(IDABase::KIV_PARAM_INPUT));
  parameters.addAttribute(attributeRating(IDABase::KIV_PARAM_INPUT));
  parameters.addAttribute(attributeStock(IDABase::KIV_PARAM_INPUT));
  parameters.addAttribute(attributePicture(IDABase::KIV_PARAM_INPUT));
  parameters.addAttribute(attributeDescription(IDABase::KIV_PARAM_INPUT));
  // product_id comes last because its placeholder stands in the WHERE clause, after the eight of
  // the SET list. Added first, as in add, it would be bound to sku and shift every other value by
  // one.
  parameters.addAttribute(attributeProduct_id(IDABase::KIV_PARAM_INPUT));
  IDAStatement statement(&datastore, IDAStatementText("UPDATE \"products\" SET \"sku\" = ?, \"name\" = ?, \"unit_price\" = ?, \"weight_kg\" = ?, \"rating\" = ?, \"stock\" = ?, \"picture\" = ?, \"description\" = ? WHERE \"products\".\"product_id\" = ? "));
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

// Runs a query supplied by the caller. The text must return the nine columns in attribute order,
// as the fetch calls and readColumns both rely on fixed positions, and the parameters must follow
// the order of its placeholders.
unsigned long ProductsManagerBase::select(IDatastoreBaseCLI& datastore, const IString& text,
                                      const IDADataObject& parameters) {
  // The old items go before the query starts, so references into the list become invalid even if
  // the new query finds nothing.
  items_.clear();
  IDAQueryStatement statement(&datastore, text);
  statement.prepare();
  statement.fetchAsWholeNumber(1);
  statement.fetchAsText(2);
  statement.fetchAsText(3);
  statement.fetchAsDecimal(4);
  statement.fetchAsWholeNumber(5);
  statement.fetchAsWholeNumber(6);
  statement.fetchAsWholeNumber(7);
  statement.fetchAsText(9);
  statement.bindParametersUsing(parameters, 1);
  statement.execute();
  std::unique_ptr<IDADataObject> row(statement.newResultObject());
  // One row object serves every fetch, while a new item is made for each row, so the stored items
  // do not depend on the row's next content. A query without rows skips the loop and the method
  // returns 0.
  while (statement.fetchInto(row.get())) {
    Products item;
    item.readColumns(*row);
    items_.push_back(std::move(item));
  }
  statement.close();
  return numberOfItems();
}

// Loads the whole table into memory, pictures included. The query has no ORDER BY, so the order of
// the items is up to the database.
unsigned long ProductsManager::selectAll(IDatastoreBaseCLI& datastore) {
  // Stays empty because the query has no placeholders; it is passed on so that the call sequence
  // matches the other queries.
  IDADataObject parameters;
  items_.clear();
  IDAQueryStatement statement(&datastore, IDAStatementText("SELECT \"products\".\"product_id\", \"products\".\"sku\", \"products\".\"name\", \"products\".\"unit_price\", \"products\".\"weight_kg\", \"products\".\"rating\", \"products\".\"stock\", \"products\".\"picture\", \"products\".\"description\" FROM \"products\""));
  statement.prepare();
  statement.fetchAsWholeNumber(1);
  statement.fetchAsText(2);
  statement.fetchAsText(3);
  statement.fetchAsDecimal(4);
  statement.fetchAsWholeNumber(5);
  statement.fetchAsWholeNumber(6);
  statement.fetchAsWholeNumber(7);
  statement.fetchAsText(9);
  statement.bindParametersUsing(parameters, 1);
  statement.execute();
  std::unique_ptr<IDADataObject> row(statement.newResultObject());
  while (statement.fetchInto(row.get())) {
    Products item;
    item.readColumns(*row);
    items_.push_back(std::move(item));
  }
  statement.close();
  return numberOfItems();
}

unsigned long ProductsManager::CheaperThan(IDatastoreBaseCLI& datastore, const IBinaryCodedDecimal& maxPrice, const char* sqlSuffix) {
  IDADataObject parameters;
  {
    // Described with the same type arguments as the column unit_price, so both sides of the
    // comparison are decimals. The value is always set, as the method has no way to pass a NULL
    // limit.
    IDAAttribute value("maxPrice", IDABase::KIV_DECIMAL, 9, 2, IDABase::KIV_NULLABLE, 0, IDABase::KIV_PARAM_INPUT);
    value.setAsDecimal(maxPrice);
    parameters.addAttribute(value);
  }
  items_.clear();
  // The suffix is handed to the statement beside the text and is not among the bound parameters,
  // so it must not bring placeholders of its own: only maxPrice is supplied.
  IDAQueryStatement statement(&datastore, IDAStatementText("SELECT \"products\".\"product_id\", \"products\".\"sku\", \"products\".\"name\", \"products\".\"unit_price\", \"products\".\"weight_kg\", \"products\".\"rating\", \"products\".\"stock\", \"products\".\"picture\", \"products\".\"description\" FROM \"products\" WHERE unit_price < ? ORDER BY unit_price"), sqlSuffix);
  statement.prepare();
  statement.fetchAsWholeNumber(1);
  statement.fetchAsText(2);
  statement.fetchAsText(3);
  statement.fetchAsDecimal(4);
  statement.fetchAsWholeNumber(5);
  statement.fetchAsWholeNumber(6);
  statement.fetchAsWholeNumber(7);
  statement.fetchAsText(9);
  statement.bindParametersUsing(parameters, 1);
  statement.execute();
  std::unique_ptr<IDADataObject> row(statement.newResultObject());
  while (statement.fetchInto(row.get())) {
    Products item;
    item.readColumns(*row);
    items_.push_back(std::move(item));
  }
  statement.close();
  return numberOfItems();
}

// The key version of the query above: the text must return product_id as its first column, since
// that is the one column readColumns takes over.
unsigned long ProductsDataIdManagerBase::select(IDatastoreBaseCLI& datastore, const IString& text,
                                            const IDADataObject& parameters) {
  items_.clear();
  IDAQueryStatement statement(&datastore, text);
  statement.prepare();
  statement.fetchAsWholeNumber(1);
  statement.bindParametersUsing(parameters, 1);
  statement.execute();
  std::unique_ptr<IDADataObject> row(statement.newResultObject());
  while (statement.fetchInto(row.get())) {
    ProductsDataId item;
    item.readColumns(*row);
    items_.push_back(std::move(item));
  }
  statement.close();
  return numberOfItems();
}

// Reads only the keys, which is much lighter than loading full rows. A key from the list can be
// passed to the Products constructor, and retrieve then loads the remaining columns of that row.
unsigned long ProductsDataIdManager::selectAll(IDatastoreBaseCLI& datastore) {
  IDADataObject parameters;
  items_.clear();
  IDAQueryStatement statement(&datastore, IDAStatementText("SELECT \"products\".\"product_id\" FROM \"products\""));
  statement.prepare();
  statement.fetchAsWholeNumber(1);
  statement.bindParametersUsing(parameters, 1);
  statement.execute();
  std::unique_ptr<IDADataObject> row(statement.newResultObject());
  while (statement.fetchInto(row.get())) {
    ProductsDataId item;
    // Uses the default start, column 1, which is the only column this query returns.
    item.readColumns(*row);
    items_.push_back(std::move(item));
  }
  statement.close();
  return numberOfItems();
}
