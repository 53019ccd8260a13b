// Runs the predefined query cheaperThan(maxPrice) generated for the products
// table of the "orders" sample: the parameter is bound, and the rows come
// back as objects. Arguments: [user password]; the driver and URL are the
// mapping's.
import java.math.BigDecimal;
import java.util.List;
import orders.Product;
import orders.ProductDatastore;
import orders.ProductManager;

public class OrdersQueryCheck {
  static void check(boolean condition, String what) {
    if (!condition) {
      System.out.println("FAILED: " + what);
      System.exit(1);
    }
    System.out.println("ok: " + what);
  }

  public static void main(String[] args) throws Exception {
    try (ProductDatastore datastore = new ProductDatastore()) {
      datastore.connect(args.length > 0 ? args[0] : null, args.length > 1 ? args[1] : null);
      List<Product> cheap = new ProductManager(datastore).cheaperThan(new BigDecimal("7.00"));
      check(cheap.size() == 2, "the predefined query finds the two cheap products");
      check(cheap.get(0).getProductId() == 11 && cheap.get(0).getName().equals("Notebook A5"),
            "the predefined query reads the rows in order");
      check(cheap.get(1).getProductId() == 13 && cheap.get(1).getWeightKg() == null,
            "the predefined query reads nulls");
    }
  }
}
