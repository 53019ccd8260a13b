// The statements the datastore of the "orders" sample's products keeps
// prepared between runs of add, updateAll and delete: a run keeps its
// statement, also after it failed, and the next run takes that one; a
// kept statement holds no values of the run before; a statement is out
// while it runs, so that a second use at the same time prepares its own;
// one of a connection before the datastore connected again is never
// kept or taken; and threads adding rows on one datastore at once each
// write their own rows. Lives in the package of the generated classes to
// reach the datastore's keeping.
// Arguments: [user password]; the driver and URL are the mapping's.
// Exits with status 1 and a message at the first failed check.
package orders;

import java.math.BigDecimal;
import java.sql.PreparedStatement;
import java.sql.ResultSet;
import java.sql.SQLException;
import java.util.ArrayList;
import java.util.List;

public class KeptStatementsCheck {
  static void check(boolean condition, String what) {
    if (!condition) {
      System.out.println("FAILED: " + what);
      System.exit(1);
    }
    System.out.println("ok: " + what);
  }

  // The text of a statement of the class, a private constant of it.
  static String statementText(String name) throws ReflectiveOperationException {
    java.lang.reflect.Field field = Product.class.getDeclaredField(name);
    field.setAccessible(true);
    return (String) field.get(null);
  }

  static Product product(ProductDatastore datastore, int id) {
    Product product = new Product(datastore);
    product.setProductId(id);
    product.setSku("K-" + id);
    product.setName("Kept " + id);
    product.setUnitPrice(new BigDecimal(id).movePointLeft(2));
    product.setStock((short) (id % 100));
    return product;
  }

  // Closes and connects its datastore again inside the try that closes it.
  @SuppressWarnings("try")
  public static void main(String[] args) throws Exception {
    String user = args.length > 0 ? args[0] : null;
    String password = args.length > 1 ? args[1] : null;
    String add = statementText("ADD_SQL");
    try (ProductDatastore datastore = new ProductDatastore()) {
      datastore.connect(user, password);
      for (int id = 700; id < 1100; ++id) {
        product(datastore, id).delete();  // rows left by an earlier run that stopped half-way
      }

      // A run keeps its statement on the connection, a failed one too.
      check(product(datastore, 700).add() == 1, "add inserts a row");
      PreparedStatement kept = datastore.takeStatement(add);
      check(kept != null && kept.getConnection() == datastore.getConnection(), "add keeps its statement");
      datastore.keepStatement(add, kept);
      try {
        product(datastore, 700).add();
        check(false, "an add of a key that is taken fails");
      } catch (SQLException e) {
        check(true, "an add of a key that is taken fails");
      }
      PreparedStatement afterFailure = datastore.takeStatement(add);
      check(afterFailure == kept, "the failed add ran on the kept statement and kept it again");

      // While it is out, a second use finds none kept and prepares its own.
      check(datastore.takeStatement(add) == null, "a statement out is not handed out a second time");
      check(product(datastore, 701).add() == 1, "an add while the kept statement is out inserts its row");
      datastore.keepStatement(add, afterFailure);

      // A kept statement holds no values of its last run.
      String select = "SELECT ?";
      PreparedStatement valued = datastore.getConnection().prepareStatement(select);
      valued.setInt(1, 7);
      datastore.keepStatement(select, valued);
      PreparedStatement cleared = datastore.takeStatement(select);
      check(cleared == valued, "a statement given back is kept");
      Object left;
      try (ResultSet rs = cleared.executeQuery()) {
        left = rs.next() ? rs.getObject(1) : null;
      } catch (SQLException noValue) {
        left = null;
      }
      check(left == null, "a kept statement holds no value of its last run: " + left);
      cleared.close();

      // Connected again, the datastore takes no statement of the connection
      // before, nor keeps one given back from a run that began there.
      PreparedStatement before = datastore.takeStatement(add);
      check(before != null, "the add statement is kept before the datastore connects again");
      datastore.close();
      datastore.connect(user, password);
      check(datastore.takeStatement(add) == null, "a datastore connected again has no statement of the connection before");
      datastore.keepStatement(add, before);
      check(datastore.takeStatement(add) == null, "a statement of the connection before is not kept");
      check(product(datastore, 702).add() == 1, "an add on the new connection inserts its row");
      PreparedStatement renewed = datastore.takeStatement(add);
      check(renewed != null && renewed.getConnection() == datastore.getConnection(),
          "the add statement kept is one of the new connection");
      datastore.keepStatement(add, renewed);

      // Threads adding, updating and deleting on one datastore at once each
      // reach their own rows with their own values.
      List<Thread> threads = new ArrayList<>();
      List<Throwable> failures = java.util.Collections.synchronizedList(new ArrayList<>());
      for (int t = 0; t < 4; ++t) {
        final int first = 800 + 50 * t;
        Thread thread = new Thread(() -> {
          try {
            for (int id = first; id < first + 50; ++id) {
              Product row = product(datastore, id);
              if (row.add() != 1) {
                throw new IllegalStateException("add of " + id + " inserted no row");
              }
              row.setName("Thread " + id);
              if (row.updateAll() != 1) {
                throw new IllegalStateException("updateAll of " + id + " changed no row");
              }
              if (id % 2 == 0 && row.delete() != 1) {
                throw new IllegalStateException("delete of " + id + " removed no row");
              }
            }
          } catch (Throwable e) {
            failures.add(e);
          }
        });
        threads.add(thread);
        thread.start();
      }
      for (Thread thread : threads) {
        thread.join();
      }
      check(failures.isEmpty(), "threads at once run their own statements: " + failures);
      boolean own = true;
      for (int id = 800; id < 1000; ++id) {
        Product read = new Product(datastore);
        read.setProductId(id);
        boolean found = read.retrieve();
        own &= id % 2 == 0 ? !found
            : found && read.getName().equals("Thread " + id) && read.getSku().trim().equals("K-" + id)
                && read.getUnitPrice().compareTo(new BigDecimal(id).movePointLeft(2)) == 0;
      }
      check(own, "each thread's rows hold its own values");

      for (int id = 700; id < 1100; ++id) {
        product(datastore, id).delete();
      }
    }
    System.out.println("all checks passed");
  }
}
