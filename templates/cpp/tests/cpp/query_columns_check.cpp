// query_columns_check.cpp - a small program over the generated classes of
// the query OrderByStatus ("select o.order_id, c.name, o.remark ...") whose
// attribute name was deleted: each remaining attribute reads its own column
// of the query's rows, through the data source named on the command line.
// Prints "all checks passed" when every check holds; exit status 1
// otherwise.
#include "orderbystatus.hpp"

#include "check_program.hpp"

#include "ida/idaexcpt.hpp"

#include <iostream>
#include <string>

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "usage: query_columns_check DATASOURCE\n";
    return 2;
  }
  try {
    OrderByStatusDatastore datastore(argv[1]);
    datastore.connect(argv[1], "", "");

    OrderByStatusManager shipped;
    check(shipped.selectAll(datastore, "S") == 1, "one shipped order");
    check(shipped.item(1).orderId() == "1001", "its order id");
    check(!shipped.item(1).isRemarkNull() && shipped.item(1).remark() == "Leave at reception",
          "its remark, not its customer's name: " + std::string(shipped.item(1).remark()));

    OrderByStatusManager open;
    check(open.selectAll(datastore, "N") == 2, "two open orders");
    for (unsigned long i = 1; i <= open.numberOfItems(); ++i)
      check(open.item(i).isRemarkNull(), "an open order without a remark: " + std::string(open.item(i).asString()));
    datastore.commit();
    datastore.disconnect();
  } catch (const IException& e) {
    std::cout << "FAILED with an exception (" << step << "): " << e.text() << "\n";
    return 1;
  }
  return checksResult();
}
