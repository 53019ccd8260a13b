// Calls the sample's stored function order_summary through the manager
// call generated for it, for an order of the sample with two lines and no
// discount. Arguments: user password.
import java.math.BigDecimal;
import orders.ProductDatastore;
import orders.ProductManager.ProductFromOrderSummaryMap;
import orders.ProductManager;

public class OrdersCallCheck {
  public static void main(String[] args) throws Exception {
    try (ProductDatastore datastore = new ProductDatastore()) {
      datastore.connect(args[0], args[1]);
      ProductFromOrderSummaryMap summary = new ProductManager(datastore).orderSummary(1001L);
      boolean ok = summary.getLineCount() == 2 && summary.getTotal().compareTo(new BigDecimal("82.30")) == 0;
      System.out.println((ok ? "ok" : "FAILED") + ": order_summary(1001) gave " + summary.getLineCount()
                         + " lines, total " + summary.getTotal());
      System.exit(ok ? 0 : 1);
    }
  }
}
