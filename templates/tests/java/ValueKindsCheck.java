// ValueKindsCheck.java - the rows 1 to n (first argument) of the table
// "kinds" through the generated Java class kinds.Kind: each row is
// retrieved by its id, written back by an updateAll of its note and copied
// by add under its id plus 1000. Prints "id: updated added" (the counts),
// or "id: " and the message of the failure, one line a row. Further
// arguments: user and password, for a database that wants them.
import java.sql.SQLException;
import kinds.Kind;
import kinds.KindDatastore;

public class ValueKindsCheck {
  public static void main(String[] args) throws Exception {
    int rows = Integer.parseInt(args[0]);
    try (KindDatastore datastore = new KindDatastore()) {
      datastore.connect(args.length > 1 ? args[1] : null, args.length > 2 ? args[2] : null);
      for (int id = 1; id <= rows; ++id) {
        Kind row = new Kind(datastore);
        row.setId(id);
        try {
          if (!row.retrieve()) {
            System.out.println(id + ": no row");
            continue;
          }
          row.setNote("x");
          int updated = row.updateAll();
          row.setId(id + 1000);
          System.out.println(id + ": " + updated + " " + row.add());
        } catch (SQLException e) {
          System.out.println(id + ": " + e.getMessage());
        }
      }
    }
  }
}
