// Runs the calls generated for the class Item on routines that the test
// makes anew between runs with their outputs in another order, with one
// more or one less, or with no row or several: f_shape (outputs x and y)
// on the manager and on the object, whose outputs come back through the
// method's arguments, the procedure p_shape (x in and out, y and z out),
// and f_one, whose return value the manager's method hands back. Prints a
// line for each call: what it gave, or its error; an output that a failed
// call would have changed must still hold what it held.
// Arguments: user password.
import java.sql.SQLException;
import items.Item;
import items.ItemDatastore;
import items.ItemManager;

public class OutputShapesCheck {
  interface Call {
    String run() throws SQLException;
  }

  private static void print(String what, Call call) {
    String said;
    try {
      said = call.run();
    } catch (SQLException e) {
      said = e.getMessage() + " (" + e.getSQLState() + ")";
    }
    System.out.println(what + ": " + said);
  }

  public static void main(String[] args) throws Exception {
    try (ItemDatastore datastore = new ItemDatastore()) {
      datastore.connect(args[0], args[1]);
      ItemManager manager = new ItemManager(datastore);
      print("manager f_shape", () -> {
        var shape = manager.shapeOf(1);
        return "x=" + shape.getParm1() + " y=" + shape.getParm2();
      });
      print("object f_shape", () -> {
        Integer[] x = {-1};
        Integer[] y = {-2};
        try {
          new Item(datastore).shape(2, x, y);
        } finally {
          if (Integer.valueOf(-1).equals(x[0]) != Integer.valueOf(-2).equals(y[0])) {
            System.out.println("object f_shape: one output changed, the other not");
          }
        }
        return "x=" + x[0] + " y=" + y[0];
      });
      print("procedure p_shape", () -> {
        Integer[] x = {3};
        Integer[] y = {-2};
        Integer[] z = {-3};
        new Item(datastore).procShape(x, y, z);
        return "x=" + x[0] + " y=" + y[0] + " z=" + z[0];
      });
      print("manager f_one", () -> "returned " + manager.one(4).getParm());
    }
  }
}
