-- adatastore.java: the datastore class of a mapped class: one JDBC
-- connection made from the class's driver and URL, or from ones the caller
-- gives, and the way dates and times travel on that connection.

datastore(class) {
  fileHeader(&class, "Datastore")
/*
import java.sql.Connection;
import java.sql.DriverManager;
import java.sql.PreparedStatement;
import java.sql.ResultSet;
import java.sql.SQLException;
import java.sql.Statement;
import java.sql.Time;
import java.sql.Timestamp;
import java.sql.Types;
import java.time.LocalDate;
import java.time.LocalDateTime;
import java.time.LocalTime;
import java.time.format.DateTimeFormatter;
import java.time.format.DateTimeParseException;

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

  // Makes the work done on the connection since the last commit permanent.
  // A connection in auto-commit mode, as every JDBC connection starts, has
  // made each statement permanent as it ran, so there is nothing left to
  // commit; a rollback there fails, as nothing can be undone.
  public void commit() throws SQLException {
    Connection open = getConnection();
    if (!open.getAutoCommit()) {
      open.commit();
    }
  }

  public void rollback() throws SQLException {
    getConnection().rollback();
  }

  public void setAutoCommit(boolean autoCommit) throws SQLException {
    getConnection().setAutoCommit(autoCommit);
  }

  private static boolean onPostgresql(Statement st) throws SQLException {
    return st.getConnection().getMetaData().getURL().startsWith("jdbc:postgresql:");
  }

  // Text sent to PostgreSQL as VARCHAR can be neither stored in nor compared
  // with a column of another type (json, inet, numeric, date, integer ...),
  // which converts no VARCHAR by itself. Sent untyped, the text takes the
  // type of the place it stands in, as a literal in the statement would.
  // Other databases take text for any column.
  static void bindUntypedText(PreparedStatement st, int index, String value) throws SQLException {
    if (onPostgresql(st)) {
      st.setObject(index, value, Types.OTHER);
    } else {
      st.setString(index, value);
    }
  }

  // A float for a DECIMAL or NUMERIC column goes as the decimal number of
  // its shortest text, the digits it holds (24.9f as 24.9): widened to a
  // double (sqlite-jdbc) or sent as a REAL, it would be stored as another
  // number (24.8999996185303).
  static void bindFloatAsDecimal(PreparedStatement st, int index, Float value) throws SQLException {
    if (value == null) {
      st.setNull(index, Types.DECIMAL);
    } else if (value.isNaN() || value.isInfinite()) {
      st.setFloat(index, value);
    } else {
      st.setBigDecimal(index, new java.math.BigDecimal(value.toString()));
    }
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

  // SQLite keeps a date or a time as ISO text ("2024-02-29", "10:30:15.5",
  // "2024-02-29 10:30:15"): its date functions, its shell and its ODBC
  // driver, and so the C++ classes, write and read that form. sqlite-jdbc
  // would write a number of milliseconds instead, and reads text in one
  // configured form only, so on SQLite these move the text themselves. On
  // any other database the JDBC driver does it as it always does.
  private static final DateTimeFormatter SQLITE_TIMESTAMP =
      DateTimeFormatter.ofPattern("yyyy-MM-dd HH:mm:ss");

  private static boolean onSqlite(Statement st) throws SQLException {
    return st != null && st.getConnection().getMetaData().getURL().startsWith("jdbc:sqlite:");
  }

  static void bindDate(PreparedStatement st, int index, java.sql.Date value) throws SQLException {
    if (onSqlite(st)) {
      st.setString(index, value == null ? null : value.toString());
    } else {
      st.setDate(index, value);
    }
  }

  // A time as "HH:mm:ss" and, when it has one, the fraction of a second
  // that java.sql.Time carries, its milliseconds, without trailing zeros.
  static void bindTime(PreparedStatement st, int index, Time value) throws SQLException {
    if (onSqlite(st)) {
      if (value == null) {
        st.setString(index, null);
        return;
      }
      String text = value.toString();
      long millis = Math.floorMod(value.getTime(), 1000L);
      if (millis != 0) {
        String fraction = String.format("%03d", millis);
        while (fraction.endsWith("0")) {
          fraction = fraction.substring(0, fraction.length() - 1);
        }
        text += "." + fraction;
      }
      st.setString(index, text);
    } else {
      st.setTime(index, value);
    }
  }

  // A time stamp without a fraction of a second as SQLite's own date
  // functions write it, "yyyy-MM-dd HH:mm:ss", so that a key stored so is
  // met; with one, the fraction in as many groups of three digits as it
  // needs (".250", ".123456"), so that a value read and written back keeps
  // its text.
  static void bindTimestamp(PreparedStatement st, int index, Timestamp value) throws SQLException {
    if (onSqlite(st)) {
      st.setString(index, value == null ? null : sqliteText(value));
    } else {
      st.setTimestamp(index, value);
    }
  }

  private static String sqliteText(Timestamp value) {
    String text = value.toLocalDateTime().format(SQLITE_TIMESTAMP);
    int nanos = value.getNanos();
    if (nanos == 0) {
      return text;
    }
    String fraction = String.format("%09d", nanos);
    while (fraction.endsWith("000")) {
      fraction = fraction.substring(0, fraction.length() - 3);
    }
    return text + "." + fraction;
  }

  // The text of a date or time column on SQLite, or null where the value is
  // not text: an SQL null, or a number that sqlite-jdbc wrote and reads
  // itself.
  private static String sqliteText(ResultSet rs, int index) throws SQLException {
    if (!onSqlite(rs.getStatement())) {
      return null;
    }
    Object value = rs.getObject(index);
    return value instanceof String ? (String) value : null;
  }

  // A text that is no value of the type: the error names the column, as
  // the classes do for a text that is no number.
  private static SQLException unreadable(ResultSet rs, int index, String type, DateTimeParseException e)
      throws SQLException {
    return new SQLException("The value of column " + rs.getMetaData().getColumnName(index)
        + " cannot be read as " + type + ".", "22007", e);
  }

  // A date, also from text that goes on with a time of day.
  static java.sql.Date readDate(ResultSet rs, int index) throws SQLException {
    String text = sqliteText(rs, index);
    if (text == null) {
      return rs.getDate(index);
    }
    try {
      return java.sql.Date.valueOf(LocalDate.parse(text.length() > 10 ? text.substring(0, 10) : text));
    } catch (DateTimeParseException e) {
      throw unreadable(rs, index, "java.sql.Date", e);
    }
  }

  // A time of day, also from text that starts with a date, with the
  // milliseconds of its fraction of a second.
  static Time readTime(ResultSet rs, int index) throws SQLException {
    String text = sqliteText(rs, index);
    if (text == null) {
      return rs.getTime(index);
    }
    String time = text.length() > 11 && text.charAt(4) == '-' ? text.substring(11) : text;
    try {
      LocalTime read = LocalTime.parse(time);
      Time value = Time.valueOf(read);
      value.setTime(value.getTime() + read.getNano() / 1000000);
      return value;
    } catch (DateTimeParseException e) {
      throw unreadable(rs, index, "Time", e);
    }
  }

  // A date with a time of day, midnight for a date alone; the date and the
  // time may be parted by a blank or by "T".
  static Timestamp readTimestamp(ResultSet rs, int index) throws SQLException {
    String text = sqliteText(rs, index);
    if (text == null) {
      return rs.getTimestamp(index);
    }
    try {
      return Timestamp.valueOf(text.length() > 10
          ? LocalDateTime.parse(text.substring(0, 10) + "T" + text.substring(11))
          : LocalDate.parse(text).atStartOfDay());
    } catch (DateTimeParseException e) {
      throw unreadable(rs, index, "Timestamp", e);
    }
  }
}
*/
}
