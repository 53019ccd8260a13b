// Runs the manager calls generated for the class Item against the routines
// that the test made: NULL outputs, a decimal of 31 digits, the rows of two
// set-returning functions, a procedure's input-output argument, and text
// outputs long and short, each written to a file of its own (UTF-8) in the
// current folder for the test to compare with the database's shell.
// Arguments: user password. Prints "all checks passed" when every check
// holds; exit status 1 otherwise.
import java.math.BigDecimal;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Paths;
import java.util.List;
import items.Item;
import items.ItemDatastore;
import items.ItemManager;

public class CallsCheck {
  private static int failures = 0;

  private static void check(boolean condition, String what) {
    if (!condition) {
      System.out.println("FAILED: " + what);
      ++failures;
    }
  }

  // Writes a text output to the file; null fails the check.
  private static void writeOutput(String value, String file) throws Exception {
    check(value != null, file + " is not null");
    Files.write(Paths.get(file), value == null ? new byte[0] : value.getBytes(StandardCharsets.UTF_8));
  }

  public static void main(String[] args) throws Exception {
    try (ItemDatastore datastore = new ItemDatastore()) {
      datastore.connect(args[0], args[1]);
      ItemManager manager = new ItemManager(datastore);

      ItemManager.ItemFromNulOutMap nulls = manager.nulOut(1);
      check(nulls.getI() == null, "f_nulout's i is NULL, not " + nulls.getI());
      check(nulls.getN() == null, "f_nulout's n is NULL, not " + nulls.getN());

      BigDecimal big = new BigDecimal("1234567890123456789012345.123456");
      BigDecimal copy = manager.num(big).getN2();
      check(copy != null && copy.compareTo(big) == 0, "f_num gives the 31 digits back: " + copy);

      List<Item> rows = manager.setFrom(2).getRows();
      check(rows.size() == 2, "f_set(2) gives 2 rows, not " + rows.size());
      if (rows.size() == 2) {
        check(rows.get(0).getId() == 2 && "b".equals(rows.get(0).getName()), "f_set's first row is 2, b: " + rows.get(0));
        check(rows.get(1).getId() == 3 && rows.get(1).getName() == null, "f_set's second row is 3, null: " + rows.get(1));
      }

      rows = manager.tableFrom(1).getRows();
      check(rows.size() == 3, "f_table(1) gives 3 rows, not " + rows.size());
      if (rows.size() == 3) {
        check(rows.get(0).getId() == 1 && rows.get(2).getId() == 3, "f_table's rows keep their order");
        check(rows.get(0).getName() == null, "f_table's unmapped column sets nothing");
      }

      Integer x = manager.inOut(5, "abc").getX();
      check(x != null && x == 8, "p_inout(5, abc) gives 8, not " + x);

      writeOutput(manager.io("hin").getB(), "io-b.txt");
      ItemManager.ItemFromEdgeMap edge = manager.edge(25600);
      writeOutput(edge.getT1(), "edge-t1.txt");
      writeOutput(edge.getT2(), "edge-t2.txt");
      writeOutput(manager.grow("ab€", 40000).getT(), "grow-t.txt");
    }
    if (failures == 0) {
      System.out.println("all checks passed");
    }
    System.exit(failures == 0 ? 0 : 1);
  }
}
