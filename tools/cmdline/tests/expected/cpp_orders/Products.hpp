// Products.hpp - declarations of the data-access classes of the class Products.
// Generated from the mapping orders-cpp.kiv; changes are lost when the class is generated again.
#ifndef KIV_GENERATED_PRODUCTS_HPP
#define KIV_GENERATED_PRODUCTS_HPP

#include "decimal/idecimal.hpp"
#include "ida/idadobj.hpp"
#include "ida/idsmcdb.hpp"
#include "ida/idsmcli.hpp"
#include "ida/itimestmp.hpp"
#include "trellis/idate.hpp"
#include "trellis/istring.hpp"

#include <optional>
#include <vector>

class ProductsDataId;

// The database of Products: data source "kiv_orders_sqlite".
class ProductsDatastore : public IDatastoreODBC {
public:
  explicit ProductsDatastore(const char* name = "kiv_orders_sqlite", const char* connectString = "")
      : IDatastoreODBC(name, connectString) {}
};

// A table of the orders sample
// One row of the table "products".
class Products {
public:
  Products() = default;
  explicit Products(const ProductsDataId& dataId);
  virtual ~Products() = default;

  // product_id: column product_id (INTEGER), data identifier
  // Maps column product_id.
  long product_id() const { return product_id_; }
  void setProduct_id(long value) { product_id_ = value; product_idNull_ = false; }
  IBoolean isProduct_idNull() const { return product_idNull_; }
  void setProduct_idNull() { product_id_ = long(); product_idNull_ = true; }

  // sku: column sku (VARCHAR)
  // Maps column sku.
  IString sku() const { return sku_; }
  void setSku(const IString& value) { sku_ = value; skuNull_ = false; }
  IBoolean isSkuNull() const { return skuNull_; }
  void setSkuNull() { sku_ = IString(); skuNull_ = true; }

  // name: column name (VARCHAR)
  // Maps column name.
  IString name() const { return name_; }
  void setName(const IString& value) { name_ = value; nameNull_ = false; }
  IBoolean isNameNull() const { return nameNull_; }
  void setNameNull() { name_ = IString(); nameNull_ = true; }

  // unit_price: column unit_price (DECIMAL)
  // Maps column unit_price.
  IBinaryCodedDecimal unit_price() const { return unit_price_; }
  void setUnit_price(const IBinaryCodedDecimal& value) { unit_price_ = value; unit_priceNull_ = false; }
  IBoolean isUnit_priceNull() const { return unit_priceNull_; }
  void setUnit_priceNull() { unit_price_ = IBinaryCodedDecimal(); unit_priceNull_ = true; }

  // weight_kg: column weight_kg (DOUBLE)
  // Maps column weight_kg.
  double weight_kg() const { return weight_kg_; }
  void setWeight_kg(double value) { weight_kg_ = value; weight_kgNull_ = false; }
  IBoolean isWeight_kgNull() const { return weight_kgNull_; }
  void setWeight_kgNull() { weight_kg_ = double(); weight_kgNull_ = true; }

  // rating: column rating (DOUBLE)
  // Maps column rating.
  double rating() const { return rating_; }
  void setRating(double value) { rating_ = value; ratingNull_ = false; }
  IBoolean isRatingNull() const { return ratingNull_; }
  void setRatingNull() { rating_ = double(); ratingNull_ = true; }

  // stock: column stock (SMALLINT)
  // Maps column stock.
  short stock() const { return stock_; }
  void setStock(short value) { stock_ = value; stockNull_ = false; }
  IBoolean isStockNull() const { return stockNull_; }
  void setStockNull() { stock_ = short(); stockNull_ = true; }

  // picture: column picture (BINARY)
  // Maps column picture.
  IString picture() const { return picture_; }
  void setPicture(const IString& value) { picture_ = value; pictureNull_ = false; }
  IBoolean isPictureNull() const { return pictureNull_; }
  void setPictureNull() { picture_ = IString(); pictureNull_ = true; }

  // description: column description (VARCHAR)
  // Maps column description.
  IString description() const { return description_; }
  void setDescription(const IString& value) { description_ = value; descriptionNull_ = false; }
  IBoolean isDescriptionNull() const { return descriptionNull_; }
  void setDescriptionNull() { description_ = IString(); descriptionNull_ = true; }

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
  IDAAttribute attributeProduct_id(IDABase::ParameterType type = IDABase::KIV_PARAM_INPUT) const;
  IDAAttribute attributeSku(IDABase::ParameterType type = IDABase::KIV_PARAM_INPUT) const;
  IDAAttribute attributeName(IDABase::ParameterType type = IDABase::KIV_PARAM_INPUT) const;
  IDAAttribute attributeUnit_price(IDABase::ParameterType type = IDABase::KIV_PARAM_INPUT) const;
  IDAAttribute attributeWeight_kg(IDABase::ParameterType type = IDABase::KIV_PARAM_INPUT) const;
  IDAAttribute attributeRating(IDABase::ParameterType type = IDABase::KIV_PARAM_INPUT) const;
  IDAAttribute attributeStock(IDABase::ParameterType type = IDABase::KIV_PARAM_INPUT) const;
  IDAAttribute attributePicture(IDABase::ParameterType type = IDABase::KIV_PARAM_INPUT) const;
  IDAAttribute attributeDescription(IDABase::ParameterType type = IDABase::KIV_PARAM_INPUT) const;
  // Reads the attributes from the columns of a row, in attribute order from "first".
  void readColumns(const IDADataObject& row, unsigned int first = 1);
  // The attribute values, separated by blanks; NULL shows as "-".
  IString asString() const;
  ProductsDataId dataId() const;

private:
  long product_id_{};
  IBoolean product_idNull_ = true;
  IString sku_{};
  IBoolean skuNull_ = true;
  IString name_{};
  IBoolean nameNull_ = true;
  IBinaryCodedDecimal unit_price_{};
  IBoolean unit_priceNull_ = true;
  double weight_kg_{};
  IBoolean weight_kgNull_ = true;
  double rating_{};
  IBoolean ratingNull_ = true;
  short stock_{};
  IBoolean stockNull_ = true;
  IString picture_{};
  IBoolean pictureNull_ = true;
  IString description_{};
  IBoolean descriptionNull_ = true;
};

// The rows that a manager of Products holds after a query.
template <class Item>
class ProductsManagerTemplate {
public:
  const std::vector<Item>& items() const { return items_; }
  unsigned long numberOfItems() const { return static_cast<unsigned long>(items_.size()); }
  // Position from 1.
  const Item& item(unsigned long position) const { return items_.at(position - 1); }
  void clear() { items_.clear(); }

protected:
  std::vector<Item> items_;
};

class ProductsManagerBase : public ProductsManagerTemplate<Products> {
public:
  virtual ~ProductsManagerBase() = default;
  // Runs a query whose columns follow the attribute order; its rows replace the items.
  unsigned long select(IDatastoreBaseCLI& datastore, const IString& text, const IDADataObject& parameters);
};

// The queries of Products.
class ProductsManager : public ProductsManagerBase {
public:
  // Every row.
  unsigned long selectAll(IDatastoreBaseCLI& datastore);
  // Method of this class.
  unsigned long CheaperThan(IDatastoreBaseCLI& datastore, const IBinaryCodedDecimal& maxPrice, const char* sqlSuffix = nullptr);
};

// The data identifier of Products: the attributes that identify one row.
class ProductsDataId {
public:
  ProductsDataId() = default;
  long product_id() const { return product_id_; }
  void setProduct_id(long value) { product_id_ = value; product_idNull_ = false; }
  IBoolean isProduct_idNull() const { return product_idNull_; }
  void readColumns(const IDADataObject& row, unsigned int first = 1);
  IString asString() const;

private:
  long product_id_{};
  IBoolean product_idNull_ = true;
};

template <class Item>
class ProductsDataIdManagerTemplate : public ProductsManagerTemplate<Item> {};

class ProductsDataIdManagerBase : public ProductsDataIdManagerTemplate<ProductsDataId> {
public:
  virtual ~ProductsDataIdManagerBase() = default;
  // Runs a query whose columns are the data identifiers; its rows replace the items.
  unsigned long select(IDatastoreBaseCLI& datastore, const IString& text, const IDADataObject& parameters);
};

// The data identifiers of every row.
class ProductsDataIdManager : public ProductsDataIdManagerBase {
public:
  unsigned long selectAll(IDatastoreBaseCLI& datastore);
};

#endif
