// Runs the query OrderByStatus of the "orders" sample ("select o.order_id,
// c.name, o.remark ...") after its attribute name was deleted: each
// remaining attribute reads its own column of the query's rows. The driver
// and URL are the mapping's.
import java.util.List;
import orders.Orderbystatus;
import orders.OrderbystatusDatastore;
import orders.OrderbystatusManager;

public class QueryColumnsCheck {
  static void check(boolean condition, String what) {
    if (!condition) {
      System.out.println("FAILED: " + what);
      System.exit(1);
    }
    System.out.println("ok: " + what);
  }

  public static void main(String[] args) throws Exception {
    try (OrderbystatusDatastore datastore = new OrderbystatusDatastore()) {
      datastore.connect(null, null);
      OrderbystatusManager manager = new OrderbystatusManager(datastore);
      List<Orderbystatus> shipped = manager.select("S");
      check(shipped.size() == 1 && shipped.get(0).getOrder_id() == 1001, "the shipped order");
      check("Leave at reception".equals(shipped.get(0).getRemark()),
            "its remark, not its customer's name: " + shipped.get(0));
      List<Orderbystatus> open = manager.select("N");
      check(open.size() == 2, "two open orders");
      for (Orderbystatus order : open) {
        check(order.getRemark() == null, "an open order without a remark: " + order);
      }
    }
  }
}
