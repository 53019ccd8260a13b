// RealKeysCheck.java - the table "keyed" (a key k, a note) through the
// generated Java classes of kinds.Keyed: every row that selectAll reads is
// written back by an updateAll of its note ("update"), or deleted
// ("delete"). Prints each key with the count of its call, or the message
// of its failure, one line a row; a selectAll that fails prints
// "selectAll: " and its message alone. Arguments: user password step.
import java.sql.SQLException;
import kinds.Keyed;
import kinds.KeyedDatastore;
import kinds.KeyedManager;

public class RealKeysCheck {
  public static void main(String[] args) throws Exception {
    try (KeyedDatastore datastore = new KeyedDatastore()) {
      datastore.connect(args[0], args[1]);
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
          System.out.println(row.getK() + ": " + (args[2].equals("update") ? row.updateAll() : row.delete()));
        } catch (SQLException e) {
          System.out.println(row.getK() + ": " + e.getMessage());
        }
      }
    }
  }
}
