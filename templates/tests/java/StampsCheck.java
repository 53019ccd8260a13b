// StampsCheck.java - the table stamps (a TIMESTAMP key "seen", a text
// "note", a TIMESTAMP "ends" and a TIME "opens") through the generated Java
// classes of Stamps, connected with the driver and URL of their mapping:
//   touch     every row that selectAll reads is met again by retrieve on its
//             key alone, then updateAll writes it with the note "x";
//   readd     every row that selectAll reads is deleted and added again as
//             it was read;
//   retrieve "yyyy-mm-dd hh:mm:ss[.fraction]"   the row of that key.
// Prints "all checks passed" when every check holds; a failed check or an
// exception ends it with exit status 1.
import clinic.Stamps;
import clinic.StampsDatastore;
import clinic.StampsManager;
import java.sql.Timestamp;
import java.util.List;

public class StampsCheck {
  private static void check(boolean condition, String what) {
    if (!condition) {
      throw new IllegalStateException("FAILED: " + what);
    }
  }

  public static void main(String[] args) throws Exception {
    try (StampsDatastore datastore = new StampsDatastore()) {
      datastore.connect();
      if (args[0].equals("retrieve")) {
        Stamps row = new Stamps(datastore);
        row.setSeen(Timestamp.valueOf(args[1]));
        check(row.retrieve(), "the row of " + args[1] + " is met");
      } else {
        List<Stamps> rows = new StampsManager(datastore).selectAll();
        for (Stamps row : rows) {
          if (args[0].equals("touch")) {
            Stamps again = new Stamps(datastore);
            again.setSeen(row.getSeen());
            check(again.retrieve(), "retrieve meets " + row.getSeen());
            row.setNote("x");
            check(row.updateAll() == 1, "updateAll writes " + row.getSeen());
          } else {
            check(row.delete() == 1, "delete removes " + row.getSeen());
          }
        }
        if (args[0].equals("readd")) {
          for (Stamps row : rows) {
            check(row.add() == 1, "add inserts " + row.getSeen());
          }
        }
      }
    }
    System.out.println("all checks passed");
  }
}
