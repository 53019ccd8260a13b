// A short demo of the Java classes generated from samples/orders.kiv: it
// adds a product, reads it back, changes it, lists the products low in
// stock through the predefined query, lists the orders with their dates,
// the open orders through the query class and the lines of an order, and
// removes the product again. The classes connect with the driver and URL of
// the mapping (sqlite-jdbc on orders.sqlite in the current folder).
// Exits with status 1 at the first step that does not do what it should.
import java.math.BigDecimal;
import java.sql.Date;
import java.sql.Timestamp;
import java.util.List;
import orders.Order_lines;
import orders.Order_linesDatastore;
import orders.Order_linesManager;
import orders.Orderbystatus;
import orders.Orders;
import orders.OrdersDatastore;
import orders.OrdersManager;
import orders.OrderbystatusDatastore;
import orders.OrderbystatusManager;
import orders.Products;
import orders.ProductsDatastore;
import orders.ProductsManager;

public class OrdersDemo {
  static void step(boolean done, String what) {
    System.out.println((done ? "  ok: " : "  FAILED: ") + what);
    if (!done) System.exit(1);
  }

  public static void main(String[] args) throws Exception {
    try (ProductsDatastore datastore = new ProductsDatastore()) {
      datastore.connect();
      Products product = new Products(datastore);
      product.setProduct_id(20);
      product.delete();  // left by an earlier run that stopped half-way
      product.setSku("INK-0005");
      product.setName("Ink cartridges");
      product.setUnit_price(new BigDecimal("3.80"));
      product.setStock((short) 4);
      step(product.add() == 1, "added product 20, Ink cartridges");

      Products read = new Products(datastore);
      read.setProduct_id(20);
      step(read.retrieve() && read.getName().equals("Ink cartridges") && read.getStock() == 4,
           "retrieved product 20: " + read.getName() + ", " + read.getStock() + " in stock");
      read.setStock((short) 40);
      step(read.updateAll() == 1, "changed the stock of product 20 to 40");

      List<Products> low = new ProductsManager(datastore).lowStock((short) 50);
      step(low.size() == 3 && low.get(2).getProduct_id() == 20,
           "products with less than 50 in stock: " + low.stream().map(Products::getName).toList());

      try (OrdersDatastore orders = new OrdersDatastore()) {
        orders.connect();
        List<Orders> all = new OrdersManager(orders).selectAll();
        step(all.size() == 3 && all.get(0).getOrder_date().equals(Date.valueOf("2024-04-02"))
             && all.get(0).getShipped_at().equals(Timestamp.valueOf("2024-04-03 08:15:00")),
             "orders: " + all.stream().map(o -> o.getOrder_id() + " of " + o.getOrder_date()
                 + (o.getDelivery_time() == null ? "" : " delivered at " + o.getDelivery_time())
                 + (o.getShipped_at() == null ? "" : ", shipped " + o.getShipped_at())).toList());
      }
      try (OrderbystatusDatastore orders = new OrderbystatusDatastore()) {
        orders.connect();
        List<Orderbystatus> open = new OrderbystatusManager(orders).select("N");
        step(open.size() == 2, "open orders: " + open.stream()
             .map(o -> o.getOrder_id() + " of " + o.getName()).toList());
      }
      try (Order_linesDatastore lines = new Order_linesDatastore()) {
        lines.connect();
        List<Order_lines> all = new Order_linesManager(lines).selectAll();
        step(all.size() == 5, "order lines: " + all.stream()
             .map(l -> l.getOrder_id() + "/" + l.getLine_no() + " " + l.getQuantity() + " x " + l.getProduct_id())
             .toList());
      }

      step(read.delete() == 1 && !read.retrieve(), "removed product 20");
    }
    System.out.println("demo done");
  }
}
