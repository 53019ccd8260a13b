// orders_check.cpp - a small program over the generated classes of Product:
// add, retrieve, update, a predefined query with a parameter and delete on
// the "orders" sample, through the data source named on the command line.
// Built with ORDERS_CHECK_CALL it also runs the sample's function order_summary through
// the generated manager call. Prints "all checks passed" when every check
// holds; exit status 1 otherwise.
#include "product.hpp"

#include "check_program.hpp"

#include "ida/idaexcpt.hpp"

#include <iostream>
#include <optional>
#include <string>

// Follows one row, product 99, from insert through update to delete, committing after each change.
// Every read-back goes into a fresh Product that has only its key set, so the compared values come
// from the database and not from the object that wrote them. The stages depend on their order: the
// query and selectAll counts include product 99, so they must run between the add and the delete.
int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "usage: orders_check DATASOURCE\n";
    return 2;
  }
  try {
    ProductDatastore datastore(argv[1]);
    datastore.connect(argv[1], "", "");

    Product pen;
    pen.setProductId(10);
    check(pen.retrieve(datastore), "retrieve an existing product");
    check(pen.name() == "Fountain pen", "name read back: " + std::string(pen.name()));
    check(pen.stock() == 120, "stock read back");
    check(!pen.isPictureNull() && pen.picture().length() == 8, "picture bytes read back");

    Product added;
    added.setProductId(99);
    added.setSku("TST-0099");
    added.setName("Test \"quoted\" item");
    added.setUnitPrice(IBinaryCodedDecimal("3.25"));
    added.setStock(7);
    check(added.add(datastore) == 1, "add inserts one row");
    datastore.commit();

    Product found;
    found.setProductId(99);
    check(found.retrieve(datastore), "retrieve the added product");
    check(found.name() == "Test \"quoted\" item", "name of the added product: " + std::string(found.name()));
    check(found.isWeightKgNull(), "unset column reads back as NULL");
    check(found.unitPrice().asString().strip() == "3.25", "price: " + std::string(found.unitPrice().asString()));

    // found was filled by retrieve, so updateAll writes the other columns back with the values
    // they already had.
    found.setStock(8);
    found.setWeightKgNull();
    check(found.updateAll(datastore) == 1, "updateAll changes one row");
    datastore.commit();
    Product updated;
    updated.setProductId(99);
    check(updated.retrieve(datastore) && updated.stock() == 8, "update read back");

    ProductManager manager;
    // The added price 3.25 lies below 5.00, so product 99 joins product 13 in the result. Items
    // count from 1.
    check(manager.CheaperThan(datastore, IBinaryCodedDecimal("5.00")) == 2, "predefined query finds two products");
    check(manager.numberOfItems() == 2 && manager.item(1).productId() == 13 && manager.item(2).productId() == 99,
          "rows of the predefined query in order");
    // Four sample products plus the added one make five.
    check(manager.selectAll(datastore) == 5, "selectAll reads every product");
    ProductDataIdManager keys;
    check(keys.selectAll(datastore) == 5, "the data-identifier manager reads every key");

    check(updated.del(datastore) == 1, "del deletes one row");
    datastore.commit();
    Product gone;
    gone.setProductId(99);
    // A missing key makes retrieve return false; an exception here would end the run in the
    // handler below.
    check(!gone.retrieve(datastore), "the deleted product is gone");

#ifdef ORDERS_CHECK_CALL
    {
      std::optional<int> lineCount;
      std::optional<IBinaryCodedDecimal> total;
      manager.OrderSummary(datastore, 1001, lineCount, total);
      // An empty lineCount compares unequal to 2 and is shown as -1.
      check(lineCount == 2, "order_summary line count: " + std::to_string(lineCount.value_or(-1)));
      // The range around 82.30 absorbs the rounding of asDouble, and testing total first keeps a
      // NULL from being dereferenced.
      check(total && total->asDouble() > 82.29 && total->asDouble() < 82.31,
            "order_summary total: " + std::string(total ? total->asString() : IString("NULL")));
    }
#endif
    datastore.commit();
    datastore.disconnect();
  } catch (const IException& e) {
    // step names the last check passed through, which places the exception after it.
    std::cout << "FAILED with an exception (" << step << "): " << e.text() << "\n";
    return 1;
  }
  return checksResult();
}
