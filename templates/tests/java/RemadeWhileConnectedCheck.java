// Calls u_out through the generated class Item three times on one
// connection: once as generated, then twice after the program made it
// anew with a text output, which the class reads as an Integer. Prints one
// line a call, "name: value" or "name: error " and the refusal.
// Arguments: user password.
import java.sql.Statement;
import java.util.concurrent.Callable;
import items.ItemDatastore;
import items.ItemManager;

public class RemadeWhileConnectedCheck {
  private static void say(String name, Callable<Object> call) {
    try {
      System.out.println(name + ": " + call.call());
    } catch (Exception e) {
      System.out.println(name + ": error " + String.valueOf(e.getMessage()).replace('\n', ' '));
    }
  }

  public static void main(String[] args) throws Exception {
    try (ItemDatastore datastore = new ItemDatastore()) {
      datastore.connect(args[0], args[1]);
      ItemManager manager = new ItemManager(datastore);
      say("first", () -> manager.out(4).getV());
      try (Statement st = datastore.getConnection().createStatement()) {
        st.execute("DROP FUNCTION u_out(INTEGER); CREATE FUNCTION u_out(k INTEGER, OUT v TEXT) LANGUAGE sql"
            + " AS $$ SELECT nextval('u_runs') || 'x' $$");
      }
      say("again", () -> manager.out(4).getV());
      say("then", () -> manager.out(4).getV());
    }
  }
}
