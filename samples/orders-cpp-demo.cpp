// orders-cpp-demo.cpp - a tour of the C++ classes generated from the sample
// mapping orders-cpp.kiv: it lists the products under a price, reads the
// orders with their dates, and adds, changes and removes a product, all on
// the data source "kiv_orders_sqlite" (or the one named as the argument).
//
// Build it with the generated sources against the installed runtime:
//   g++ -std=c++20 -I. *.cpp orders-cpp-demo.cpp
//       $(pkg-config --cflags --libs <prefix>/lib/pkgconfig/kiv.pc)
#include "Orders.hpp"
#include "Products.hpp"

#include "ida/idaexcpt.hpp"

#include <iostream>

int main(int argc, char** argv) {
  const char* source = argc > 1 ? argv[1] : "kiv_orders_sqlite";
  try {
    ProductsDatastore datastore(source);
    datastore.connect(source, "", "");

    ProductsManager products;
    products.CheaperThan(datastore, IBinaryCodedDecimal("10.00"));
    std::cout << "Products under 10.00, cheapest first:\n";
    for (const Products& product : products.items())
      std::cout << "  " << product.product_id() << " " << product.name() << " at " << product.unit_price() << "\n";

    OrdersManager orders;
    orders.selectAll(datastore);
    std::cout << "Orders:\n";
    for (const Orders& order : orders.items())
      std::cout << "  " << order.order_id() << " of customer " << order.customer_id() << " on "
                << order.order_date().asString("%Y-%m-%d") << (order.isShipped_atNull() ? ", not shipped" : ", shipped") << "\n";

    Products lamp;
    lamp.setProduct_id(12);
    if (lamp.retrieve(datastore)) std::cout << "Product 12 is the " << lamp.name() << ", " << lamp.stock() << " in stock\n";

    Products added;
    added.setProduct_id(20);
    added.setSku("DMO-0020");
    added.setName("Demo stapler");
    added.setUnit_price("8.75");
    added.setStock(3);
    added.add(datastore);
    added.setStock(4);
    added.updateAll(datastore);
    products.CheaperThan(datastore, IBinaryCodedDecimal("10.00"));
    std::cout << "After adding product 20: " << products.numberOfItems() << " products under 10.00\n";
    added.del(datastore);
    datastore.commit();
    datastore.disconnect();
  } catch (const IException& e) {
    std::cerr << "demo failed: " << e.text() << "\n";
    return 1;
  }
  std::cout << "demo done\n";
  return 0;
}
