// MoneyCheck.java - the table wallet (a key id, a note and a money column
// amount) through the generated Java classes of Wallet: rows 1 to 4, each
// one's amount as it reads and the count of an updateAll of its note, or
// the message of the failure, one line a row. A third argument other than
// "-" names the locale the session's lc_monetary is set to after
// connecting.
// Arguments: user password locale.
import java.sql.SQLException;
import java.sql.Statement;
import money.Wallet;
import money.WalletDatastore;

public class MoneyCheck {
  public static void main(String[] args) throws Exception {
    try (WalletDatastore datastore = new WalletDatastore()) {
      datastore.connect(args[0], args[1]);
      if (!args[2].equals("-")) {
        try (Statement st = datastore.getConnection().createStatement()) {
          st.execute("SET lc_monetary = '" + args[2] + "'");
        }
      }
      for (int id = 1; id <= 4; ++id) {
        Wallet wallet = new Wallet(datastore);
        wallet.setId(id);
        try {
          wallet.retrieve();
          wallet.setNote("x");
          System.out.println(id + ": " + wallet.getAmount() + " " + wallet.updateAll());
        } catch (SQLException e) {
          System.out.println(id + ": " + e.getMessage());
        }
      }
    }
  }
}
