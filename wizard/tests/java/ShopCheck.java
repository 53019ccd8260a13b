// A user's small program over the classes generated for the table "items":
// it reads the row the database came with, adds one, changes it, reads it
// back and deletes it, through the datastore's own driver and URL.
// Arguments: user and password, for a database that asks for them.
// Exits with status 1 at the first step that does not do what it should.
import Items.Items;
import Items.ItemsDatastore;
import java.math.BigDecimal;

public class ShopCheck {
  static void check(boolean ok, String what) {
    System.out.println((ok ? "ok: " : "FAILED: ") + what);
    if (!ok) System.exit(1);
  }

  public static void main(String[] args) throws Exception {
    try (ItemsDatastore datastore = new ItemsDatastore()) {
      datastore.connect(args.length > 0 ? args[0] : null, args.length > 1 ? args[1] : null);
      Items pen = new Items(datastore);
      pen.setItem_id(1);
      check(pen.retrieve() && pen.getName().equals("Fountain pen")
                && pen.getPrice().compareTo(new BigDecimal("24.90")) == 0 && pen.getIn_stock(),
            "read item 1");

      Items lamp = new Items(datastore);
      lamp.setItem_id(2);
      lamp.setName("Desk lamp");
      lamp.setPrice(new BigDecimal("39.00"));
      lamp.setIn_stock(false);
      check(lamp.add() == 1, "added item 2");
      lamp.setPrice(new BigDecimal("35.50"));
      lamp.setIn_stock(true);
      check(lamp.updateAll() == 1, "changed item 2");

      Items again = new Items(datastore);
      again.setItem_id(2);
      check(again.retrieve() && again.getName().equals("Desk lamp")
                && again.getPrice().compareTo(new BigDecimal("35.50")) == 0 && again.getIn_stock(),
            "read item 2 back");
      check(again.delete() == 1 && !again.retrieve(), "deleted item 2");
    }
    System.out.println("all checks passed");
  }
}
