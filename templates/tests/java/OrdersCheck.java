// Uses the classes generated for the products table of the "orders" sample
// against a real database: add, retrieve, update, user methods, lookup by
// data identifier, delete, the statements the datastore keeps between runs,
// and a missing driver.
// Arguments: [user password]; the driver and URL are the mapping's.
// Exits with status 1 and a message at the first failed check.
import java.math.BigDecimal;
import java.sql.SQLException;
import java.util.Arrays;
import orders.Product;
import orders.ProductDataId;
import orders.ProductDataIdManager;
import orders.ProductDatastore;
import orders.ProductManager;

public class OrdersCheck {
  static void check(boolean condition, String what) {
    if (!condition) {
      System.out.println("FAILED: " + what);
      System.exit(1);
    }
    System.out.println("ok: " + what);
  }

  // Closes and connects its datastore again inside the try that closes it.
  @SuppressWarnings("try")
  public static void main(String[] args) throws Exception {
    try (ProductDatastore datastore = new ProductDatastore()) {
      datastore.connect(args.length > 0 ? args[0] : null, args.length > 1 ? args[1] : null);

      Product product = new Product(datastore);
      product.setProductId(90);
      product.delete();  // a row left by an earlier run that stopped half-way
      product.setSku("TST-0090");
      product.setName("Test item");
      product.setUnitPrice(new BigDecimal("2.50"));
      product.setWeightKg(0.5f);
      product.setRating(null);
      product.setStock((short) 7);
      product.setPicture(new byte[] {1, 2, 3});
      product.setDescription("Made by the check \"program\"");
      check(product.add() == 1, "add inserts one row");

      Product read = new Product(datastore);
      read.setProductId(90);
      check(read.retrieve(), "retrieve finds the new row");
      check(read.getName().equals("Test item") && read.getSku().startsWith("TST-0090"), "retrieve reads the texts");
      check(read.getUnitPrice().compareTo(new BigDecimal("2.50")) == 0, "retrieve reads the price");
      check(read.getRating() == null, "retrieve reads a null as null");
      check(read.getStock() == 7, "retrieve reads the stock");
      check(Arrays.equals(read.getPicture(), new byte[] {1, 2, 3}), "retrieve reads the bytes");
      check(read.getDescription().equals("Made by the check \"program\""), "retrieve reads the long text");

      read.setName("Renamed item");
      read.setRating(4.0);
      read.setWeightKg(null);
      check(read.updateAll() == 1, "updateAll changes one row");
      Product again = new Product(datastore);
      again.setProductId(90);
      check(again.retrieve() && again.getName().equals("Renamed item") && again.getRating() == 4.0
            && again.getWeightKg() == null, "updateAll wrote the changes");

      check(again.raisePrice(new BigDecimal("1.00")) == 1, "a user method binds an argument and an attribute");
      check(again.retrieve() && again.getUnitPrice().compareTo(new BigDecimal("3.50")) == 0,
            "the user method changed the row");
      Product stock = new Product(datastore);
      stock.setProductId(90);
      check(stock.readStock() && stock.getStock() == 7 && stock.getName() == null,
            "a user query fills the attribute of its result column");

      ProductDataIdManager ids = new ProductDataIdManager(datastore);
      check(ids.selectAllIds().contains(new ProductDataId(90)), "the data identifiers include the new row");
      check(ids.retrieve(new ProductDataId(90)).getName().equals("Renamed item"), "retrieve by data identifier");

      check(again.delete() == 1, "delete removes one row");
      check(!again.retrieve(), "the deleted row is gone");
      check(ids.retrieve(new ProductDataId(90)) == null, "no object for a missing identifier");

      // The datastore keeps the statements of add, updateAll and delete
      // prepared from one run to the next: one whose run failed serves the
      // next run, and a datastore closed and connected again prepares anew.
      check(product.add() == 1, "add runs again on its kept statement");
      try {
        product.add();
        check(false, "an add of a key that is taken fails");
      } catch (SQLException e) {
        check(true, "an add of a key that is taken fails");
      }
      product.setSku("TST-0091");
      product.setProductId(91);
      product.delete();
      check(product.add() == 1, "an add after a failed one inserts its row");
      datastore.close();
      datastore.connect(args.length > 0 ? args[0] : null, args.length > 1 ? args[1] : null);
      product.setName("Renamed again");
      check(product.updateAll() == 1 && product.delete() == 1 && again.delete() == 1,
            "a datastore connected again runs its statements on the new connection");
      check(!again.retrieve() && !product.retrieve(), "the rows of the kept statements are gone");
    }

    try (ProductDatastore missing = new ProductDatastore("sun.jdbc.odbc.JdbcOdbcDriver", ProductDatastore.URL)) {
      missing.connect();
      check(false, "a missing driver class fails");
    } catch (SQLException e) {
      check(e.getMessage().contains("sun.jdbc.odbc.JdbcOdbcDriver") && "08001".equals(e.getSQLState()),
            "a driver class that is not there, such as the old JDBC-ODBC bridge, is named, with SQL state 08001");
    }
    System.out.println("all checks passed");
  }
}
