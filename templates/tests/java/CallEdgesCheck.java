// Runs the calls generated for the class Item on routines whose outputs
// the JDBC driver's own reading would change: dates and time stamps read
// as text and as Timestamps (the Julian gap, the driver's stand-ins for
// infinity and the dates before the common era), times finer than a
// Time's milliseconds, whole numbers read as doubles and floats, text and
// bytes read as streams, and both instants of the hour New York's clocks
// go back. Each value read goes back to a routine that answers with the
// server's text of what it was sent; each value a type cannot hold fails
// naming its output. Time stamps sent in: to the microsecond, or refused
// naming the parameter, and wall times of a zone's local mean time. An
// input the server refuses for its parameter's type fails naming it.
// Arguments: user password. Prints "all checks passed" when every check
// holds; exit status 1 otherwise.
import java.sql.SQLException;
import java.sql.Timestamp;
import items.ItemDatastore;
import items.ItemManager;

public class CallEdgesCheck {
  private static int failures = 0;

  private static void check(boolean condition, String what) {
    if (!condition) {
      System.out.println("FAILED: " + what);
      ++failures;
    }
  }

  // Checks that the call failed naming the output as the type, and
  // saying that its routine ran.
  private static void checkRefused(SQLException e, String output, String type, String what) {
    check(e.getMessage().startsWith("The value of output parameter " + output + " cannot be read as " + type
        + ". The routine ") && e.getMessage().contains(" ran once and was not run again"), what + ": " + e.getMessage());
  }

  public static void main(String[] args) throws Exception {
    // The zone whose clocks pass 01:30 twice on 2024-11-03; the driver
    // takes the session's zone from it.
    java.util.TimeZone.setDefault(java.util.TimeZone.getTimeZone("America/New_York"));
    try (ItemDatastore datastore = new ItemDatastore()) {
      datastore.connect(args[0], args[1]);
      ItemManager manager = new ItemManager(datastore);

      // A date reads as the server's text; as a Timestamp it goes back as
      // the same date, the driver's stand-ins included, and 1582-10-10,
      // which a Timestamp lacks, fails naming the output.
      String[] days = {"2024-02-29", "1582-10-10", "4713-01-01 BC", "infinity", "-infinity", "10000-01-01"};
      for (int k = 1; k <= days.length; ++k) {
        String text = manager.dayText(k).getParm();
        check(days[k - 1].equals(text), "dayText(" + k + ") reads " + text);
        try {
          Timestamp stamp = manager.dayStamp(k).getParm();
          check(k != 2, "dayStamp(2) reads " + stamp);
          String seen = manager.seenDay(stamp).getParm();
          check(days[k - 1].equals(seen), "dayStamp(" + k + ") goes back as " + seen);
        } catch (SQLException e) {
          check(k == 2, "dayStamp(" + k + ") fails");
          checkRefused(e, "parm", "Timestamp", "dayStamp(" + k + ")");
        }
      }

      // A time stamp and a time read as text are the server's text; a
      // time finer than milliseconds, and 24:00:00, fail naming the output
      // as a Time.
      String[][] stamps = {{"294276-12-31 23:59:59.999999", "23:59:59.999999"}, {"4713-01-01 00:00:00 BC", "24:00:00"},
          {"infinity", "10:11:12.5"}};
      for (int k = 1; k <= stamps.length; ++k) {
        var text = manager.stampText(k);
        check(stamps[k - 1][0].equals(text.getParm1()) && stamps[k - 1][1].equals(text.getParm2()),
            "stampText(" + k + ") reads " + text.getParm1() + " and " + text.getParm2());
        try {
          var values = manager.stampValues(k);
          check(k == 3 && values.getParm1() != null && values.getParm2().toString().equals("10:11:12")
              && Math.floorMod(values.getParm2().getTime(), 1000L) == 500, "stampValues(" + k + ") reads " + values.getParm2());
        } catch (SQLException e) {
          check(k != 3, "stampValues(3) fails");
          checkRefused(e, "parm2", "Time", "stampValues(" + k + ")");
        }
      }

      // Whole numbers read as doubles and floats go back as the same
      // numbers (-2^63, not its shortest digits); 9007199254740993, which
      // neither holds, fails naming the output.
      String[] wholes = {"-9223372036854775808", "-2147483648", "9007199254740993"};
      for (int k = 1; k <= wholes.length; ++k) {
        try {
          Double wide = manager.wholeDouble(k).getParm();
          check(k != 3, "wholeDouble(3) reads " + wide);
          String seen = manager.seenDouble(wide).getParm();
          check(wholes[k - 1].equals(seen), "wholeDouble(" + k + ") goes back as " + seen);
        } catch (SQLException e) {
          check(k == 3, "wholeDouble(" + k + ") fails");
          checkRefused(e, "parm", "Double", "wholeDouble(" + k + ")");
        }
        try {
          Float narrow = manager.wholeFloat(k).getParm();
          check(k != 3, "wholeFloat(3) reads " + narrow);
          String seen = manager.seenFloat(narrow).getParm();
          check(wholes[k - 1].equals(seen), "wholeFloat(" + k + ") goes back as " + seen);
        } catch (SQLException e) {
          check(k == 3, "wholeFloat(" + k + ") fails");
          checkRefused(e, "parm", "Float", "wholeFloat(" + k + ")");
        }
      }

      // Text and bytes read as streams go back as the same text and bytes.
      var doc = manager.docStream(1);
      check("ab€😀 1".equals(String.valueOf(doc.getParm1()))
          && java.util.Arrays.equals(doc.getParm2().toBytes(), new byte[] {0, (byte) 0xff}),
          "docStream(1) reads " + doc.getParm1() + " and " + doc.getParm2());
      String seenDoc = manager.seenDoc(doc.getParm1(), doc.getParm2()).getParm();
      check("ab€😀 1 \\x00ff".equals(seenDoc), "docStream(1) goes back as " + seenDoc);

      // Both instants of the repeated hour read as Timestamps and go back
      // as themselves.
      // So does the first second of the year 1, of New York's local mean
      // time (-4:56:02), which reads as the wall time it was written as.
      String[] instants = {"2024-11-03 05:30:00", "2024-11-03 06:30:00", "0001-01-01 04:56:02"};
      for (int k = 1; k <= instants.length; ++k) {
        Timestamp at = manager.instant(k).getParm();
        check(k != 3 || at.toString().equals("0001-01-01 00:00:00.0"), "instant(3) reads " + at);
        String seen = manager.seenInstant(at).getParm();
        check(instants[k - 1].equals(seen), "instant(" + k + ") goes back as " + seen);
      }

      // A time stamp goes to a routine as the server keeps it: to the
      // microsecond; a finer fraction, which the server would round (the
      // last nanosecond of 9999 to the year 10000), fails naming the
      // parameter.
      String[][] sent = {{"2024-01-02 12:00:00.000001", "2024-01-02 12:00:00.000001"},
          {"2024-01-02 12:00:00.0000005", null}, {"9999-12-31 23:59:59.999999999", null}};
      for (String[] c : sent) {
        try {
          String seen = manager.seenStamp(Timestamp.valueOf(c[0])).getParm();
          check(c[1] != null && c[1].equals(seen), c[0] + " goes to a routine as " + seen);
        } catch (SQLException e) {
          check(c[1] == null, c[0] + " fails: " + e.getMessage());
          check(e.getMessage().equals("The value " + c[0] + " of parameter parm1 cannot be sent: the database keeps 6"
              + " digits of a second and would round the rest."), c[0] + ": " + e.getMessage());
        }
      }
    }

    // A value the server cannot read as its parameter's type fails naming
    // the parameter, whichever the road: a function's query or a
    // procedure's call. The routine did not run.
    try (ItemDatastore datastore = new ItemDatastore()) {
      datastore.connect(args[0], args[1]);
      ItemManager manager = new ItemManager(datastore);
      Object[][] refused = {{"a", "x1", 1.5, "parm2"}, {"a", "1", 1e17, "parm3"}, {"a\u0000b", "1", 1.5, "parm1"}};
      for (Object[] c : refused) {
        for (int road = 0; road < 2; ++road) {
          String what = (road == 0 ? "inputs" : "procInputs") + "(" + c[0] + ", " + c[1] + ", " + c[2] + ")";
          try {
            if (road == 0) {
              manager.inputs((String) c[0], (String) c[1], (Double) c[2]);
            } else {
              manager.procInputs((String) c[0], (String) c[1], (Double) c[2]);
            }
            check(false, what + " runs");
          } catch (SQLException e) {
            String name = (String) c[3];
            if (road == 1) {
              // The procedure's parameters are named from parm.
              name = name.equals("parm1") ? "parm" : "parm" + (Integer.parseInt(name.substring(4)) - 1);
            }
            check(e.getMessage().startsWith("The database refused the value of parameter " + name + ": "),
                what + ": " + e.getMessage());
          }
        }
      }
      String said = manager.inputs("a", "1", 1.5).getParm();
      check("a1$1.50".equals(said), "inputs(a, 1, 1.5) gives " + said);
    }

    // Wall times before a zone's first standard time, of its local mean
    // time (New York's -4:56:02, Lord Howe's +10:36:20), go to a routine of
    // a time stamp as themselves, and to one of a zoned time stamp as the
    // instant the zone gives them, in the zone the driver's session takes
    // from the program's.
    String[][] meanTimes = {{"America/New_York", "1850-06-01 12:00:00", "1850-06-01 16:56:02"},
        {"Australia/Lord_Howe", "1890-01-01 12:00:00", "1890-01-01 01:23:40"}};
    for (String[] c : meanTimes) {
      java.util.TimeZone.setDefault(java.util.TimeZone.getTimeZone(c[0]));
      try (ItemDatastore datastore = new ItemDatastore()) {
        datastore.connect(args[0], args[1]);
        ItemManager manager = new ItemManager(datastore);
        Timestamp wallTime = Timestamp.valueOf(c[1]);
        String seen = manager.seenStamp(wallTime).getParm();
        check(c[1].equals(seen), c[1] + " in " + c[0] + " goes to a timestamp as " + seen);
        seen = manager.seenInstant(wallTime).getParm();
        check(c[2].equals(seen), c[1] + " in " + c[0] + " goes to a timestamptz as " + seen);
      } catch (SQLException e) {
        check(false, c[1] + " in " + c[0] + " fails: " + e.getMessage());
      }
    }
    if (failures == 0) {
      System.out.println("all checks passed");
    } else {
      System.exit(1);
    }
  }
}
