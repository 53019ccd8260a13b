// Customers.hpp - declarations of the data-access classes of the class Customers.
// Generated from the mapping orders-cpp.kiv; changes are lost when the class is generated again.
#ifndef KIV_GENERATED_CUSTOMERS_HPP
#define KIV_GENERATED_CUSTOMERS_HPP

#include "decimal/idecimal.hpp"
#include "ida/idadobj.hpp"
#include "ida/idsmcdb.hpp"
#include "ida/idsmcli.hpp"
#include "ida/itimestmp.hpp"
#include "trellis/idate.hpp"
#include "trellis/istring.hpp"

#include <optional>
#include <vector>

class CustomersDataId;

// The database of Customers: data source "kiv_orders_sqlite".
class CustomersDatastore : public IDatastoreODBC {
public:
  explicit CustomersDatastore(const char* name = "kiv_orders_sqlite", const char* connectString = "")
      : IDatastoreODBC(name, connectString) {}
};

// A table of the orders sample
// One row of the table "customers".
class Customers {
public:
  Customers() = default;
  explicit Customers(const CustomersDataId& dataId);
  virtual ~Customers() = default;

  // customer_id: column customer_id (INTEGER), data identifier
  // Maps column customer_id.
  long customer_id() const { return customer_id_; }
  void setCustomer_id(long value) { customer_id_ = value; customer_idNull_ = false; }
  IBoolean isCustomer_idNull() const { return customer_idNull_; }
  void setCustomer_idNull() { customer_id_ = long(); customer_idNull_ = true; }

  // name: column name (VARCHAR)
  // Maps column name.
  IString name() const { return name_; }
  void setName(const IString& value) { name_ = value; nameNull_ = false; }
  IBoolean isNameNull() const { return nameNull_; }
  void setNameNull() { name_ = IString(); nameNull_ = true; }

  // email: column email (VARCHAR)
  // Maps column email.
  IString email() const { return email_; }
  void setEmail(const IString& value) { email_ = value; emailNull_ = false; }
  IBoolean isEmailNull() const { return emailNull_; }
  void setEmailNull() { email_ = IString(); emailNull_ = true; }

  // country: column country (VARCHAR)
  // Maps column country.
  IString country() const { return country_; }
  void setCountry(const IString& value) { country_ = value; countryNull_ = false; }
  IBoolean isCountryNull() const { return countryNull_; }
  void setCountryNull() { country_ = IString(); countryNull_ = true; }

  // phone: column phone (VARCHAR)
  // Maps column phone.
  IString phone() const { return phone_; }
  void setPhone(const IString& value) { phone_ = value; phoneNull_ = false; }
  IBoolean isPhoneNull() const { return phoneNull_; }
  void setPhoneNull() { phone_ = IString(); phoneNull_ = true; }

  // credit_limit: column credit_limit (DECIMAL)
  // Maps column credit_limit.
  IBinaryCodedDecimal credit_limit() const { return credit_limit_; }
  void setCredit_limit(const IBinaryCodedDecimal& value) { credit_limit_ = value; credit_limitNull_ = false; }
  IBoolean isCredit_limitNull() const { return credit_limitNull_; }
  void setCredit_limitNull() { credit_limit_ = IBinaryCodedDecimal(); credit_limitNull_ = true; }

  // birth_date: column birth_date (DATE)
  // Maps column birth_date.
  IDate birth_date() const { return birth_date_; }
  void setBirth_date(const IDate& value) { birth_date_ = value; birth_dateNull_ = false; }
  IBoolean isBirth_dateNull() const { return birth_dateNull_; }
  void setBirth_dateNull() { birth_date_ = IDate(); birth_dateNull_ = true; }

  // created_at: column created_at (TIMESTAMP)
  // Maps column created_at.
  ITimeStamp created_at() const { return created_at_; }
  void setCreated_at(const ITimeStamp& value) { created_at_ = value; created_atNull_ = false; }
  IBoolean isCreated_atNull() const { return created_atNull_; }
  void setCreated_atNull() { created_at_ = ITimeStamp(); created_atNull_ = true; }

  // notes: column notes (VARCHAR)
  // Maps column notes.
  IString notes() const { return notes_; }
  void setNotes(const IString& value) { notes_ = value; notesNull_ = false; }
  IBoolean isNotesNull() const { return notesNull_; }
  void setNotesNull() { notes_ = IString(); notesNull_ = true; }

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
  IDAAttribute attributeCustomer_id(IDABase::ParameterType type = IDABase::KIV_PARAM_INPUT) const;
  IDAAttribute attributeName(IDABase::ParameterType type = IDABase::KIV_PARAM_INPUT) const;
  IDAAttribute attributeEmail(IDABase::ParameterType type = IDABase::KIV_PARAM_INPUT) const;
  IDAAttribute attributeCountry(IDABase::ParameterType type = IDABase::KIV_PARAM_INPUT) const;
  IDAAttribute attributePhone(IDABase::ParameterType type = IDABase::KIV_PARAM_INPUT) const;
  IDAAttribute attributeCredit_limit(IDABase::ParameterType type = IDABase::KIV_PARAM_INPUT) const;
  IDAAttribute attributeBirth_date(IDABase::ParameterType type = IDABase::KIV_PARAM_INPUT) const;
  IDAAttribute attributeCreated_at(IDABase::ParameterType type = IDABase::KIV_PARAM_INPUT) const;
  IDAAttribute attributeNotes(IDABase::ParameterType type = IDABase::KIV_PARAM_INPUT) const;
  // Reads the attributes from the columns of a row, in attribute order from "first".
  void readColumns(const IDADataObject& row, unsigned int first = 1);
  // The attribute values, separated by blanks; NULL shows as "-".
  IString asString() const;
  CustomersDataId dataId() const;

private:
  long customer_id_{};
  IBoolean customer_idNull_ = true;
  IString name_{};
  IBoolean nameNull_ = true;
  IString email_{};
  IBoolean emailNull_ = true;
  IString country_{};
  IBoolean countryNull_ = true;
  IString phone_{};
  IBoolean phoneNull_ = true;
  IBinaryCodedDecimal credit_limit_{};
  IBoolean credit_limitNull_ = true;
  IDate birth_date_{};
  IBoolean birth_dateNull_ = true;
  ITimeStamp created_at_{};
  IBoolean created_atNull_ = true;
  IString notes_{};
  IBoolean notesNull_ = true;
};

// The rows that a manager of Customers holds after a query.
template <class Item>
class CustomersManagerTemplate {
public:
  const std::vector<Item>& items() const { return items_; }
  unsigned long numberOfItems() const { return static_cast<unsigned long>(items_.size()); }
  // Position from 1.
  const Item& item(unsigned long position) const { return items_.at(position - 1); }
  void clear() { items_.clear(); }

protected:
  std::vector<Item> items_;
};

class CustomersManagerBase : public CustomersManagerTemplate<Customers> {
public:
  virtual ~CustomersManagerBase() = default;
  // Runs a query whose columns follow the attribute order; its rows replace the items.
  unsigned long select(IDatastoreBaseCLI& datastore, const IString& text, const IDADataObject& parameters);
};

// The queries of Customers.
class CustomersManager : public CustomersManagerBase {
public:
  // Every row.
  unsigned long selectAll(IDatastoreBaseCLI& datastore);
};

// The data identifier of Customers: the attributes that identify one row.
class CustomersDataId {
public:
  CustomersDataId() = default;
  long customer_id() const { return customer_id_; }
  void setCustomer_id(long value) { customer_id_ = value; customer_idNull_ = false; }
  IBoolean isCustomer_idNull() const { return customer_idNull_; }
  void readColumns(const IDADataObject& row, unsigned int first = 1);
  IString asString() const;

private:
  long customer_id_{};
  IBoolean customer_idNull_ = true;
};

template <class Item>
class CustomersDataIdManagerTemplate : public CustomersManagerTemplate<Item> {};

class CustomersDataIdManagerBase : public CustomersDataIdManagerTemplate<CustomersDataId> {
public:
  virtual ~CustomersDataIdManagerBase() = default;
  // Runs a query whose columns are the data identifiers; its rows replace the items.
  unsigned long select(IDatastoreBaseCLI& datastore, const IString& text, const IDADataObject& parameters);
};

// The data identifiers of every row.
class CustomersDataIdManager : public CustomersDataIdManagerBase {
public:
  unsigned long selectAll(IDatastoreBaseCLI& datastore);
};

#endif
