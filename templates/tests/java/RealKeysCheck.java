// RealKeysCheck.java - the table "keyed" (a key k, a note) through the
// generated Java classes of kinds.Keyed: every row that selectAll reads is
// written back by an updateAll of its note ("update"), or deleted
// ("delete"). Prints each key with the count of its call, or the message
// of its failure, one line a row. Arguments: user password step.
import java.sql.SQLException;
import kinds.Keyed;
import kinds.KeyedDatastore;
import kinds.KeyedManager;

public class RealKeysCheck {
  public static void main(String[] args) throws Exception {
    try (KeyedDatastore datastore = new KeyedDatastore()) {
      datastore.connect(args[0], args[1]);
      for (Keyed row : new KeyedManager(datastore).selectAll()) {
        row.setNote("x");
        try {
          System.out.println(row.getK() + ": " + (args[2].equals("update") ? row.updateAll() : row.delete()));
        } catch (SQLException e) {
          System.out.println(row.getK() + ": " + e.getMessage());
        }
      }
    }
  }
}
