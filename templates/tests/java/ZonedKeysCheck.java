// ZonedKeysCheck.java - the table "keyed" (a time-stamp key k, a note)
// through the generated Java classes of kinds.Keyed: "add KEY..." adds a
// row of each key (as Timestamp.valueOf reads it) with the note "w";
// "update" writes every row that selectAll reads back by an updateAll of
// its note. Prints each key with the count of its call, or the message of
// its failure, one line a row. Arguments: user password step [keys].
import java.sql.SQLException;
import java.sql.Timestamp;
import kinds.Keyed;
import kinds.KeyedDatastore;
import kinds.KeyedManager;

public class ZonedKeysCheck {
  public static void main(String[] args) throws Exception {
    try (KeyedDatastore datastore = new KeyedDatastore()) {
      datastore.connect(args[0], args[1]);
      if (args[2].equals("add")) {
        for (int i = 3; i < args.length; ++i) {
          Keyed row = new Keyed(datastore);
          row.setK(Timestamp.valueOf(args[i]));
          row.setNote("w");
          try {
            System.out.println(args[i] + ": " + row.add());
          } catch (SQLException e) {
            System.out.println(args[i] + ": " + e.getMessage());
          }
        }
        return;
      }
      java.util.List<Keyed> rows;
      try {
        rows = new KeyedManager(datastore).selectAll();
      } catch (SQLException e) {
        System.out.println("selectAll: " + e.getMessage());
        return;
      }
      for (Keyed row : rows) {
        row.setNote("x");
        try {
          System.out.println(row.getK() + ": " + row.updateAll());
        } catch (SQLException e) {
          System.out.println(row.getK() + ": " + e.getMessage());
        }
      }
    }
  }
}
