-- adatastore.java: the datastore class of a mapped class: one JDBC
-- connection made from the class's driver and URL, or from ones the caller
-- gives.

datastore(class) {
  fileHeader(&class, "Datastore")
/*
import java.sql.Connection;
import java.sql.DriverManager;
import java.sql.SQLException;

// The connection that $class->name$ objects and their manager work on.
public class $class->name$Datastore implements AutoCloseable {
  // The driver class and URL of the mapping.
  public static final String DRIVER_NAME = */ javaString(class->DriverName) /*;
  public static final String URL = */ javaString(class->URLName) /*;

  private final String driverName;
  private final String url;
  private Connection connection;

  public $class->name$Datastore() {
    this(DRIVER_NAME, URL);
  }

  // A datastore on another database; an empty driver name leaves the
  // choice of driver to the JDBC driver manager.
  public $class->name$Datastore(String driverName, String url) {
    this.driverName = driverName == null ? "" : driverName;
    this.url = url;
  }

  public String getDriverName() {
    return driverName;
  }

  public String getUrl() {
    return url;
  }

  public void connect() throws SQLException {
    connect(null, null);
  }

  // Connects when not connected yet; user and password may be null.
  public synchronized void connect(String user, String password) throws SQLException {
    if (connection != null) {
      return;
    }
    if (!driverName.isEmpty()) {
      try {
        Class.forName(driverName);
      } catch (ClassNotFoundException e) {
        throw new SQLException("The JDBC driver class " + driverName
            + " is not on the class path", "08001", e);
      }
    }
    if (url == null || url.isEmpty()) {
      throw new SQLException("$class->name$Datastore has no URL to connect to", "08001");
    }
    connection = user == null ? DriverManager.getConnection(url)
                              : DriverManager.getConnection(url, user, password);
  }

  public synchronized boolean isConnected() {
    return connection != null;
  }

  // The open connection, made on first use without user and password.
  public synchronized Connection getConnection() throws SQLException {
    connect();
    return connection;
  }

  public void commit() throws SQLException {
    getConnection().commit();
  }

  public void rollback() throws SQLException {
    getConnection().rollback();
  }

  public void setAutoCommit(boolean autoCommit) throws SQLException {
    getConnection().setAutoCommit(autoCommit);
  }

  @Override
  public synchronized void close() throws SQLException {
    if (connection != null) {
      try {
        connection.close();
      } finally {
        connection = null;
      }
    }
  }
}
*/
}
