// Orders.hpp - declarations of the data-access classes of the class Orders.
// Generated from the mapping orders-cpp.kiv; changes are lost when the class is generated again.
#ifndef KIV_GENERATED_ORDERS_HPP
#define KIV_GENERATED_ORDERS_HPP

#include "decimal/idecimal.hpp"
#include "ida/idadobj.hpp"
#include "ida/idsmcdb.hpp"
#include "ida/idsmcli.hpp"
#include "ida/itimestmp.hpp"
#include "trellis/idate.hpp"
#include "trellis/istring.hpp"

#include <optional>
#include <vector>

class OrdersDataId;

// The database of Orders: data source "kiv_orders_sqlite".
class OrdersDatastore : public IDatastoreODBC {
public:
  explicit OrdersDatastore(const char* name = "kiv_orders_sqlite", const char* connectString = "")
      : IDatastoreODBC(name, connectString) {}
};

// A table of the orders sample
// One row of the table "orders".
class Orders {
public:
  Orders() = default;
  explicit Orders(const OrdersDataId& dataId);
  virtual ~Orders() = default;

  // order_id: column order_id (BIGINT), data identifier
  // Maps column order_id.
  IString order_id() const { return order_id_; }
  void setOrder_id(const IString& value) { order_id_ = value; order_idNull_ = false; }
  IBoolean isOrder_idNull() const { return order_idNull_; }
  void setOrder_idNull() { order_id_ = IString(); order_idNull_ = true; }

  // customer_id: column customer_id (INTEGER)
  // Maps column customer_id.
  long customer_id() const { return customer_id_; }
  void setCustomer_id(long value) { customer_id_ = value; customer_idNull_ = false; }
  IBoolean isCustomer_idNull() const { return customer_idNull_; }
  void setCustomer_idNull() { customer_id_ = long(); customer_idNull_ = true; }

  // order_date: column order_date (DATE)
  // Maps column order_date.
  IDate order_date() const { return order_date_; }
  void setOrder_date(const IDate& value) { order_date_ = value; order_dateNull_ = false; }
  IBoolean isOrder_dateNull() const { return order_dateNull_; }
  void setOrder_dateNull() { order_date_ = IDate(); order_dateNull_ = true; }

  // delivery_time: column delivery_time (TIME)
  // Maps column delivery_time.
  ITime delivery_time() const { return delivery_time_; }
  void setDelivery_time(const ITime& value) { delivery_time_ = value; delivery_timeNull_ = false; }
  IBoolean isDelivery_timeNull() const { return delivery_timeNull_; }
  void setDelivery_timeNull() { delivery_time_ = ITime(); delivery_timeNull_ = true; }

  // shipped_at: column shipped_at (TIMESTAMP)
  // Maps column shipped_at.
  ITimeStamp shipped_at() const { return shipped_at_; }
  void setShipped_at(const ITimeStamp& value) { shipped_at_ = value; shipped_atNull_ = false; }
  IBoolean isShipped_atNull() const { return shipped_atNull_; }
  void setShipped_atNull() { shipped_at_ = ITimeStamp(); shipped_atNull_ = true; }

  // status: column status (VARCHAR)
  // Maps column status.
  IString status() const { return status_; }
  void setStatus(const IString& value) { status_ = value; statusNull_ = false; }
  IBoolean isStatusNull() const { return statusNull_; }
  void setStatusNull() { status_ = IString(); statusNull_ = true; }

  // discount: column discount (DECIMAL)
  // Maps column discount.
  IBinaryCodedDecimal discount() const { return discount_; }
  void setDiscount(const IBinaryCodedDecimal& value) { discount_ = value; discountNull_ = false; }
  IBoolean isDiscountNull() const { return discountNull_; }
  void setDiscountNull() { discount_ = IBinaryCodedDecimal(); discountNull_ = true; }

  // remark: column remark (VARCHAR)
  // Maps column remark.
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
  IDAAttribute attributeOrder_id(IDABase::ParameterType type = IDABase::KIV_PARAM_INPUT) const;
  IDAAttribute attributeCustomer_id(IDABase::ParameterType type = IDABase::KIV_PARAM_INPUT) const;
  IDAAttribute attributeOrder_date(IDABase::ParameterType type = IDABase::KIV_PARAM_INPUT) const;
  IDAAttribute attributeDelivery_time(IDABase::ParameterType type = IDABase::KIV_PARAM_INPUT) const;
  IDAAttribute attributeShipped_at(IDABase::ParameterType type = IDABase::KIV_PARAM_INPUT) const;
  IDAAttribute attributeStatus(IDABase::ParameterType type = IDABase::KIV_PARAM_INPUT) const;
  IDAAttribute attributeDiscount(IDABase::ParameterType type = IDABase::KIV_PARAM_INPUT) const;
  IDAAttribute attributeRemark(IDABase::ParameterType type = IDABase::KIV_PARAM_INPUT) const;
  // Reads the attributes from the columns of a row, in attribute order from "first".
  void readColumns(const IDADataObject& row, unsigned int first = 1);
  // The attribute values, separated by blanks; NULL shows as "-".
  IString asString() const;
  OrdersDataId dataId() const;

private:
  IString order_id_{};
  IBoolean order_idNull_ = true;
  long customer_id_{};
  IBoolean customer_idNull_ = true;
  IDate order_date_{};
  IBoolean order_dateNull_ = true;
  ITime delivery_time_{};
  IBoolean delivery_timeNull_ = true;
  ITimeStamp shipped_at_{};
  IBoolean shipped_atNull_ = true;
  IString status_{};
  IBoolean statusNull_ = true;
  IBinaryCodedDecimal discount_{};
  IBoolean discountNull_ = true;
  IString remark_{};
  IBoolean remarkNull_ = true;
};

// The rows that a manager of Orders holds after a query.
template <class Item>
class OrdersManagerTemplate {
public:
  const std::vector<Item>& items() const { return items_; }
  unsigned long numberOfItems() const { return static_cast<unsigned long>(items_.size()); }
  // Position from 1.
  const Item& item(unsigned long position) const { return items_.at(position - 1); }
  void clear() { items_.clear(); }

protected:
  std::vector<Item> items_;
};

class OrdersManagerBase : public OrdersManagerTemplate<Orders> {
public:
  virtual ~OrdersManagerBase() = default;
  // Runs a query whose columns follow the attribute order; its rows replace the items.
  unsigned long select(IDatastoreBaseCLI& datastore, const IString& text, const IDADataObject& parameters);
};

// The queries of Orders.
class OrdersManager : public OrdersManagerBase {
public:
  // Every row.
  unsigned long selectAll(IDatastoreBaseCLI& datastore);
};

// The data identifier of Orders: the attributes that identify one row.
class OrdersDataId {
public:
  OrdersDataId() = default;
  IString order_id() const { return order_id_; }
  void setOrder_id(const IString& value) { order_id_ = value; order_idNull_ = false; }
  IBoolean isOrder_idNull() const { return order_idNull_; }
  void readColumns(const IDADataObject& row, unsigned int first = 1);
  IString asString() const;

private:
  IString order_id_{};
  IBoolean order_idNull_ = true;
};

template <class Item>
class OrdersDataIdManagerTemplate : public OrdersManagerTemplate<Item> {};

class OrdersDataIdManagerBase : public OrdersDataIdManagerTemplate<OrdersDataId> {
public:
  virtual ~OrdersDataIdManagerBase() = default;
  // Runs a query whose columns are the data identifiers; its rows replace the items.
  unsigned long select(IDatastoreBaseCLI& datastore, const IString& text, const IDADataObject& parameters);
};

// The data identifiers of every row.
class OrdersDataIdManager : public OrdersDataIdManagerBase {
public:
  unsigned long selectAll(IDatastoreBaseCLI& datastore);
};

#endif
