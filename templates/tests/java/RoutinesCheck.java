// Runs the calls generated for the class Item whose routines the catalog
// names: routines whose names need quotes, two reached through their
// schemas, a set-returning function whose columns fill attributes by
// default, a function of unnamed parameters, a function with a time
// output (24:00:00 refused), a function of a money and an interval
// argument with an interval output, one of a truth value read as a number
// and a NaN read as text, money and zoned-time outputs (returned, output
// and input-output; a double and a Time refused where they cannot hold
// one), and on the object a function
// whose output the method returns, one whose outputs come back through
// the method's arguments and a procedure that writes a row, whose success
// the method reports. Each
// value is written to a file of its own (UTF-8) in the current folder for
// the test to compare with the database's shell.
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

public class RoutinesCheck {
  private static int failures = 0;

  private static void check(boolean condition, String what) {
    if (!condition) {
      System.out.println("FAILED: " + what);
      ++failures;
    }
  }

  private static void writeText(String text, String file) throws Exception {
    Files.write(Paths.get(file), text.getBytes(StandardCharsets.UTF_8));
  }

  // Writes a text output to the file; null fails the check.
  private static void writeOutput(String value, String file) throws Exception {
    check(value != null, file + " is not null");
    writeText(value == null ? "" : value, file);
  }

  public static void main(String[] args) throws Exception {
    try (ItemDatastore datastore = new ItemDatastore()) {
      datastore.connect(args[0], args[1]);
      ItemManager manager = new ItemManager(datastore);

      writeOutput(manager.spaced(3).getParm1(), "spaced.txt");
      writeOutput(manager.mixed(3).getParm1(), "mixed.txt");
      writeOutput(manager.commented(3).getParm1(), "commented.txt");
      writeOutput(manager.other(3).getParm1(), "other.txt");
      writeOutput(manager.apostrophe(3).getParm1(), "apostrophe.txt");
      writeOutput(manager.dotted(3).getParm1(), "dotted.txt");
      Object twice = manager.twice(21).getDoubled();
      check(twice != null, "twice returns a value");
      writeText(String.valueOf(twice), "twice.txt");

      // A time output reads with its milliseconds; 24:00:00, which a Time
      // would hold as midnight, fails naming the output.
      java.sql.Time clock = manager.clock(1).getParm1();
      check(clock != null && clock.toString().equals("12:00:00") && Math.floorMod(clock.getTime(), 1000L) == 500,
          "clock(1) reads 12:00:00.5: " + clock);
      try {
        check(false, "clock(2) reads 24:00:00 as " + manager.clock(2).getParm1());
      } catch (java.sql.SQLException e) {
        check(e.getMessage().startsWith("The value of output parameter parm1 cannot be read as Time. The routine ")
            && e.getMessage().contains(" ran once and was not run again"), e.getMessage());
      }

      // A money and an interval argument reach the routine of those types,
      // and an interval output goes back in as the same interval.
      var spans = manager.spans(1234.5, "1 day 02:03:04");
      check("1234.50 1 day 02:03:04".equals(spans.getParm2()), "spans(1234.5, 1 day 02:03:04) saw " + spans.getParm2());
      var again = manager.spans(0.25, spans.getParm3());
      check("0.25 2 days 02:03:04".equals(again.getParm2()), "spans(0.25, " + spans.getParm3() + ") saw " + again.getParm2());

      // A truth value read as an Integer is 1 or 0; a NaN read as a String
      // is the database's text of it.
      var kinds = manager.kinds(1);
      check(Integer.valueOf(1).equals(kinds.getParm1()) && "NaN".equals(kinds.getParm2()),
          "kinds(1) reads " + kinds.getParm1() + " and " + kinds.getParm2());
      check(Integer.valueOf(0).equals(manager.kinds(2).getParm1()), "kinds(2) reads 0");

      // Money and zoned-time outputs come back exactly, as return values,
      // outputs and input-output arguments; a type that cannot hold one
      // fails naming the output.
      String[] amounts = {"1234.56", "92233720368547758.07", "-92233720368547758.08"};
      for (int k = 1; k <= 3; ++k) {
        BigDecimal cash = manager.cash(k).getParm();
        check(cash != null && cash.toPlainString().equals(amounts[k - 1]), "cash(" + k + ") reads " + cash);
      }
      check(manager.cash(4).getParm() == null, "cash(4) reads NULL");
      check("23:59:59.5-11".equals(manager.zone(1).getParm()), "zone(1) reads " + manager.zone(1).getParm());
      check(manager.zone(3).getParm() == null, "zone(3) reads NULL");
      var nulls = manager.cashOut(4);
      check(nulls.getParm1() == null && nulls.getParm2() == null, "cashOut(4) reads NULLs");
      for (var refused : new String[][] {{"2", "parm1", "Double"}, {"1", "parm2", "Time"}}) {
        try {
          var out = manager.cashOut(Integer.parseInt(refused[0]));
          check(false, "cashOut(" + refused[0] + ") reads " + out.getParm1() + " and " + out.getParm2());
        } catch (java.sql.SQLException e) {
          check(e.getMessage().startsWith("The value of output parameter " + refused[1] + " cannot be read as "
              + refused[2] + ". The routine ") && e.getMessage().contains(" ran once and was not run again"),
              e.getMessage());
        }
      }
      for (String amount : amounts) {
        var io = manager.cashIo(new BigDecimal(amount), "23:59:59.5-11");
        check(io.getParm() != null && io.getParm().toPlainString().equals(amount)
            && "23:59:59.5-11".equals(io.getParm1()), "cashIo(" + amount + ") reads " + io.getParm() + " " + io.getParm1());
      }
      var proc = manager.cashProc(new BigDecimal("92233720368547757.07"), 1);
      check(proc.getParm() != null && proc.getParm().toPlainString().equals("92233720368547758.07")
          && "23:59:59.5-11".equals(proc.getParm2()), "cashProc reads " + proc.getParm() + " " + proc.getParm2());

      List<Item> rows = manager.setFrom(2).getRows();
      StringBuilder text = new StringBuilder();
      for (Item row : rows) {
        if (text.length() > 0) {
          text.append(' ');
        }
        text.append(row.getId()).append(':').append(row.getName() == null ? "NULL" : row.getName());
      }
      writeText(text.toString(), "set.txt");

      Item item = new Item(datastore);
      BigDecimal fine = item.fine(2);
      check(fine != null, "fine returns f_fine's total");
      writeText(fine == null ? "NULL" : fine.stripTrailingZeros().toPlainString(), "fine.txt");

      String[] x = new String[1];
      Integer[] y = {20};
      item.pair(5, x, y);
      check(x[0] != null && y[0] != null, "pair hands back both outputs");
      writeText(x[0] + " " + y[0], "pair.txt");

      BigDecimal[] cash = {new BigDecimal("92233720368547758.07")};
      String zone = item.cashObj(1, cash);
      check(cash[0] != null && cash[0].toPlainString().equals("-92233720368547758.07") && "23:59:59.5-11".equals(zone),
          "cashObj hands back " + cash[0] + " and returns " + zone);

      item.setId(5);
      check(item.log("java"), "log reports that p_log ran");
    }
    if (failures == 0) {
      System.out.println("all checks passed");
    }
    System.exit(failures == 0 ? 0 : 1);
  }
}
