// Runs the calls generated for the class Item of functions whose arguments
// have no names, names, or both (a number, a text, a whole number, a
// domain, an enum; each returning a type of its own, a table or a set of
// rows), of two routines that no longer stand on the server as the
// mapping keeps them (u_old, whose kept argument type is not the
// routine's; u_out, made anew with another type of its output), and of
// u_esc, of an enum whose schema and name hold an apostrophe and braces,
// beside which an overload of a text was made after generation. Prints
// one line a call, "name: value" or "name: error " and the refusal.
// Arguments: user password.
import java.math.BigDecimal;
import java.util.List;
import java.util.concurrent.Callable;
import items.Item;
import items.ItemDatastore;
import items.ItemManager;

public class SignaturesCheck {
  private static void say(String name, Callable<Object> call) {
    try {
      System.out.println(name + ": " + call.call());
    } catch (Exception e) {
      System.out.println(name + ": error " + String.valueOf(e.getMessage()).replace('\n', ' '));
    }
  }

  private static String rows(List<Item> items) {
    StringBuilder text = new StringBuilder();
    for (Item row : items) {
      text.append(text.length() == 0 ? "" : " ").append(row.getId()).append(':')
          .append(row.getName() == null ? "NULL" : row.getName());
    }
    return text.toString();
  }

  public static void main(String[] args) throws Exception {
    try (ItemDatastore datastore = new ItemDatastore()) {
      datastore.connect(args[0], args[1]);
      ItemManager manager = new ItemManager(datastore);
      say("cents", () -> manager.cents(new BigDecimal("2.505")).getRet());
      say("tag", () -> manager.tag("abc", 7).getRet());
      say("mixed", () -> {
        ItemManager.ItemFromMixedMap m = manager.mixed(new BigDecimal("1.5"), "xy", 3);
        return m.getR() + " " + m.getX();
      });
      say("dc", () -> manager.dc(new BigDecimal("1.25"), "green").getRet());
      say("tab", () -> rows(manager.tab(new BigDecimal("1.5"), "red").getRows()));
      say("set", () -> rows(manager.set(2, "red").getRows()));
      say("old", () -> manager.old(new BigDecimal("3")).getRet());
      say("out", () -> manager.out(4).getV());
      say("esc", () -> manager.esc("red").getRet());
    }
  }
}
