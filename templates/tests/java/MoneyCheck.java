// MoneyCheck.java - the table wallet (a key id, a note and a money column
// amount) through the generated Java classes of Wallet, on a session whose
// lc_monetary is the locale the third argument names: each row's amount as
// it reads, or the message of the failure to read it, one line a row.
// Arguments: user password locale.
import java.sql.SQLException;
import java.sql.Statement;
import money.Wallet;
import money.WalletDatastore;

public class MoneyCheck {
  public static void main(String[] args) throws Exception {
    try (WalletDatastore datastore = new WalletDatastore()) {
      datastore.connect(args[0], args[1]);
      try (Statement st = datastore.getConnection().createStatement()) {
        st.execute("SET lc_monetary = '" + args[2] + "'");
      }
      for (int id = 1; id <= 3; ++id) {
        Wallet wallet = new Wallet(datastore);
        wallet.setId(id);
        try {
          wallet.retrieve();
          System.out.println(id + ": " + wallet.getAmount());
        } catch (SQLException e) {
          System.out.println(id + ": " + e.getMessage());
        }
      }
    }
  }
}
