// Connects the generated products datastore with each row of a table of
// connection values and says where that got it, one line a row: "probed"
// when the row's probe statement ran on the connection (only the database
// meant holds what it reads), else "refused", a tab and the driver's
// message.
// Argument: a file of rows, fields separated by tabs: driver class, URL,
// user, password, probe statement.
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Paths;
import java.sql.SQLException;
import java.sql.Statement;
import orders.ProductDatastore;

public class ConnectionValuesCheck {
  public static void main(String[] args) throws Exception {
    for (String row : Files.readAllLines(Paths.get(args[0]), StandardCharsets.UTF_8)) {
      String[] field = row.split("\t", -1);
      try (ProductDatastore datastore = new ProductDatastore(field[0], field[1])) {
        datastore.connect(field[2], field[3]);
        try (Statement statement = datastore.getConnection().createStatement()) {
          statement.execute(field[4]);
        }
        System.out.println("probed");
      } catch (SQLException e) {
        System.out.println("refused\t" + String.valueOf(e.getMessage()).replace('\n', ' '));
      }
    }
  }
}
