// Order_lines.hpp - declarations of the data-access classes of the class Order_lines.
// Generated from the mapping orders-cpp.kiv; changes are lost when the class is generated again.
#ifndef KIV_GENERATED_ORDER_LINES_HPP
#define KIV_GENERATED_ORDER_LINES_HPP

#include "decimal/idecimal.hpp"
#include "ida/idadobj.hpp"
#include "ida/idsmcdb.hpp"
#include "ida/idsmcli.hpp"
#include "ida/itimestmp.hpp"
#include "trellis/idate.hpp"
#include "trellis/istring.hpp"

#include <optional>
#include <vector>

class Order_linesDataId;

// The database of Order_lines: data source "kiv_orders_sqlite".
class Order_linesDatastore : public IDatastoreODBC {
public:
  explicit Order_linesDatastore(const char* name = "kiv_orders_sqlite", const char* connectString = "")
      : IDatastoreODBC(name, connectString) {}
};

// A table of the orders sample
// One row of the table "order_lines".
class Order_lines {
public:
  Order_lines() = default;
  explicit Order_lines(const Order_linesDataId& dataId);
  virtual ~Order_lines() = default;

  // order_id: column order_id (BIGINT), data identifier
  // Maps column order_id.
  IString order_id() const { return order_id_; }
  void setOrder_id(const IString& value) { order_id_ = value; order_idNull_ = false; }
  IBoolean isOrder_idNull() const { return order_idNull_; }
  void setOrder_idNull() { order_id_ = IString(); order_idNull_ = true; }

  // line_no: column line_no (SMALLINT), data identifier
  // Maps column line_no.
  short line_no() const { return line_no_; }
  void setLine_no(short value) { line_no_ = value; line_noNull_ = false; }
  IBoolean isLine_noNull() const { return line_noNull_; }
  void setLine_noNull() { line_no_ = short(); line_noNull_ = true; }

  // product_id: column product_id (INTEGER)
  // Maps column product_id.
  long product_id() const { return product_id_; }
  void setProduct_id(long value) { product_id_ = value; product_idNull_ = false; }
  IBoolean isProduct_idNull() const { return product_idNull_; }
  void setProduct_idNull() { product_id_ = long(); product_idNull_ = true; }

  // quantity: column quantity (INTEGER)
  // Maps column quantity.
  long quantity() const { return quantity_; }
  void setQuantity(long value) { quantity_ = value; quantityNull_ = false; }
  IBoolean isQuantityNull() const { return quantityNull_; }
  void setQuantityNull() { quantity_ = long(); quantityNull_ = true; }

  // unit_price: column unit_price (DECIMAL)
  // Maps column unit_price.
  IBinaryCodedDecimal unit_price() const { return unit_price_; }
  void setUnit_price(const IBinaryCodedDecimal& value) { unit_price_ = value; unit_priceNull_ = false; }
  IBoolean isUnit_priceNull() const { return unit_priceNull_; }
  void setUnit_priceNull() { unit_price_ = IBinaryCodedDecimal(); unit_priceNull_ = true; }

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
  IDAAttribute attributeOrder_id(IDABase::ParameterType type = IDABase::KIV_PARAM_INPUT) const;
  IDAAttribute attributeLine_no(IDABase::ParameterType type = IDABase::KIV_PARAM_INPUT) const;
  IDAAttribute attributeProduct_id(IDABase::ParameterType type = IDABase::KIV_PARAM_INPUT) const;
  IDAAttribute attributeQuantity(IDABase::ParameterType type = IDABase::KIV_PARAM_INPUT) const;
  IDAAttribute attributeUnit_price(IDABase::ParameterType type = IDABase::KIV_PARAM_INPUT) const;
  // Reads the attributes from the columns of a row, in attribute order from "first".
  void readColumns(const IDADataObject& row, unsigned int first = 1);
  // The attribute values, separated by blanks; NULL shows as "-".
  IString asString() const;
  Order_linesDataId dataId() const;

private:
  IString order_id_{};
  IBoolean order_idNull_ = true;
  short line_no_{};
  IBoolean line_noNull_ = true;
  long product_id_{};
  IBoolean product_idNull_ = true;
  long quantity_{};
  IBoolean quantityNull_ = true;
  IBinaryCodedDecimal unit_price_{};
  IBoolean unit_priceNull_ = true;
};

// The rows that a manager of Order_lines holds after a query.
template <class Item>
class Order_linesManagerTemplate {
public:
  const std::vector<Item>& items() const { return items_; }
  unsigned long numberOfItems() const { return static_cast<unsigned long>(items_.size()); }
  // Position from 1.
  const Item& item(unsigned long position) const { return items_.at(position - 1); }
  void clear() { items_.clear(); }

protected:
  std::vector<Item> items_;
};

class Order_linesManagerBase : public Order_linesManagerTemplate<Order_lines> {
public:
  virtual ~Order_linesManagerBase() = default;
  // Runs a query whose columns follow the attribute order; its rows replace the items.
  unsigned long select(IDatastoreBaseCLI& datastore, const IString& text, const IDADataObject& parameters);
};

// The queries of Order_lines.
class Order_linesManager : public Order_linesManagerBase {
public:
  // Every row.
  unsigned long selectAll(IDatastoreBaseCLI& datastore);
};

// The data identifier of Order_lines: the attributes that identify one row.
class Order_linesDataId {
public:
  Order_linesDataId() = default;
  IString order_id() const { return order_id_; }
  void setOrder_id(const IString& value) { order_id_ = value; order_idNull_ = false; }
  IBoolean isOrder_idNull() const { return order_idNull_; }
  short line_no() const { return line_no_; }
  void setLine_no(short value) { line_no_ = value; line_noNull_ = false; }
  IBoolean isLine_noNull() const { return line_noNull_; }
  void readColumns(const IDADataObject& row, unsigned int first = 1);
  IString asString() const;

private:
  IString order_id_{};
  IBoolean order_idNull_ = true;
  short line_no_{};
  IBoolean line_noNull_ = true;
};

template <class Item>
class Order_linesDataIdManagerTemplate : public Order_linesManagerTemplate<Item> {};

class Order_linesDataIdManagerBase : public Order_linesDataIdManagerTemplate<Order_linesDataId> {
public:
  virtual ~Order_linesDataIdManagerBase() = default;
  // Runs a query whose columns are the data identifiers; its rows replace the items.
  unsigned long select(IDatastoreBaseCLI& datastore, const IString& text, const IDADataObject& parameters);
};

// The data identifiers of every row.
class Order_linesDataIdManager : public Order_linesDataIdManagerBase {
public:
  unsigned long selectAll(IDatastoreBaseCLI& datastore);
};

#endif
