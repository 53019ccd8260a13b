-- adatastore.java: the datastore class of a mapped class: one JDBC
-- connection made from the class's driver and URL, or from ones the caller
-- gives, and the way dates and times travel on that connection.

datastore(class) {
  fileHeader(&class, "Datastore")
/*
import java.sql.CallableStatement;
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
    java.util.Properties properties = new java.util.Properties();
    if (user != null) {
      properties.setProperty("user", user);
      if (password != null) {
        properties.setProperty("password", password);
      }
    }
    // The PostgreSQL driver moves values as text until a statement has run
    // five times on the connection, then switches it to the binary form,
    // which it turns into text and numbers through java.sql types: a time
    // loses its microseconds and 24:00:00, a date before 1582-10-15 moves
    // by days. Statements prepared anew each time keep the text form.
    if (url.startsWith("jdbc:postgresql:")) {
      properties.setProperty("prepareThreshold", "0");
    }
    connection = DriverManager.getConnection(url, properties);
    if (url.startsWith("jdbc:postgresql:")) {
      keepMoneyInItsCForm(connection);
    }
  }

  // PostgreSQL reads and writes money in the form of the session's
  // lc_monetary, which the database or the user may set to another than C:
  // under a German one "1.234,56" and the euro sign is the text of 1234.56,
  // and the driver reads no such text as a number. The session keeps to the
  // C form (a dollar sign, 1,234.56), which the driver and moneyAmount read
  // as the amount it shows, and in which a number given for a money column
  // is stored as the amount it is.
  private static void keepMoneyInItsCForm(Connection open) throws SQLException {
    try (Statement st = open.createStatement()) {
      st.execute("SET lc_monetary TO 'C'");
    }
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
    bindText(st, index, value, true, null, null);
  }

  // The binders of a String for a column (kind "column") or a marker (kind
  // "parameter"), which name it where its text cannot be written: untyped
  // where the database gives it the type of its place (bindUntypedText
  // above), typed as VARCHAR where the place is text.
  static void bindUntypedText(PreparedStatement st, int index, String value, String kind, String name)
      throws SQLException {
    bindText(st, index, value, true, kind, name);
  }

  static void bindText(PreparedStatement st, int index, String value, String kind, String name) throws SQLException {
    bindText(st, index, value, false, kind, name);
  }

  // A String for a marker of a predefined query or user method that is
  // described as text, or not described: typed as VARCHAR, so that the
  // text operators and functions around it resolve (PostgreSQL gives an
  // untyped marker no type in concat(?, ...) or ? IS NULL), unless the
  // server gives the marker another type where it stands. An enum, bit(n),
  // xml or array column takes no VARCHAR, whatever its text: there the
  // text goes untyped, as for a column, which the server reads as the
  // marker's type, refusing a text that is no value of it (naming the
  // parameter: runQuery, runUpdate).
  static void bindMarkerText(PreparedStatement st, int index, String value, String kind, String name)
      throws SQLException {
    bindText(st, index, value, onPostgresql(st) && !textMarker(st, index), kind, name);
  }

  // The type names the server gives the markers of each statement, asked
  // once a statement (markerTypes).
  private static final java.util.Map<PreparedStatement, String[]> MARKER_TYPES =
      java.util.Collections.synchronizedMap(new java.util.WeakHashMap<>());

  // The types whose places take a VARCHAR as the text it is.
  private static final java.util.Set<String> TEXT_TYPES =
      java.util.Set.of("text", "varchar", "bpchar", "char", "name", "unknown");

  // Whether the server gives marker index of the statement a type of text,
  // or none it can tell.
  private static boolean textMarker(PreparedStatement st, int index) throws SQLException {
    String[] types = MARKER_TYPES.get(st);
    if (types == null) {
      types = markerTypes(st, index);
      MARKER_TYPES.put(st, types);
    }
    return index > types.length || types[index - 1] == null || TEXT_TYPES.contains(types[index - 1]);
  }

  private static final java.util.regex.Pattern UNTOLD_MARKER =
      java.util.regex.Pattern.compile("could not determine data type of parameter \\x24(\\d+)");

  // The type the server gives each marker of the statement, asked before
  // the markers from first on are bound; those before it keep the types
  // they were bound as. A marker whose type nothing around it tells (? IS
  // NULL) is asked as text, the type it then goes as, so that the others
  // are told. Where the statement cannot be described, no marker's type is
  // told, and the statement fails as it runs. A question that fails leaves
  // the transaction as it was.
  private static String[] markerTypes(PreparedStatement st, int first) throws SQLException {
    Connection open = st.getConnection();
    for (int asked = 0; asked < 100; ++asked) {
      java.sql.Savepoint savepoint = open.getAutoCommit() ? null : open.setSavepoint();
      try {
        java.sql.ParameterMetaData markers = st.getParameterMetaData();
        String[] types = new String[markers.getParameterCount()];
        for (int i = 0; i < types.length; ++i) {
          types[i] = markers.getParameterTypeName(i + 1);
        }
        return types;
      } catch (SQLException e) {
        if (savepoint != null) {
          open.rollback(savepoint);
        }
        java.util.regex.Matcher untold = UNTOLD_MARKER.matcher(String.valueOf(e.getMessage()));
        if (!"42P18".equals(e.getSQLState()) || !untold.find() || Integer.parseInt(untold.group(1)) < first) {
          return new String[0];
        }
        st.setNull(Integer.parseInt(untold.group(1)), Types.VARCHAR);
      } finally {
        if (savepoint != null) {
          open.releaseSavepoint(savepoint);
        }
      }
    }
    return new String[0];
  }

  // Every String a generated statement sends passes here. Java holds text
  // as UTF-16, where a surrogate stands for a character only in a pair; a
  // lone one is no character, and both drivers write it as "?", so the
  // text would be stored as another. Such a text fails naming its column
  // or parameter (by its place where the caller has no name for it).
  private static void bindText(PreparedStatement st, int index, String value, boolean untyped, String kind,
      String name) throws SQLException {
    if (value != null) {
      for (int at = 0; at < value.length(); ++at) {
        char unit = value.charAt(at);
        if (Character.isHighSurrogate(unit) && at + 1 < value.length()
            && Character.isLowSurrogate(value.charAt(at + 1))) {
          ++at;
        } else if (Character.isSurrogate(unit)) {
          throw new SQLException("The value of " + (name != null ? kind + " " + name : "parameter " + index)
              + " cannot be written: it holds a lone surrogate (\\u"
              + String.format("%04X", (int) unit) + ") at index " + at + ", which is no character.", "22021");
        }
      }
    }
    if (untyped && onPostgresql(st)) {
      st.setObject(index, value, Types.OTHER);
    } else {
      st.setString(index, value);
    }
  }

  // A call's argument whose Java type is not the one of its parameter goes
  // as its text, untyped, which the database reads as the parameter's type:
  // a number as its plain decimal digits, a float or double as the digits
  // it is written as for a column (3.0 as 3, which an integer parameter
  // reads; -2^63 as -9223372036854775808, not its shortest digits,
  // -9.223372036854776E18, another number; -0.0 as -0), anything else as
  // its own text. A date or time stamp outside the common era, or the
  // driver's stand-in for infinity, goes as the driver writes it
  // ("4713-01-01 BC", "infinity"), also untyped: its own text drops the
  // era, or names a year of the stand-in.
  static void bindCallText(PreparedStatement st, int index, Object value) throws SQLException {
    String text = value == null ? null : value.toString();
    if (value instanceof Double || value instanceof Float) {
      double number = ((Number) value).doubleValue();
      if (number == 0) {
        text = 1 / number < 0 ? "-0" : "0";
      } else if (!Double.isNaN(number) && !Double.isInfinite(number)) {
        text = (value instanceof Float ? floatDigits((Float) value) : doubleDigits(number))
            .stripTrailingZeros().toPlainString();
      }
    } else if ((value instanceof java.sql.Date || value instanceof Timestamp)
        && outsideCommonEra((java.util.Date) value)) {
      if (value instanceof Timestamp) {
        st.setTimestamp(index, (Timestamp) value);
      } else {
        st.setDate(index, (java.sql.Date) value);
      }
      return;
    } else if (value instanceof java.math.BigDecimal) {
      text = ((java.math.BigDecimal) value).toPlainString();
    } else if (value instanceof Boolean) {
      // A truth value goes to a number as 1 or 0, the value it is read from.
      text = (Boolean) value ? "1" : "0";
    }
    bindUntypedText(st, index, text);
  }

  // Whether a date is one the driver reads for infinity or -infinity, or
  // one before the common era.
  private static boolean outsideCommonEra(java.util.Date value) {
    java.util.GregorianCalendar calendar = new java.util.GregorianCalendar();
    calendar.setTime(value);
    return Math.abs(value.getTime()) >= INFINITY_STAND_IN
        || calendar.get(java.util.Calendar.ERA) == java.util.GregorianCalendar.BC;
  }

  // -0.0, which compares equal to 0.0 but is another value: a float or
  // double column keeps it apart, and the floating-point readers read it.
  private static boolean isNegativeZero(double value) {
    return value == 0 && Double.doubleToRawLongBits(value) != 0;
  }

  // A negative zero for a PostgreSQL column, as untyped text: a number
  // sent as a decimal has no sign of zero, and "-0" takes the type of its
  // place, real or double precision keeping it, numeric and money taking 0.
  private static boolean boundAsNegativeZero(PreparedStatement st, int index, Number value) throws SQLException {
    if (value == null || !isNegativeZero(value.doubleValue()) || !onPostgresql(st)) {
      return false;
    }
    st.setObject(index, "-0", Types.OTHER);
    return true;
  }

  // SQLite keeps no NaN: it stores NULL in its place, which reads back as
  // no number. A NaN for a column there fails naming the column instead.
  private static void requireKeptNumber(PreparedStatement st, Number value, String column) throws SQLException {
    if ((value instanceof Double || value instanceof Float) && Double.isNaN(value.doubleValue()) && onSqlite(st)) {
      throw new SQLException("The value NaN of column " + column + " cannot be written: the database keeps no NaN.",
          "22003");
    }
  }

  // The binders of a column's float or double below, with the name of the
  // column a value the database cannot keep names.
  static void bindFloatAsDecimal(PreparedStatement st, int index, Float value, String column) throws SQLException {
    requireKeptNumber(st, value, column);
    bindFloatAsDecimal(st, index, value);
  }

  static void bindFloatAsReal(PreparedStatement st, int index, Float value, String column) throws SQLException {
    requireKeptNumber(st, value, column);
    bindFloatAsReal(st, index, value);
  }

  static void bindDouble(PreparedStatement st, int index, Double value, String column) throws SQLException {
    requireKeptNumber(st, value, column);
    bindDouble(st, index, value);
  }

  static void bindNumberAsText(PreparedStatement st, int index, Number value, String column) throws SQLException {
    requireKeptNumber(st, value, column);
    bindNumberAsText(st, index, value);
  }

  // SQLite reads oid, rowid and _rowid_ as the table's rowid where the
  // table has no column of that name: a class mapped on a column so named
  // that was renamed since would read, compare and write the rowid (an
  // add would give the row another key). Before a statement that names such
  // columns, each must be one the table declares, or the statement fails
  // naming it, as SQLite fails one that names any other column the table
  // lacks. The table is read from its schema (the qualifier; any schema
  // for none). Other databases have no such names.
  static void requireDeclaredColumns(Connection open, String schema, String table, String... columns)
      throws SQLException {
    if (!open.getMetaData().getURL().startsWith("jdbc:sqlite:")) {
      return;
    }
    java.util.Set<String> declared = new java.util.HashSet<>();
    try (PreparedStatement st = open.prepareStatement(schema.isEmpty() ? "SELECT name FROM pragma_table_xinfo(?)"
        : "SELECT name FROM pragma_table_xinfo(?, ?)")) {
      st.setString(1, table);
      if (!schema.isEmpty()) {
        st.setString(2, schema);
      }
      try (ResultSet rs = st.executeQuery()) {
        while (rs.next()) {
          declared.add(rs.getString(1).toLowerCase(java.util.Locale.ROOT));
        }
      }
    }
    for (String column : columns) {
      if (!declared.contains(column.toLowerCase(java.util.Locale.ROOT))) {
        throw new SQLException("no such column: " + column + " (the table " + table
            + " has none; the database would take the name for the rowid)", "42S22");
      }
    }
  }

  // Runs a class's insert or update. A value its column refuses (SQLSTATE
  // class 22) fails naming the column, which the database does not: it
  // tells the parameter's place for a value it cannot read as the
  // column's type (an "unnamed portal parameter" and its number), and
  // nothing for a text longer than its column or a number with more whole
  // digits than it holds, which the column's description (name, SQL type,
  // length or precision, scale) and the value tell instead.
  static int executeUpdate(PreparedStatement st, String[][] columns, Object... values) throws SQLException {
    try {
      return st.executeUpdate();
    } catch (SQLException e) {
      throw namingColumns(e, columns, values);
    }
  }

  private static final java.util.regex.Pattern PARAMETER_PLACE =
      java.util.regex.Pattern.compile("portal parameter \\W(\\d+)");

  private static SQLException namingColumns(SQLException e, String[][] columns, Object[] values) {
    String state = e.getSQLState();
    if (state == null || !(state.startsWith("22") || state.equals("42804")) || columns.length != values.length) {
      return e;
    }
    StringBuilder names = new StringBuilder();
    java.util.regex.Matcher place = PARAMETER_PLACE.matcher(serverWhere(e));
    if (place.find()) {
      int at = Integer.parseInt(place.group(1));
      if (at >= 1 && at <= columns.length) {
        names.append(columns[at - 1][0]);
      }
    } else {
      for (int i = 0; i < columns.length; ++i) {
        if (breaksItsColumn(columns[i], values[i], state) || breaksItsBitLength(values[i], state, e.getMessage())) {
          names.append(names.length() == 0 ? "" : ", ").append(columns[i][0]);
        }
      }
    }
    if (names.length() == 0) {
      return e;
    }
    return new SQLException("The database refused the value of column " + names + ": " + e.getMessage(), state,
        e.getErrorCode(), e);
  }

  // The range of PostgreSQL's money: its cents are a 64-bit integer.
  private static final java.math.BigDecimal MONEY_MIN = new java.math.BigDecimal("-92233720368547758.08");
  private static final java.math.BigDecimal MONEY_MAX = new java.math.BigDecimal("92233720368547758.07");

  // The signatures each connection found on the server (requireRoutine),
  // asked once a connection.
  private static final java.util.Map<java.sql.Connection, java.util.Set<String>> ROUTINES_FOUND =
      java.util.Collections.synchronizedMap(new java.util.WeakHashMap<>());

  // Before a call on PostgreSQL runs, whether its routine is on the server
  // as the mapping keeps it: the signature (the routine's name and the
  // server types of its inputs) must name a routine, else the call fails
  // naming the routine, and nothing runs; the server would otherwise run
  // another routine, or this one through an implicit cast of its inputs
  // (an int4 reaches a numeric argument), which a mapping of other types
  // than the routine's, or a routine made anew since, leaves. Each output
  // the routine gives (by its name, or, unnamed, by its place among the
  // arguments; a return value where the routine has no output argument)
  // must be of the type kept, else the call fails naming the output before
  // the routine runs, where it would run and then fail reading it. names,
  // places and types are array literals of the outputs. A catalog that
  // cannot be read leaves the call to go as it would.
  static void requireRoutine(java.sql.Connection connection, String routine, String signature, String names,
      String places, String types) throws SQLException {
    String key = signature + "\u0000" + names + "\u0000" + types;
    java.util.Set<String> found = ROUTINES_FOUND.computeIfAbsent(connection,
        c -> java.util.Collections.synchronizedSet(new java.util.HashSet<>()));
    if (found.contains(key)) {
      return;
    }
    String answer;
    java.sql.Savepoint savepoint = connection.getAutoCommit() ? null : connection.setSavepoint();
    try (PreparedStatement st = connection.prepareStatement(ROUTINE_CHECK)) {
      st.setString(1, names);
      st.setString(2, places);
      st.setString(3, types);
      st.setString(4, signature);
      try (ResultSet rs = st.executeQuery()) {
        answer = rs.next() ? rs.getString(1) : null;
      }
    } catch (SQLException unread) {
      if (savepoint != null) {
        connection.rollback(savepoint);
      }
      return;
    } finally {
      if (savepoint != null) {
        connection.releaseSavepoint(savepoint);
      }
    }
    if (answer == null) {
      return;
    }
    if (answer.equals("none")) {
      throw new SQLException("The routine " + routine + " is not on the server as the classes call it, "
          + signature + ": it was dropped or made anew with other types, or the mapping holds other types than"
          + " the routine's. Nothing was run.", "42883");
    }
    if (!answer.isEmpty()) {
      int at = Integer.parseInt(answer.substring(0, answer.indexOf(':')));
      String[] kept = arrayElements(names);
      String[] keptTypes = arrayElements(types);
      String output = at >= 1 && at <= kept.length && !kept[at - 1].isEmpty() ? kept[at - 1] : "return value";
      throw new SQLException("The value of output " + output + " of the routine " + routine + " cannot be read as "
          + (at >= 1 && at <= keptTypes.length ? keptTypes[at - 1] : "its type") + ": the routine gives it as "
          + answer.substring(answer.indexOf(':') + 1) + " since it was made anew. Nothing was run.", "42804");
    }
    found.add(key);
  }

  // The elements of an array literal of quoted texts, as written by the
  // generator: each in double quotes, a quote or backslash escaped.
  private static String[] arrayElements(String literal) {
    java.util.List<String> elements = new java.util.ArrayList<>();
    StringBuilder element = null;
    for (int at = 0; at < literal.length(); ++at) {
      char c = literal.charAt(at);
      if (element == null) {
        if (c == '"') {
          element = new StringBuilder();
        }
      } else if (c == '\\' && at + 1 < literal.length()) {
        element.append(literal.charAt(++at));
      } else if (c == '"') {
        elements.add(element.toString());
        element = null;
      } else {
        element.append(c);
      }
    }
    return elements.toArray(new String[0]);
  }

  // The question requireRoutine asks: "none" where the signature names no
  // routine; else the first output the routine gives as another type than
  // kept, its number among the outputs, a colon and the type the routine
  // gives; else "". Every name and operator is the catalog's own.
  private static final String ROUTINE_CHECK = "SELECT CASE WHEN r.oid IS NULL THEN 'none' ELSE COALESCE((" +
      " SELECT pg_catalog.concat(k.n, ':', pg_catalog.format_type(g.t, NULL)) FROM pg_catalog.pg_proc p," +
      " ROWS FROM (pg_catalog.unnest(CAST(? AS pg_catalog.text[])), pg_catalog.unnest(CAST(? AS pg_catalog.int4[]))," +
      " pg_catalog.unnest(CAST(? AS pg_catalog.text[]))) WITH ORDINALITY AS k(name, place, type, n)," +
      " LATERAL (SELECT a.t FROM ROWS FROM (pg_catalog.unnest(p.proallargtypes), pg_catalog.unnest(p.proargmodes)," +
      " pg_catalog.unnest(p.proargnames)) WITH ORDINALITY AS a(t, m, name, at)" +
      " WHERE k.place OPERATOR(pg_catalog.>) 0 AND a.m OPERATOR(pg_catalog.=) ANY (ARRAY['o', 'b', 't'])" +
      " AND ((k.name OPERATOR(pg_catalog.<>) '' AND a.name OPERATOR(pg_catalog.=) k.name)" +
      " OR (a.at OPERATOR(pg_catalog.=) k.place AND COALESCE(a.name, '') OPERATOR(pg_catalog.=) ''))" +
      " UNION ALL SELECT p.prorettype WHERE k.place OPERATOR(pg_catalog.=) 0 AND NOT COALESCE(CAST(p.proargmodes" +
      " AS pg_catalog.text[]) OPERATOR(pg_catalog.&&) ARRAY['o', 'b', 't'], false)) AS g(t)" +
      " WHERE p.oid OPERATOR(pg_catalog.=) r.oid" +
      " AND g.t IS DISTINCT FROM CAST(pg_catalog.to_regtype(k.type) AS pg_catalog.oid) ORDER BY k.n LIMIT 1), '') END" +
      " FROM (SELECT pg_catalog.to_regprocedure(?) AS oid) AS r";

  // Runs a call's statement. A value the database refuses for its
  // parameter's type (SQLSTATE class 22), which the server tells by the
  // parameter's place (an "unnamed portal parameter" and its number), fails
  // naming the parameter: inputs holds the name of each input in the order
  // of the statement's markers. The routine did not run.
  static ResultSet executeCall(PreparedStatement st, String... inputs) throws SQLException {
    try {
      return st.executeQuery();
    } catch (SQLException e) {
      throw namingParameter(e, inputs);
    }
  }

  static boolean executeEscape(PreparedStatement st, String... inputs) throws SQLException {
    try {
      return st.execute();
    } catch (SQLException e) {
      throw namingParameter(e, inputs);
    }
  }

  // Runs the statement of a predefined query or user method, which names
  // a value the database refuses for its marker's type as executeCall
  // does: inputs holds the name of each marker's parameter, in order, and
  // values its value, by which a bit string of another length than its
  // place's, which the server tells by the lengths alone, is named too.
  static ResultSet runQuery(PreparedStatement st, String[] inputs, Object... values) throws SQLException {
    try {
      return st.executeQuery();
    } catch (SQLException e) {
      throw namingParameter(e, inputs, values);
    }
  }

  static int runUpdate(PreparedStatement st, String[] inputs, Object... values) throws SQLException {
    try {
      return st.executeUpdate();
    } catch (SQLException e) {
      throw namingParameter(e, inputs, values);
    }
  }

  private static SQLException namingParameter(SQLException e, String[] inputs) {
    return namingParameter(e, inputs, null);
  }

  private static SQLException namingParameter(SQLException e, String[] inputs, Object[] values) {
    String state = e.getSQLState();
    if (state == null || !state.startsWith("22")) {
      return e;
    }
    StringBuilder names = new StringBuilder();
    java.util.regex.Matcher place = PARAMETER_PLACE.matcher(serverWhere(e));
    if (place.find()) {
      int at = Integer.parseInt(place.group(1));
      if (at >= 1 && at <= inputs.length) {
        names.append(inputs[at - 1]);
      }
    } else if (values != null && values.length == inputs.length) {
      for (int i = 0; i < inputs.length; ++i) {
        if (breaksItsBitLength(values[i], state, e.getMessage())) {
          names.append(names.length() == 0 ? "" : ", ").append(inputs[i]);
        }
      }
    }
    if (names.length() == 0) {
      return e;
    }
    return new SQLException("The database refused the value of parameter " + names + ": " + e.getMessage(), state,
        e.getErrorCode(), e);
  }

  // The Where field of PostgreSQL's error, which names a parameter's place;
  // "" from another driver, or where the server gave none.
  private static String serverWhere(SQLException e) {
    try {
      Object message = e.getClass().getMethod("getServerErrorMessage").invoke(e);
      Object where = message == null ? null : message.getClass().getMethod("getWhere").invoke(message);
      return where == null ? "" : where.toString();
    } catch (ReflectiveOperationException | RuntimeException none) {
      return "";
    }
  }

  // Whether a value breaks its column as the refusal's SQLSTATE tells: a
  // text longer than its character column (22001), a number with more
  // whole digits than its DECIMAL or NUMERIC column holds or beyond
  // money's range (22003), a NaN or an infinity for money, which has no
  // such value and takes no double for one (42804). Money is PostgreSQL's
  // FLOAT column with places.
  // A bit string of another length than its bit(n) column's (22026), or
  // longer than its bit varying(n) column's (22001), which the server
  // tells by the lengths alone: the value of that length breaks it.
  private static final java.util.regex.Pattern BIT_LENGTH =
      java.util.regex.Pattern.compile("bit string length (\\d+) does not match type bit\\((\\d+)\\)");
  private static final java.util.regex.Pattern BIT_TOO_LONG =
      java.util.regex.Pattern.compile("bit string too long for type bit varying\\((\\d+)\\)");

  private static boolean breaksItsBitLength(Object value, String state, String said) {
    if (!(state.equals("22026") || state.equals("22001")) || !(value instanceof String) || said == null) {
      return false;
    }
    String bits = (String) value;
    if (bits.isEmpty()) {
      return false;
    }
    for (int i = 0; i < bits.length(); ++i) {
      if (bits.charAt(i) != '0' && bits.charAt(i) != '1') {
        return false;
      }
    }
    java.util.regex.Matcher length = BIT_LENGTH.matcher(said);
    if (length.find()) {
      return Long.parseLong(length.group(1)) == bits.length();
    }
    java.util.regex.Matcher tooLong = BIT_TOO_LONG.matcher(said);
    return tooLong.find() && bits.length() > Long.parseLong(tooLong.group(1));
  }

  private static boolean breaksItsColumn(String[] column, Object value, String state) {
    String type = column[1];
    long size;
    int scale;
    try {
      size = Long.parseLong(column[2]);
      scale = Integer.parseInt(column[3]);
    } catch (NumberFormatException e) {
      return false;
    }
    if (state.equals("22001") && value instanceof String && size > 0
        && (type.equals("CHAR") || type.equals("VARCHAR") || type.equals("LONGVARCHAR"))) {
      String text = (String) value;
      return text.codePointCount(0, text.length()) > size;
    }
    boolean money = type.equals("FLOAT") && scale > 0;
    if (money && value instanceof Number) {
      if ((value instanceof Double || value instanceof Float) && !Double.isFinite(((Number) value).doubleValue())) {
        return state.equals("42804");
      }
      try {
        java.math.BigDecimal number = exactNumber(value);
        return state.equals("22003") && (number.compareTo(MONEY_MIN) < 0 || number.compareTo(MONEY_MAX) > 0);
      } catch (NumberFormatException noNumber) {
        return false;
      }
    }
    if (state.equals("22003") && (type.equals("DECIMAL") || type.equals("NUMERIC")) && value instanceof Number
        && size > 0) {
      try {
        java.math.BigDecimal number = exactNumber(value);
        return number.signum() != 0 && number.precision() - number.scale() > size - Math.max(scale, 0);
      } catch (NumberFormatException notFinite) {
        return false;
      }
    }
    return false;
  }

  // PostgreSQL rounds a number to its column's places (1.005 to 1.01 in a
  // NUMERIC(9,2) column, 123.456 to 123.46 in money): the value would read
  // back as another, and a key so written meet no row. A number with more
  // places after its point fails naming the column instead; trailing zeros
  // are no places. SQLite keeps every digit. The value is one of a column
  // or a parameter ("column" or "parameter" its kind), shown as the text it
  // was given where it has one.
  private static void requirePlaces(PreparedStatement st, java.math.BigDecimal value, String shown, String kind,
      String name, int places) throws SQLException {
    if (value != null && value.stripTrailingZeros().scale() > places && onPostgresql(st)) {
      throw new SQLException("The value " + (shown != null ? shown : value.toPlainString()) + " of " + kind + " "
          + name + " cannot be written: the " + kind + " keeps " + places
          + " digits after the decimal point and would round the rest.", "22003");
    }
  }

  // The decimal number a value goes to the database as: a decimal number
  // itself, a float or double by the digits it goes as, a text by the
  // number the server reads it as (blanks around it, a sign and an
  // exponent allowed: " 1.005", "1e-10"; money's own written form).
  // Null for a null, a NaN or an infinity, and a text that is no such
  // number, which the database refuses by itself.
  private static java.math.BigDecimal exactDigits(Object value) {
    if (value instanceof java.math.BigDecimal) {
      return (java.math.BigDecimal) value;
    }
    if (value instanceof Float && Float.isFinite((Float) value)) {
      return floatDigits((Float) value);
    }
    if (value instanceof Double && Double.isFinite((Double) value)) {
      return doubleDigits((Double) value);
    }
    if (value instanceof String) {
      String text = ((String) value).strip();
      try {
        return new java.math.BigDecimal(text);
      } catch (NumberFormatException notANumber) {
        return moneyFormDigits(text);
      }
    }
    return null;
  }

  // The amount of a text in money's C form, which the session keeps
  // (keepMoneyInItsCForm) and the server reads as it writes it: a sign, a
  // dollar sign, digits with group commas, a point. Null for any other
  // text. The dollar sign is written \x24 here, as in a template it
  // opens a value.
  private static java.math.BigDecimal moneyFormDigits(String text) {
    if (!text.matches("[+-]?\\x24([0-9]+(,[0-9]+)*(\\.[0-9]*)?|\\.[0-9]+)")) {
      return null;
    }
    return new java.math.BigDecimal(text.replaceAll("[\\x24,]", ""));
  }

  // A call's argument for a parameter with places (a DECIMAL or NUMERIC
  // parameter of a declared scale, money): PostgreSQL rounds a finer one
  // (123.456 to 123.46 in money), and the routine would run with another
  // value. It fails naming the parameter before anything is sent.
  static void requireArgumentPlaces(PreparedStatement st, Object value, String parameter, int places)
      throws SQLException {
    java.math.BigDecimal digits = exactDigits(value);
    requirePlaces(st, digits, value instanceof String ? ((String) value).strip() : null, "parameter", parameter,
        places);
  }

  // The binders of a value for a place with places (a DECIMAL or NUMERIC
  // column or marker of a declared scale, money), which refuse one finer
  // than them naming it (kind "column" or "parameter", and its name): a
  // text by the number the server reads it as, a decimal number by its own
  // digits, a float or double by the digits it goes as. The places rule
  // holds alike for a class's columns and keys and for the markers of
  // predefined queries and user methods.
  static void bindUntypedText(PreparedStatement st, int index, String value, String kind, String name, int places)
      throws SQLException {
    requirePlaces(st, exactDigits(value), value == null ? null : value.strip(), kind, name, places);
    bindText(st, index, value, true, kind, name);
  }

  static void bindDecimal(PreparedStatement st, int index, java.math.BigDecimal value, String kind, String name,
      int places) throws SQLException {
    requirePlaces(st, value, null, kind, name, places);
    bindDecimal(st, index, value, kind, name);
  }

  // A decimal number for a column or marker of numbers without places (an
  // integer column, a NUMERIC one of no declared scale), held to what
  // SQLite keeps of it.
  static void bindDecimal(PreparedStatement st, int index, java.math.BigDecimal value, String kind, String name)
      throws SQLException {
    bindDecimal(st, index, value, kind, name, "NUMERIC");
  }

  // The same for a place of the SQLite affinity given (sqliteAffinity): a
  // floating-point column's is REAL.
  static void bindDecimal(PreparedStatement st, int index, java.math.BigDecimal value, String kind, String name,
      String affinity) throws SQLException {
    Double real = value == null ? null : keptBySqlite(st, value.toString(), affinity, kind, name);
    if (value != null && onSqlite(st) && sqliteInteger(value)) {
      // Sent as its integer: as text with a fraction of zeros
      // ("1234567890123456789.0") SQLite would take the double nearest it.
      st.setLong(index, value.longValueExact());
    } else if (real != null) {
      st.setDouble(index, real);
    } else {
      bindNumberValue(st, index, value);
    }
  }

  // A text for a column or marker of numbers (a date or time too, which
  // SQLite gives the affinity of numbers), whose SQLite affinity is given
  // (sqliteAffinity): held to the places given (none where negative) as
  // bindUntypedText holds it, and to what SQLite keeps of the number it
  // spells, then sent untyped; on SQLite a number it makes a double of goes
  // as that double (keptBySqlite).
  static void bindNumberText(PreparedStatement st, int index, String value, String kind, String name, int places,
      String affinity) throws SQLException {
    if (places >= 0) {
      requirePlaces(st, exactDigits(value), value == null ? null : value.strip(), kind, name, places);
    }
    Double real = value == null ? null : keptBySqlite(st, value, affinity, kind, name);
    if (real != null) {
      st.setDouble(index, real);
    } else {
      bindText(st, index, value, true, kind, name);
    }
  }

  // A whole number (Byte, Short, Integer, Long) for a floating-point column
  // or marker: SQLite's REAL affinity keeps it as a double, which holds
  // every whole number only up to 2^53. Held to that, then sent as
  // bindNumber sends it.
  static void bindNumber(PreparedStatement st, int index, Number value, String kind, String name)
      throws SQLException {
    if (value != null && !(value instanceof Double || value instanceof Float
        || value instanceof java.math.BigDecimal)) {
      keptBySqlite(st, Long.toString(value.longValue()), "REAL", kind, name);
    }
    bindNumber(st, index, value);
  }

  // SQLite gives a value for a column of numbers (a marker compared with
  // one alike) the column's affinity (INTEGER or NUMERIC: a whole number of
  // the 64-bit range, in plain digits, stays that integer, any other number
  // becomes a double; REAL: every number becomes a double), whatever Java
  // type held it: a number that double does not read back as would be
  // stored as another (2^64-1 as 2^64, 12345678901234567890.5 as
  // 12345678901234567168, 9007199254740993 as 9007199254740992 under REAL)
  // and reported written, and a key so given would meet the row of another.
  // It fails naming the column or parameter instead. The driver describes
  // a NUMERIC column as it describes REAL, FLOAT and DOUBLE ones, so a whole
  // number that only REAL changes is kept where SQLite declares every
  // column of that name in the database of another affinity. A number
  // kept that SQLite makes a double of is returned as the double nearest
  // it, for the caller to send as that double: SQLite's own conversion of
  // its text misses the nearest double by a step at some magnitudes, with
  // 15 digits too (9.88966910595464e+297, -1.1291327020899217e-296), and
  // would store another number. Null where the value goes as it is: a
  // whole number SQLite keeps as an integer, text that is no number, and
  // any value for another database, which keeps every digit or refuses the
  // value itself. The same rule holds in the C++ classes.
  private static Double keptBySqlite(PreparedStatement st, String text, String affinity, String kind,
      String name) throws SQLException {
    if (affinity == null || affinity.isEmpty() || affinity.equals("TEXT") || !onSqlite(st)) {
      return null;
    }
    java.util.regex.Matcher number = SQLITE_NUMBER.matcher(text);
    if (!number.matches()) {
      return null;
    }
    String spelt = number.group(1);
    boolean plain = number.group(2) == null && number.group(3) == null && number.group(4) == null;
    String mantissa = number.group(4) == null ? spelt : spelt.substring(0, spelt.length() - number.group(4).length());
    // Its digits without sign, point and leading zeros, and those without
    // trailing zeros, counted here rather than by regular expressions,
    // which are compiled anew at every call.
    StringBuilder figures = new StringBuilder(mantissa.length());
    for (int at = 0; at < mantissa.length(); ++at) {
      char c = mantissa.charAt(at);
      if (c >= '0' && c <= '9' && (c != '0' || figures.length() > 0)) {
        figures.append(c);
      }
    }
    String digits = figures.toString();
    int end = digits.length();
    while (end > 0 && digits.charAt(end - 1) == '0') {
      --end;
    }
    String significant = digits.substring(0, end);
    boolean kept = sqliteKeeps(spelt, plain, digits, significant, affinity);
    if (!kept && affinity.equals("REAL") && sqliteKeeps(spelt, plain, digits, significant, "NUMERIC")) {
      kept = declaredWithoutRealAffinity(st.getConnection(), name);
    }
    if (!kept) {
      throw new SQLException("The value " + spelt + " of " + kind + " " + name + " cannot be written: SQLite keeps a"
          + " number there as a whole number of 64 bits or with 15 significant digits, and would store it changed.",
          "22003");
    }
    return plain && sqliteWhole(digits, spelt.startsWith("-"), "NUMERIC") ? null : Double.parseDouble(spelt);
  }

  // A number as SQLite reads one from text, blanks around it: the number,
  // and the point and the exponent where it has them.
  private static final java.util.regex.Pattern SQLITE_NUMBER = java.util.regex.Pattern.compile(
      "[ \\t\\n\\r\\f\\x0B]*([+-]?(?:[0-9]+(\\.)?[0-9]*|(\\.)[0-9]+)([eE][+-]?[0-9]+)?)[ \\t\\n\\r\\f\\x0B]*");

  // Whether plain digits (no sign, no leading zeros) stay a whole number of
  // the affinity: within the 64-bit range, under REAL within 2^53, which
  // its double holds.
  private static boolean sqliteWhole(String digits, boolean negative, String affinity) {
    String most = affinity.equals("REAL") ? "9007199254740992"
        : negative ? "9223372036854775808" : "9223372036854775807";
    return digits.length() < most.length() || (digits.length() == most.length() && digits.compareTo(most) <= 0);
  }

  // Whether SQLite keeps the number as the one spelt: a whole number of the
  // affinity's range, or a double that reads back as it (at most 15
  // significant digits of a normal double, or the double's exact value,
  // shortest digits, Java's own text of it, which a decimal read from the
  // column holds (4.9E-324), or the 15 digits SQLite writes of it).
  private static boolean sqliteKeeps(String spelt, boolean plain, String digits, String significant,
      String affinity) {
    if (plain && sqliteWhole(digits, spelt.startsWith("-"), affinity)) {
      return true;
    }
    double value = Double.parseDouble(spelt);
    if (significant.length() <= 15 && value == 0) {
      return significant.isEmpty();
    }
    if (significant.length() <= 15 && Math.abs(value) >= Double.MIN_NORMAL && Double.isFinite(value)) {
      return true;
    }
    if (!Double.isFinite(value) || value == 0) {
      return false;
    }
    java.math.BigDecimal wanted = new java.math.BigDecimal(spelt.startsWith("+") ? spelt.substring(1) : spelt);
    java.math.BigDecimal exact = new java.math.BigDecimal(value);
    return exact.compareTo(wanted) == 0 || shortestDigits(value, false).compareTo(wanted) == 0
        || exactNumber(value).compareTo(wanted) == 0
        || exact.round(new java.math.MathContext(15, java.math.RoundingMode.HALF_EVEN)).compareTo(wanted) == 0;
  }

  // Whether SQLite declares every column of the name in the database (its
  // tables and temporary tables) of another affinity than REAL, where it
  // declares one at all: such a column keeps a whole number of 64 bits.
  private static boolean declaredWithoutRealAffinity(Connection open, String name) throws SQLException {
    boolean found = false;
    try (PreparedStatement ask = open.prepareStatement("WITH asked(name) AS (SELECT ?) "
        + "SELECT c.type FROM asked, sqlite_master AS m, pragma_table_xinfo(m.name) AS c "
        + "WHERE m.type = 'table' AND c.name = asked.name COLLATE NOCASE "
        + "UNION ALL SELECT c.type FROM asked, sqlite_temp_master AS m, pragma_table_xinfo(m.name, 'temp') AS c "
        + "WHERE m.type = 'table' AND c.name = asked.name COLLATE NOCASE")) {
      ask.setString(1, name);
      try (ResultSet rs = ask.executeQuery()) {
        while (rs.next()) {
          String type = rs.getString(1) == null ? "" : rs.getString(1).toUpperCase(java.util.Locale.ROOT);
          if (!type.contains("INT") && !textAffinity(type) && !type.contains("BLOB") && !type.isEmpty()
              && (type.contains("REAL") || type.contains("FLOA") || type.contains("DOUB"))) {
            return false;
          }
          found = true;
        }
      }
    }
    return found;
  }

  // Whether a number is whole and of the 64-bit range, which SQLite keeps
  // as an integer in a column of numbers.
  private static boolean sqliteInteger(java.math.BigDecimal value) {
    return (value.signum() == 0 || value.stripTrailingZeros().scale() <= 0) && value.compareTo(LONG_MIN) >= 0
        && value.compareTo(LONG_MAX) <= 0;
  }

  private static final java.math.BigDecimal LONG_MIN = java.math.BigDecimal.valueOf(Long.MIN_VALUE);
  private static final java.math.BigDecimal LONG_MAX = java.math.BigDecimal.valueOf(Long.MAX_VALUE);

  static void bindFloatAsDecimal(PreparedStatement st, int index, Float value, String kind, String name, int places)
      throws SQLException {
    if (value != null && Float.isFinite(value)) {
      requirePlaces(st, floatDigits(value), null, kind, name, places);
    }
    bindFloatAsDecimal(st, index, value, name);
  }

  static void bindDouble(PreparedStatement st, int index, Double value, String kind, String name, int places)
      throws SQLException {
    if (value != null && Double.isFinite(value)) {
      requirePlaces(st, doubleDigits(value), null, kind, name, places);
    }
    bindDouble(st, index, value, name);
  }

  // A value for PostgreSQL's money (a column, a key, a marker of a query or
  // user method, a call's input): held to money's two places as the binders
  // above hold a number, then sent as its plain digits, untyped, which the
  // server reads as money wherever it stands. Sent as a decimal number it
  // would meet no operator in a comparison ("money = numeric"), and a text
  // as written ("1e16", or money's form under another lc_monetary) may be none
  // the server reads as money. A text that is no number goes as written,
  // for the server to refuse; a NaN or an infinity as bindDouble sends it,
  // which the server refuses for money. Elsewhere (no other database has
  // money) the value goes as the binders above send it, to the floating-point
  // column that such a description is there (SQLite's REAL affinity).
  static void bindMoney(PreparedStatement st, int index, Object value, String kind, String name)
      throws SQLException {
    java.math.BigDecimal digits = exactDigits(value);
    if (value instanceof Number && !(value instanceof Float || value instanceof Double
        || value instanceof java.math.BigDecimal)) {
      digits = java.math.BigDecimal.valueOf(((Number) value).longValue());
    }
    requirePlaces(st, digits, value instanceof String ? ((String) value).strip() : null, kind, name, 2);
    if (value != null && digits == null && !(value instanceof String)) {
      bindDouble(st, index, ((Number) value).doubleValue(), name);
    } else if (onPostgresql(st)) {
      st.setObject(index, value == null ? null : digits == null ? (String) value : digits.toPlainString(),
          Types.OTHER);
    } else if (value instanceof String) {
      bindNumberText(st, index, (String) value, kind, name, -1, "REAL");
    } else if (value instanceof java.math.BigDecimal) {
      bindDecimal(st, index, digits, kind, name, "REAL");
    } else if (value instanceof Double) {
      // A double goes as itself: its digits would be converted by SQLite,
      // which misses some doubles by a step.
      bindDouble(st, index, (Double) value, name);
    } else if (value instanceof Float) {
      bindFloatAsDecimal(st, index, (Float) value, name);
    } else {
      if (value != null) {
        keptBySqlite(st, digits.toPlainString(), "REAL", kind, name);
      }
      bindNumberValue(st, index, digits);
    }
  }

  private static void bindNumberValue(PreparedStatement st, int index, java.math.BigDecimal value)
      throws SQLException {
    if (value == null) {
      st.setNull(index, Types.NUMERIC);
    } else {
      st.setBigDecimal(index, value);
    }
  }

  // The binder of a value no rule above concerns, by the JDBC setter of its
  // Java type; a null as nullType. Every value a generated statement sends
  // passes one of this class's binders.
  static void bindPlain(PreparedStatement st, int index, Object value, int nullType) throws SQLException {
    if (value == null) {
      st.setNull(index, nullType);
    } else if (value instanceof Integer) {
      st.setInt(index, (Integer) value);
    } else if (value instanceof Long) {
      st.setLong(index, (Long) value);
    } else if (value instanceof Short) {
      st.setShort(index, (Short) value);
    } else if (value instanceof Byte) {
      st.setByte(index, (Byte) value);
    } else if (value instanceof Boolean) {
      st.setBoolean(index, (Boolean) value);
    } else if (value instanceof Float && onSqlite(st)) {
      // SQLite keeps it as a double: the one readFloat reads as the float.
      bindFloatAsDecimal(st, index, (Float) value);
    } else if (value instanceof Float) {
      st.setFloat(index, (Float) value);
    } else if (value instanceof Double) {
      st.setDouble(index, (Double) value);
    } else if (value instanceof java.math.BigDecimal) {
      st.setBigDecimal(index, (java.math.BigDecimal) value);
    } else if (value instanceof String) {
      bindText(st, index, (String) value, false, null, null);
    } else if (value instanceof byte[]) {
      st.setBytes(index, (byte[]) value);
    } else {
      st.setObject(index, value);
    }
  }

  // A stream's bytes: a binary stream as bytes, a text stream as the text
  // its UTF-8 bytes spell (as an ASCII stream every other character would
  // turn into a replacement character); a null as an untyped null.
  static void bindStream(PreparedStatement st, int index, byte[] data, boolean binary) throws SQLException {
    if (data == null) {
      st.setNull(index, Types.OTHER);
    } else if (binary) {
      st.setBinaryStream(index, new java.io.ByteArrayInputStream(data), data.length);
    } else {
      st.setString(index, new String(data, java.nio.charset.StandardCharsets.UTF_8));
    }
  }

  // The reader of a value no column reader below concerns (a value of no
  // known type, a call's bytes, a stream's bytes), by the JDBC getter of
  // kind; null for an SQL null. Every value a generated statement reads
  // passes one of this class's readers.
  static Object readPlain(Object source, int index, String kind) throws SQLException {
    Object value;
    boolean wasNull;
    if (source instanceof CallableStatement) {
      CallableStatement call = (CallableStatement) source;
      value = kind.equals("Bytes") ? call.getBytes(index) : call.getObject(index);
      wasNull = call.wasNull();
    } else {
      ResultSet rs = (ResultSet) source;
      if (kind.equals("BinaryStream")) {
        // A binary stream of a column that SQLite keeps as anything but a
        // blob (text, a number) fails naming the column: it would be
        // written back as a blob.
        if (onSqlite(rs.getStatement())) {
          Object kept = rs.getObject(index);
          if (kept != null && !(kept instanceof byte[])) {
            throw new SQLException("The value of column " + rs.getMetaData().getColumnName(index)
                + " cannot be read as DAIOStream.", "22018");
          }
        }
        try (java.io.InputStream in = rs.getBinaryStream(index)) {
          value = in == null ? null : in.readAllBytes();
        } catch (java.io.IOException e) {
          throw new SQLException("Reading stream column " + index + " failed", "HY000", e);
        }
      } else {
        value = kind.equals("Bytes") ? rs.getBytes(index) : rs.getObject(index);
      }
      wasNull = rs.wasNull();
    }
    return wasNull ? null : value;
  }

  // A float for a column goes as the decimal number floatDigits gives, the
  // digits it holds (24.9f as 24.9, 12f as 12, 2^31 as 2147483648), which
  // is the value it was read from (readFloat) and which a column of any
  // numeric or text type takes: widened to a double (sqlite-jdbc) or sent
  // as a REAL, it would be stored as another number (24.8999996185303).
  // NaN and the infinities have no digits and go as they are, a negative
  // zero as boundAsNegativeZero sends it.
  static void bindFloatAsDecimal(PreparedStatement st, int index, Float value) throws SQLException {
    if (boundAsNegativeZero(st, index, value)) {
      return;
    }
    if (value == null) {
      st.setNull(index, Types.DECIMAL);
    } else if (value.isNaN() || value.isInfinite()) {
      st.setFloat(index, value);
    } else if (onSqlite(st) && (value != Math.rint(value) || value >= 0x1p63f || value < -0x1p63f)) {
      // SQLite keeps a fraction, and a whole number beyond the 64-bit range,
      // as a double: the one nearest its digits, which readFloat reads as
      // the float again, goes as itself. As text SQLite's own conversion
      // would miss it by a step at some magnitudes (2.9294389E-12).
      st.setDouble(index, floatDigits(value).doubleValue());
    } else {
      st.setBigDecimal(index, floatDigits(value));
    }
  }

  // A float for a REAL column: PostgreSQL compares a real with a decimal
  // number as doubles, where 0.1f is no 0.1, so a float key given as its
  // digits meets no row; as a real it meets its own. SQLite keeps a real
  // as a double, so there it goes as its digits (bindFloatAsDecimal).
  static void bindFloatAsReal(PreparedStatement st, int index, Float value) throws SQLException {
    if (onPostgresql(st)) {
      if (value == null) {
        st.setNull(index, Types.REAL);
      } else {
        st.setFloat(index, value);
      }
    } else {
      bindFloatAsDecimal(st, index, value);
    }
  }

  // A decimal number for a REAL column: PostgreSQL compares a real with a
  // decimal number as doubles, so a key read from a real (0.1) and sent as
  // a decimal number meets no row. A number that is a float's own digits,
  // as every one read from a real is, goes as that float, which meets its
  // row; any other as the decimal number it is. SQLite makes a double of
  // it, which goes as that double (keptBySqlite); elsewhere it goes as a
  // decimal number.
  static void bindDecimalAsReal(PreparedStatement st, int index, java.math.BigDecimal value, String kind,
      String name) throws SQLException {
    Double real = value == null ? null : keptBySqlite(st, value.toString(), "REAL", kind, name);
    if (real != null) {
      st.setDouble(index, real);
      return;
    }
    if (value != null && onPostgresql(st)) {
      float single = value.floatValue();
      if (Float.isFinite(single) && new java.math.BigDecimal(numberText(single)).compareTo(value) == 0) {
        st.setFloat(index, single);
        return;
      }
    }
    st.setBigDecimal(index, value);
  }

  // A double for a column: PostgreSQL stores a double precision value in a
  // numeric column with 15 digits, and takes none for a money column, so
  // there it goes as the digits doubleDigits gives (12 as 12, not 12.0),
  // which every numeric column type takes, a null as a numeric one, a
  // negative zero as boundAsNegativeZero sends it. SQLite keeps the double
  // itself.
  static void bindDouble(PreparedStatement st, int index, Double value) throws SQLException {
    if (boundAsNegativeZero(st, index, value)) {
      return;
    }
    if (onSqlite(st)) {
      if (value == null) {
        st.setNull(index, Types.DOUBLE);
      } else if (value == -0x1p63) {
        // SQLite turns every other whole double of the 64-bit range into
        // an integer in a column of numbers, but keeps this one a double.
        st.setLong(index, Long.MIN_VALUE);
      } else {
        st.setDouble(index, value);
      }
    } else if (value == null) {
      st.setNull(index, Types.NUMERIC);
    } else if (value.isNaN() || value.isInfinite()) {
      st.setDouble(index, value);
    } else {
      st.setBigDecimal(index, doubleDigits(value));
    }
  }

  // A float, double or decimal number for a character column, as the text
  // it is read from (numberText; on SQLite sqliteNumberText; a float or
  // double on PostgreSQL serverNumberText): the drivers would write their
  // own text of it ("12.0" for 12, "1E+3" or "1000" for 1E+3).
  static void bindNumberAsText(PreparedStatement st, int index, Number value) throws SQLException {
    bindUntypedText(st, index, value == null ? null
        : onSqlite(st) ? sqliteNumberText(value)
        : onPostgresql(st) && !(value instanceof java.math.BigDecimal) ? serverNumberText(value)
        : numberText(value));
  }

  // A whole number (Byte, Short, Integer, Long) for a character column. On
  // PostgreSQL it goes as its digits, untyped, which the column compares as
  // text: the server compares no character column with an integer, so a
  // key read from the text '12' would meet no row. A null goes untyped too,
  // which a column of any type takes (interval, timetz), where a null
  // typed as an integer is taken by none but the character columns. SQLite
  // turns the number into the column's text itself.
  static void bindWholeAsText(PreparedStatement st, int index, Number value) throws SQLException {
    if (onPostgresql(st)) {
      bindUntypedText(st, index, value == null ? null : Long.toString(value.longValue()));
    } else if (value == null) {
      st.setNull(index, Types.BIGINT);
    } else {
      st.setLong(index, value.longValue());
    }
  }

  // The text a number has in a character column: a float's or a double's
  // shortest text without a fraction of zero ("12", "0.1", "-0", "1.0E20"),
  // a decimal number's own text ("0.10", "1E+3").
  private static String numberText(Number value) {
    if (value instanceof java.math.BigDecimal) {
      return value.toString();
    }
    String text = value instanceof Float ? Float.toString((Float) value) : Double.toString(value.doubleValue());
    return text.endsWith(".0") ? text.substring(0, text.length() - 2) : text;
  }

  // The number a float is written as, and read from: its shortest digits
  // where they are a fraction or no more than the 6 digits every decimal
  // keeps through a float (0.1f as 0.1, 1e20f as 1e20); any other whole
  // float as the whole number it is, as doubleDigits writes it (2^31 as
  // 2147483648, where its shortest digits, 2.1474836E9, are another
  // number; the largest float as the double it is).
  private static java.math.BigDecimal floatDigits(float value) {
    java.math.BigDecimal shortest = shortestDigits(value, true);
    if (value == Math.rint(value) && shortest.precision() > 6) {
      return doubleDigits(value);
    }
    return shortest.scale() < 0 ? shortest.setScale(0) : shortest;
  }

  // The number a double is written as, and read from: a whole double of the
  // 64-bit range as the whole number it is (-2^63 as -9223372036854775808,
  // which an integer column holds and its shortest digits,
  // -9.223372036854776E18, are not), any other as its shortest digits.
  // NaN and the infinities have none.
  private static java.math.BigDecimal doubleDigits(double value) {
    if (value == Math.rint(value) && Math.abs(value) <= 0x1p63) {
      return new java.math.BigDecimal(value);
    }
    return shortestDigits(value, false);
  }

  private static final java.math.BigDecimal TWO = java.math.BigDecimal.valueOf(2);

  // The fewest digits that read back as the float or double: Float.toString
  // and Double.toString write more for some (the smallest float as 1.4E-45
  // for 1E-45, 1e23 as 9.999999999999999E22), another number in a column
  // of decimal numbers.
  private static java.math.BigDecimal shortestDigits(double value, boolean single) {
    java.math.BigDecimal exact = new java.math.BigDecimal(value);
    // Another number of fewer digits than the exact value differs from it
    // by a multiple of the exact value's last place (its digits end in 5,
    // a fraction's always do). Where that place is more than half the
    // spacing of floats or doubles there, every such number reads as
    // another, so the exact value is the shortest: a fraction of few binary
    // places (12345.625) takes no search.
    if (exact.scale() > 0 && java.math.BigDecimal.ONE.scaleByPowerOfTen(-exact.scale()).compareTo(
        new java.math.BigDecimal(single ? Math.ulp((float) value) : Math.ulp(value)).divide(TWO)) > 0) {
      return exact;
    }
    for (int digits = 1;; digits++) {
      java.math.BigDecimal rounded = exact.round(new java.math.MathContext(digits, java.math.RoundingMode.HALF_EVEN));
      String text = rounded.toString();
      if (single ? Float.parseFloat(text) == (float) value : Double.parseDouble(text) == value) {
        return rounded;
      }
    }
  }

  // A number's text in a SQLite character column. SQLite writes a double it
  // is given for such a column as text of 15 digits, in its own exponent
  // form beyond them ("1.84467440737096e+19", "1.0e-05") and as "Inf" and
  // "-Inf" when infinite; a number that is such a double is written in that
  // form, which the column keeps, any other as numberText writes it.
  private static String sqliteNumberText(Number value) {
    double wide = value.doubleValue();
    boolean decimal = value instanceof java.math.BigDecimal;
    if (!decimal && Double.isInfinite(wide)) {
      return wide > 0 ? "Inf" : "-Inf";
    }
    String own = numberText(value);
    if (Double.isNaN(wide) || Double.isInfinite(wide) || wide == 0) {
      return own;
    }
    String text = sqliteExponentText(value instanceof Float ? floatDigits((Float) value).doubleValue() : wide);
    if (text == null) {
      return own;
    }
    boolean same = value instanceof Float ? Float.parseFloat(text) == (Float) value
        : decimal ? own.contains("E") && new java.math.BigDecimal(text).compareTo((java.math.BigDecimal) value) == 0
        : Double.parseDouble(text) == wide;
    return same ? text : own;
  }

  // The text PostgreSQL writes for a float or double as a double precision
  // value, which its character columns hold of such a number: the shortest
  // digits that read back as it, plain from 0.0001 up to below 10^15 and in
  // exponent form beyond ("1.8446744073709552e+19", "1e+20", "1e-05"), "-0"
  // for a zero with a sign, "Infinity", "-Infinity" and "NaN". A float
  // stands for the number it is written as (floatDigits: 1e20f as 1e+20,
  // 2^24 as 16777216, 0.1f as 0.1). Java's own text ("1.8446744073709552E19",
  // "1.0E20") is none the server writes, and would not compare equal to
  // the server's text of the same number in a key.
  private static String serverNumberText(Number value) {
    double number = value.doubleValue();
    if (Double.isNaN(number)) {
      return "NaN";
    }
    if (Double.isInfinite(number)) {
      return number > 0 ? "Infinity" : "-Infinity";
    }
    if (number == 0) {
      return 1 / number < 0 ? "-0" : "0";
    }
    java.math.BigDecimal digits = shortestDigits(
        value instanceof Float ? floatDigits((Float) value).doubleValue() : number, false).stripTrailingZeros();
    String unscaled = digits.unscaledValue().abs().toString();
    int exponent = unscaled.length() - 1 - digits.scale();
    if (exponent >= -4 && exponent < 15) {
      return digits.toPlainString();
    }
    return (number < 0 ? "-" : "") + unscaled.charAt(0) + (unscaled.length() > 1 ? "." + unscaled.substring(1) : "")
        + "e" + (exponent < 0 ? "-" : "+") + (Math.abs(exponent) < 10 ? "0" : "") + Math.abs(exponent);
  }

  // SQLite's text of a double in its exponent form, 15 significant digits
  // without trailing zeros ("1.0e+20", "1.23456789012346e+19"), or null
  // where SQLite writes the double without an exponent (from 1e-4 to 1e15).
  private static String sqliteExponentText(double value) {
    java.math.BigDecimal rounded = new java.math.BigDecimal(value)
        .round(new java.math.MathContext(15, java.math.RoundingMode.HALF_EVEN)).stripTrailingZeros();
    String digits = rounded.unscaledValue().abs().toString();
    int exponent = digits.length() - 1 - rounded.scale();
    if (exponent >= -4 && exponent < 15) {
      return null;
    }
    return (value < 0 ? "-" : "") + digits.charAt(0) + "." + (digits.length() > 1 ? digits.substring(1) : "0") + "e"
        + (exponent < 0 ? "-" : "+") + (Math.abs(exponent) < 10 ? "0" : "") + Math.abs(exponent);
  }

  // Whether a SQLite column of the declared type turns what it is given
  // into text, by SQLite's rules of affinity: a type naming CHAR, CLOB or
  // TEXT and not INT. A double given to such a column is stored as its
  // text: an infinite one as "Inf" or "-Inf".
  private static boolean textAffinity(String declared) {
    String name = declared == null ? "" : declared.toUpperCase(java.util.Locale.ROOT);
    return !name.contains("INT") && (name.contains("CHAR") || name.contains("CLOB") || name.contains("TEXT"));
  }

  // A number's text in a character column: only the text numberText writes
  // for the number it spells, so that the number goes back as the same text
  // ("12", not "12.0", "012", " 12" or "1e3"; a PostgreSQL CHAR column's
  // padding aside). NaN and the infinities are no numbers here, but in a
  // PostgreSQL character column, where a float or double is the text
  // serverNumberText writes ("1e+20", "Infinity", not "1.0E20" or
  // "100000000000000000000"), which the server writes of the number too.
  private static Number textNumber(ResultSet rs, int index, String type, String text, String kind)
      throws SQLException {
    boolean sqlite = sqliteRows(rs);
    int columnType = columnType(rs, index);
    if (!sqlite && columnType == Types.CHAR) {
      text = text.stripTrailing();
    }
    boolean server = !sqlite && !kind.equals("BigDecimal") && postgresqlRows(rs)
        && (columnType == Types.CHAR || columnType == Types.VARCHAR || columnType == Types.LONGVARCHAR);
    Number number;
    try {
      if (sqlite && !kind.equals("BigDecimal") && (text.equals("Inf") || text.equals("-Inf"))
          && textAffinity(columnTypeName(rs, index))) {
        // SQLite's text of an infinite double, which it writes again for one.
        double infinity = text.equals("Inf") ? Double.POSITIVE_INFINITY : Double.NEGATIVE_INFINITY;
        return kind.equals("Float") ? (Number) (float) infinity : (Number) infinity;
      }
      if (kind.equals("Float")) {
        number = Float.parseFloat(text);
      } else if (kind.equals("Double")) {
        number = Double.parseDouble(text);
      } else {
        number = new java.math.BigDecimal(text);
      }
    } catch (NumberFormatException e) {
      throw unreadable(rs, index, type, "22018", e);
    }
    if (server) {
      if (!serverNumberText(number).equals(text)) {
        throw unreadable(rs, index, type, "22018", null);
      }
      return number;
    }
    // A decimal beyond a double's range is still the number it spells on
    // PostgreSQL, whose numeric holds it.
    boolean floating = sqlite || !(number instanceof java.math.BigDecimal);
    if ((floating && (Double.isNaN(number.doubleValue()) || Double.isInfinite(number.doubleValue())))
        || !(sqlite ? sqliteNumberText(number) : numberText(number)).equals(text)) {
      throw unreadable(rs, index, type, "22018", null);
    }
    return number;
  }

  // A truth value for a column that is no BIT column, as the number 1 or 0,
  // the values readBoolean reads: SQLite stores a number; PostgreSQL gets
  // the number as untyped text, which a boolean column takes as well as a
  // numeric or a text one, where a typed boolean or integer would fail.
  static void bindBooleanAsNumber(PreparedStatement st, int index, Boolean value) throws SQLException {
    if (onSqlite(st)) {
      if (value == null) {
        st.setNull(index, Types.INTEGER);
      } else {
        st.setInt(index, value ? 1 : 0);
      }
    } else {
      bindUntypedText(st, index, value == null ? null : value ? "1" : "0");
    }
  }

  // A number of another Java type than Double or Float for a column of
  // floating-point numbers: PostgreSQL takes no smallint for a money
  // column, where it takes numeric for each, so there it goes as the
  // decimal number it is, a null as a numeric one. SQLite keeps it as the
  // number it is. A Double or a Float goes as its own binder sends it.
  static void bindNumber(PreparedStatement st, int index, Number value) throws SQLException {
    if (value instanceof Double) {
      bindDouble(st, index, (Double) value);
    } else if (value instanceof Float) {
      bindFloatAsDecimal(st, index, (Float) value);
    } else if (value == null) {
      st.setNull(index, Types.NUMERIC);
    } else if (value instanceof java.math.BigDecimal) {
      st.setBigDecimal(index, (java.math.BigDecimal) value);
    } else if (onSqlite(st)) {
      st.setLong(index, value.longValue());
    } else {
      st.setBigDecimal(index, java.math.BigDecimal.valueOf(value.longValue()));
    }
  }

  // A number for a BIT column, which is boolean on PostgreSQL: that takes
  // no number, so 1 and 0, the numbers a truth value reads as, go as true
  // and false, and any other number fails naming the column. SQLite keeps
  // the number itself.
  static void bindNumberAsBoolean(PreparedStatement st, int index, Number value, String column)
      throws SQLException {
    if (!onPostgresql(st)) {
      bindNumber(st, index, value);
    } else if (value == null) {
      st.setNull(index, Types.BOOLEAN);
    } else {
      java.math.BigDecimal number = null;
      try {
        number = exactNumber(value);
      } catch (NumberFormatException e) {
        // NaN and the infinities are no truth values.
      }
      if (number == null || (number.signum() != 0 && number.compareTo(java.math.BigDecimal.ONE) != 0)) {
        throw new SQLException("The value " + value + " of column " + column
            + " cannot be written as a truth value.", "22018");
      }
      st.setBoolean(index, number.signum() != 0);
    }
  }

  // The statements of the classes' inserts, updates and deletes, kept
  // prepared on the connection from one run to the next: preparing one
  // anew costs more than binding and running it (SQLite compiles the
  // statement each time). A statement is taken out while it runs and put
  // back after, so that a second use at the same time (another thread, or
  // a nested one) prepares one of its own instead of binding into it.
  private final java.util.Map<String, PreparedStatement> keptStatements = new java.util.HashMap<>();

  // The statement kept for the text, taken out of the keeping; null when
  // none is kept, or the one kept is no longer open on this connection.
  synchronized PreparedStatement takeStatement(String sql) throws SQLException {
    PreparedStatement st = keptStatements.remove(sql);
    if (st != null && (st.isClosed() || st.getConnection() != connection)) {
      closeQuietly(st);
      return null;
    }
    return st;
  }

  // Keeps a statement after its run, for the next run of the same text;
  // closes it where another is kept already or the connection is another
  // (closed, or connected anew) than the one it was prepared on. A kept
  // statement is cleared of its values and their types, as a new one has
  // none: the PostgreSQL driver keeps the type of a parameter's last value
  // for an untyped null bound next (a double's for a null sent untyped
  // to a money column, which takes no double).
  synchronized void keepStatement(String sql, PreparedStatement st) {
    try {
      if (connection != null && !st.isClosed() && st.getConnection() == connection
          && !keptStatements.containsKey(sql)) {
        st.clearParameters();
        st.clearWarnings();
        keptStatements.put(sql, st);
        return;
      }
    } catch (SQLException e) {
      // A statement whose state cannot be read is not kept.
    }
    closeQuietly(st);
  }

  private static void closeQuietly(Statement st) {
    try {
      st.close();
    } catch (SQLException e) {
      // Closing frees it; a statement that cannot close is dropped all the same.
    }
  }

  @Override
  public synchronized void close() throws SQLException {
    for (PreparedStatement st : keptStatements.values()) {
      closeQuietly(st);
    }
    keptStatements.clear();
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

  // What the readers ask of a result set at every value: the database its
  // rows come from and its columns' types. Each costs a driver call or
  // more (sqlite-jdbc asks SQLite for a column's declared type each time),
  // so they are asked once a result set, which keeps its columns while it
  // is read, and kept for the last one a thread reads.
  private static final class KivColumns {
    final java.lang.ref.WeakReference<ResultSet> of;
    final boolean sqlite;
    final boolean postgresql;
    final java.sql.ResultSetMetaData metaData;
    final String[] typeNames;
    final boolean[] typeNameAsked;
    final int[] types;

    KivColumns(ResultSet rs) throws SQLException {
      of = new java.lang.ref.WeakReference<>(rs);
      Statement st = rs.getStatement();
      String url = st == null ? "" : st.getConnection().getMetaData().getURL();
      sqlite = url.startsWith("jdbc:sqlite:");
      postgresql = url.startsWith("jdbc:postgresql:");
      metaData = rs.getMetaData();
      typeNames = new String[metaData.getColumnCount() + 1];
      typeNameAsked = new boolean[typeNames.length];
      types = new int[typeNames.length];
      java.util.Arrays.fill(types, Integer.MIN_VALUE);
    }
  }

  private static final ThreadLocal<KivColumns> LAST_RESULT = new ThreadLocal<>();

  private static KivColumns resultColumns(ResultSet rs) throws SQLException {
    KivColumns columns = LAST_RESULT.get();
    if (columns == null || columns.of.get() != rs) {
      columns = new KivColumns(rs);
      LAST_RESULT.set(columns);
    }
    return columns;
  }

  private static boolean sqliteRows(ResultSet rs) throws SQLException {
    return resultColumns(rs).sqlite;
  }

  private static boolean postgresqlRows(ResultSet rs) throws SQLException {
    return resultColumns(rs).postgresql;
  }

  private static String columnTypeName(ResultSet rs, int index) throws SQLException {
    KivColumns columns = resultColumns(rs);
    if (index >= columns.typeNames.length) {
      return columns.metaData.getColumnTypeName(index);
    }
    if (!columns.typeNameAsked[index]) {
      columns.typeNames[index] = columns.metaData.getColumnTypeName(index);
      columns.typeNameAsked[index] = true;
    }
    return columns.typeNames[index];
  }

  private static int columnType(ResultSet rs, int index) throws SQLException {
    KivColumns columns = resultColumns(rs);
    if (index >= columns.types.length) {
      return columns.metaData.getColumnType(index);
    }
    if (columns.types[index] == Integer.MIN_VALUE) {
      columns.types[index] = columns.metaData.getColumnType(index);
    }
    return columns.types[index];
  }

  static void bindDate(PreparedStatement st, int index, java.sql.Date value) throws SQLException {
    if (onSqlite(st)) {
      st.setString(index, value == null ? null : ownText(value));
    } else {
      st.setDate(index, value);
    }
  }

  // A time as "HH:mm:ss" and, when it has one, the fraction of a second
  // that java.sql.Time carries, its milliseconds, without trailing zeros.
  static void bindTime(PreparedStatement st, int index, Time value) throws SQLException {
    if (onSqlite(st)) {
      st.setString(index, value == null ? null : ownText(value));
    } else {
      st.setTime(index, value);
    }
  }

  // A date as ISO text, its whole year written: java.sql.Date's own text
  // has four digits of year, and writes 10000-01-01 as 0000-01-01; a year
  // past 9999 goes with its sign ("+10000-01-01"), as the readers take it.
  private static String ownText(java.sql.Date value) {
    return value.toLocalDate().toString();
  }

  private static String ownText(Time value) {
    String text = value.toString();
    long millis = Math.floorMod(value.getTime(), 1000L);
    if (millis != 0) {
      String fraction = String.format("%03d", millis);
      while (fraction.endsWith("0")) {
        fraction = fraction.substring(0, fraction.length() - 1);
      }
      text += "." + fraction;
    }
    return text;
  }

  // A time stamp without a fraction of a second as SQLite's own date
  // functions write it, "yyyy-MM-dd HH:mm:ss", so that a key stored so is
  // met; with one, the fraction in as many groups of three digits as it
  // needs (".250", ".123456"), so that a value read and written back keeps
  // its text.
  static void bindTimestamp(PreparedStatement st, int index, Timestamp value) throws SQLException {
    if (onSqlite(st)) {
      st.setString(index, value == null ? null : ownText(value));
    } else if (value != null && onPostgresql(st) && beforeStandardTime(value)) {
      bindUntypedText(st, index, ownText(value) + zonedWallTime(value.toLocalDateTime()).format(OFFSET));
    } else {
      st.setTimestamp(index, value);
    }
  }

  // An offset with its seconds where it has any (-04:56:02), as the
  // server reads one; +00:00 for none.
  private static final DateTimeFormatter OFFSET = DateTimeFormatter.ofPattern("xxxxx");

  // java.util's zones know no local mean time: before a zone's first
  // standard time (New York's before 1883-11-18 12:03:58) they keep its
  // first standard offset (-5:00), where java.time's rules and the server's
  // give the local mean time (-4:56:02). There a Timestamp's instant is
  // another one than the instant the program's zone gives its wall time
  // (1850-06-01 12:00 would be kept as 12:03:58-04:56:02). Such a value
  // goes as the text of its wall time with the offset java.time's rules
  // give it, untyped as the driver sends every other time stamp: a place
  // with a zone (a timestamptz column or parameter) keeps that instant, one
  // without (timestamp) the wall time, the offset ignored, and a call
  // still finds its routine by the parameter's own type, which a value
  // sent as timestamptz would not meet for a timestamp parameter. Whether
  // the offsets of the two differ at the value's instant, for a value of
  // the years 1 to 9999 of the common era: the driver's stand-ins of
  // infinity and its time stamps before the common era go as they always
  // went.
  private static boolean beforeStandardTime(Timestamp value) {
    java.util.GregorianCalendar calendar = new java.util.GregorianCalendar();
    calendar.setTime(value);
    if (calendar.get(java.util.Calendar.ERA) != java.util.GregorianCalendar.AD
        || calendar.get(java.util.Calendar.YEAR) > 9999) {
      return false;
    }
    int utilOffset = java.util.TimeZone.getDefault().getOffset(value.getTime());
    return java.time.ZoneId.systemDefault().getRules().getOffset(value.toInstant()).getTotalSeconds() * 1000L
        != utilOffset;
  }

  // The instant the program's zone gives a wall time, with its offset. Of
  // the two instants of a wall time the clocks pass twice, the later, as
  // the driver's own Timestamp takes it.
  private static java.time.OffsetDateTime zonedWallTime(LocalDateTime wallTime) {
    return wallTime.atZone(java.time.ZoneId.systemDefault()).withLaterOffsetAtOverlap().toOffsetDateTime();
  }

  // A time stamp for a column (kind "column") or a marker of a query, a
  // user method or a call (kind "parameter"). PostgreSQL keeps microseconds
  // and rounds a finer fraction (23:59:59.999999999 to the next day,
  // .1234565 to .123457), so the value would be stored, or compared, as
  // another: such a value fails naming the column or parameter. SQLite
  // keeps every digit of the text.
  static void bindTimestamp(PreparedStatement st, int index, Timestamp value, String kind, String name)
      throws SQLException {
    if (value != null && value.getNanos() % 1000 != 0 && onPostgresql(st)) {
      throw new SQLException("The value " + value + " of " + kind + " " + name + " cannot be "
          + (kind.equals("column") ? "written" : "sent")
          + ": the database keeps 6 digits of a second and would round the rest.", "22008");
    }
    bindTimestamp(st, index, value);
  }

  // A time stamp for a call's input parameter, by the same rule.
  static void bindTimestampArgument(PreparedStatement st, int index, Timestamp value, String parameter)
      throws SQLException {
    bindTimestamp(st, index, value, "parameter", parameter);
  }

  private static String ownText(Timestamp value) {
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

  // A date (2024-01-02) or, where `stamp`, a time stamp without a
  // fraction of a second (2024-01-02 03:04:05) of a year from 1 to 9999
  // in the very form ownText writes it, read digit by digit; null for
  // any other text, and for fields of no date or time (2024-02-30), which
  // the parser then reads or refuses.
  private static LocalDateTime plainDateTime(String text, boolean stamp) {
    if (text.length() != (stamp ? 19 : 10) || text.charAt(4) != '-' || text.charAt(7) != '-'
        || (stamp && (text.charAt(10) != ' ' || text.charAt(13) != ':' || text.charAt(16) != ':'))) {
      return null;
    }
    int year = digitsAt(text, 0, 4);
    int month = digitsAt(text, 5, 7);
    int day = digitsAt(text, 8, 10);
    int hour = stamp ? digitsAt(text, 11, 13) : 0;
    int minute = stamp ? digitsAt(text, 14, 16) : 0;
    int second = stamp ? digitsAt(text, 17, 19) : 0;
    if (year < 1 || month < 0 || day < 0 || hour < 0 || minute < 0 || second < 0) {
      return null;
    }
    try {
      return LocalDateTime.of(year, month, day, hour, minute, second);
    } catch (java.time.DateTimeException e) {
      return null;
    }
  }

  // The number the ASCII digits of text from `from` to `to` write; -1
  // where a character there is no such digit.
  private static int digitsAt(String text, int from, int to) {
    int number = 0;
    for (int at = from; at < to; ++at) {
      char c = text.charAt(at);
      if (c < '0' || c > '9') {
        return -1;
      }
      number = number * 10 + (c - '0');
    }
    return number;
  }

  // The text of a date or time column on SQLite, or of a character column
  // on another database (a CHAR column's padding aside), or null where the
  // value is not text: an SQL null, or a date or time column of another
  // database, which its driver reads. Any other value SQLite keeps there
  // (a number, bytes) fails naming the column: sqlite-jdbc would read a
  // number as milliseconds, or days, since 1970 and bytes as their text,
  // and the value would be written back as a date's text of another day.
  // So does a value of a PostgreSQL column of neither a character nor a
  // date or time type: a time of day with its zone (timetz), whose
  // driver's Time is the instant in the program's zone, an interval, which
  // it reads as a time of day, or any other.
  private static String columnText(ResultSet rs, int index, String type) throws SQLException {
    if (!sqliteRows(rs)) {
      int columnType = columnType(rs, index);
      if (columnType != Types.CHAR && columnType != Types.VARCHAR && columnType != Types.LONGVARCHAR
          && columnType != Types.NCHAR && columnType != Types.NVARCHAR && columnType != Types.LONGNVARCHAR) {
        if (postgresqlRows(rs) && !DATE_TIME_COLUMNS.contains(columnTypeName(rs, index))
            && rs.getString(index) != null) {
          throw unreadable(rs, index, type, "22007", null);
        }
        return null;
      }
      String text = rs.getString(index);
      return text == null || (columnType != Types.CHAR && columnType != Types.NCHAR) ? text : text.stripTrailing();
    }
    Object value = rs.getObject(index);
    if (value != null && !(value instanceof String)) {
      throw unreadable(rs, index, type, "22007", null);
    }
    return (String) value;
  }

  // The PostgreSQL column types whose values the driver reads as dates,
  // times and time stamps of the same value.
  private static final java.util.Set<String> DATE_TIME_COLUMNS =
      java.util.Set.of("date", "time", "timestamp", "timestamptz");

  // A date, time or time stamp for a character column, as the text the
  // readers above read back: the drivers' own text of it may carry a zone
  // ("2024-01-02 +00" on PostgreSQL), which the column would keep. The
  // text goes untyped (bindUntypedText), so that a null is taken by a
  // column that the catalog counts as character but is none (interval,
  // timetz), which no value of these types is read from.
  static void bindDateAsText(PreparedStatement st, int index, java.sql.Date value) throws SQLException {
    bindUntypedText(st, index, value == null ? null : ownText(value));
  }

  static void bindTimeAsText(PreparedStatement st, int index, Time value) throws SQLException {
    bindUntypedText(st, index, value == null ? null : ownText(value));
  }

  static void bindTimestampAsText(PreparedStatement st, int index, Timestamp value) throws SQLException {
    bindUntypedText(st, index, value == null ? null : ownText(value));
  }

  // A text that is no value of the type: the error names the column, as
  // every value does that its attribute's type cannot hold.
  private static SQLException unreadable(ResultSet rs, int index, String type, DateTimeParseException e)
      throws SQLException {
    return unreadable(rs, index, type, "22007", e);
  }

  private static SQLException unreadable(ResultSet rs, int index, String type, String state, Throwable cause)
      throws SQLException {
    return new SQLException("The value of column " + rs.getMetaData().getColumnName(index)
        + " cannot be read as " + type + ".", state, cause);
  }

  // SQLite compares dates and times as text, as every database compares a
  // character column: a value is read only from the text these classes
  // write for it, so that a key written back meets its own row. Another
  // text of the same value ("2024-1-1", "12:00:00.000", a "T" between date
  // and time) would meet the row of the written text, or none, and a value
  // written back would change its text; it fails naming the column.
  private static void requireOwnText(ResultSet rs, int index, String type, String text, String own)
      throws SQLException {
    if (!text.equals(own)) {
      throw unreadable(rs, index, type, "22007", null);
    }
  }

  // java.sql.Date and Timestamp count days in the Julian calendar before
  // 1582-10-15 and have no 1582-10-05 to 1582-10-14: a date they would
  // turn into another one (1582-10-10 into 1582-10-20, a date before the
  // common era) fails naming the column.
  private static java.sql.Date sqlDate(ResultSet rs, int index, String type, LocalDate day) throws SQLException {
    java.sql.Date value = java.sql.Date.valueOf(day);
    if (!value.toLocalDate().equals(day)) {
      throw unreadable(rs, index, type, "22008", null);
    }
    return value;
  }

  private static Timestamp sqlTimestamp(ResultSet rs, int index, String type, LocalDateTime stamp)
      throws SQLException {
    Timestamp value = Timestamp.valueOf(stamp);
    if (!value.toLocalDateTime().equals(stamp)) {
      throw unreadable(rs, index, type, "22008", null);
    }
    return value;
  }

  // A date. PostgreSQL's is read as the day it names; its driver's own
  // reading turns a day that java.sql.Date lacks into another. Infinity,
  // -infinity and the dates before the common era read as the driver
  // reads them, which it writes back as they were.
  static java.sql.Date readDate(ResultSet rs, int index) throws SQLException {
    String text = columnText(rs, index, "java.sql.Date");
    if (text == null) {
      if (!"date".equals(columnTypeName(rs, index))) {
        return read(rs, index, "java.sql.Date", () -> rs.getDate(index));
      }
      LocalDate day = read(rs, index, "java.sql.Date", () -> rs.getObject(index, LocalDate.class));
      if (day == null) {
        return null;
      }
      if (day.equals(LocalDate.MAX) || day.equals(LocalDate.MIN) || day.getYear() <= 0) {
        return read(rs, index, "java.sql.Date", () -> rs.getDate(index));
      }
      return sqlDate(rs, index, "java.sql.Date", day);
    }
    // A text in the form the classes write is its own text: no parser
    // needs to read it, nor the date to be written again to compare.
    LocalDateTime plain = plainDateTime(text, false);
    if (plain != null) {
      return sqlDate(rs, index, "java.sql.Date", plain.toLocalDate());
    }
    java.sql.Date value;
    try {
      value = sqlDate(rs, index, "java.sql.Date", LocalDate.parse(text));
    } catch (DateTimeParseException e) {
      throw unreadable(rs, index, "java.sql.Date", e);
    }
    requireOwnText(rs, index, "java.sql.Date", text, ownText(value));
    return value;
  }

  // A time of day, with the milliseconds of its fraction of a second.
  // A Time holds milliseconds: a time with a finer fraction, or 24:00:00
  // (which PostgreSQL keeps, and its driver's Time reads as midnight),
  // fails naming the column rather than reading as another time. A
  // PostgreSQL time column is read as a LocalTime, which holds every digit;
  // the driver gives 24:00:00 as the last nanosecond of the day, or fails.
  static Time readTime(ResultSet rs, int index) throws SQLException {
    String text = columnText(rs, index, "Time");
    LocalTime clock;
    if (text != null) {
      try {
        clock = LocalTime.parse(text);
      } catch (DateTimeParseException e) {
        throw unreadable(rs, index, "Time", e);
      }
    } else if ("time".equals(columnTypeName(rs, index))) {
      try {
        clock = read(rs, index, "Time", () -> rs.getObject(index, LocalTime.class));
      } catch (java.time.DateTimeException e) {
        throw unreadable(rs, index, "Time", "22008", e);
      }
      if (clock == null) {
        return null;
      }
    } else {
      return read(rs, index, "Time", () -> rs.getTime(index));
    }
    if (clock.getNano() % 1000000 != 0) {
      throw unreadable(rs, index, "Time", "22008", null);
    }
    Time value = Time.valueOf(clock);
    value.setTime(value.getTime() + clock.getNano() / 1000000);
    if (text != null) {
      requireOwnText(rs, index, "Time", text, ownText(value));
    }
    return value;
  }

  // A time output of a call. The PostgreSQL driver hands it over as a
  // Time, 24:00:00 as midnight of the next day: that one fails naming the
  // output rather than reading as 00:00:00. A fraction finer than
  // milliseconds the driver has cut before the value arrives. An output
  // of another type, which the driver gives no Time of, fails naming the
  // output too.
  static Time readTime(java.sql.CallableStatement st, int index, String name) throws SQLException {
    Time value;
    try {
      value = st.getTime(index);
    } catch (SQLException | RuntimeException e) {
      throw unreadableOutput(name, "Time", e);
    }
    if (value != null && value.getTime()
        != Time.valueOf(value.toLocalTime()).getTime() + Math.floorMod(value.getTime(), 1000L)) {
      throw new SQLException("The value of output parameter " + name + " cannot be read as Time.", "22008");
    }
    return value;
  }

  // An output parameter of a call read as the attribute's type: the
  // driver's value of the output's own type (the type it was registered
  // as), taken only where the attribute's type holds it exactly, as a
  // column's value is; any other value fails naming the output. Read with
  // the getter of the attribute's type, the driver would refuse a type
  // other than the registered one without naming the output, and hands a
  // stand-in over for a date of infinity. Dates before the Gregorian
  // calendar began (1582-10-15), which the driver's dates move, and those
  // of the common era's other side fail too.
  static Object readOutput(java.sql.CallableStatement st, int index, String name, String type) throws SQLException {
    Object value;
    try {
      value = st.getObject(index);
    } catch (SQLException | RuntimeException e) {
      throw unreadableOutput(name, type, e);
    }
    if (value == null) {
      return null;
    }
    Object held;
    try {
      held = outputAs(value, type);
    } catch (ArithmeticException | NumberFormatException e) {
      throw unreadableOutput(name, type, e);
    }
    if (held == null) {
      throw unreadableOutput(name, type, null);
    }
    return held;
  }

  // The row of a call run as its routine's query, and the column of each
  // output in it: outputs are found by the routine's names of them, "" for
  // a function's return value, which is its result's one column, and for
  // a name the catalog gave an unnamed parameter (param<n>) the server's
  // name of that output's column (column<k>, by its place among the
  // outputs). A routine made anew since the classes were generated may
  // give its outputs in another order, which the names read right; one
  // that gives an output the classes do not read, lacks one they read, or
  // gives no row or more than one fails naming the routine and the
  // output, which the generated call hands to outputsUnread: the routine
  // ran once and is not run again; no output was read, so the outputs
  // keep the values they had.
  static int[] outputRow(ResultSet rs, String routine, String... names) throws SQLException {
    int[] found = columnsByName(rs, routine, "output", names);
    if (!rs.next()) {
      throw new SQLException("The routine " + routine + " gave no row, so its outputs have no values.", "02000");
    }
    if (!rs.isLast()) {
      throw new SQLException("The routine " + routine + " gave more than one row, where its outputs take one.",
          "21000");
    }
    return found;
  }

  // The column of each result column of a call that returns rows (a SETOF
  // or TABLE function), found by its name as outputRow finds outputs: a
  // routine made anew with its columns in another order reads right, one
  // that gives a column the classes do not read or lacks one they read
  // fails naming the routine and the column before any row is read. Each
  // value is then read by readOutput, which checks it against the type the
  // server reports for its column.
  static int[] resultColumns(ResultSet rs, String routine, String... names) throws SQLException {
    return columnsByName(rs, routine, "column", names);
  }

  private static int[] columnsByName(ResultSet rs, String routine, String what, String... names)
      throws SQLException {
    java.sql.ResultSetMetaData columns = rs.getMetaData();
    int count = columns.getColumnCount();
    int[] found = new int[names.length];
    boolean[] taken = new boolean[count + 1];
    for (int k = 0; k < names.length; ++k) {
      String name = names[k];
      if (name.isEmpty()) {
        found[k] = count == 1 ? 1 : 0;
      } else {
        for (int column = 1; column <= count && found[k] == 0; ++column) {
          if (name.equals(columns.getColumnLabel(column))) {
            found[k] = column;
          }
        }
        if (found[k] == 0 && UNNAMED.matcher(name).matches()) {
          for (int column = 1; column <= count && found[k] == 0; ++column) {
            if (("column" + (k + 1)).equals(columns.getColumnLabel(column))) {
              found[k] = column;
            }
          }
        }
      }
      if (found[k] == 0 || taken[found[k]]) {
        throw routineChanged(routine, name.isEmpty() ? count + " columns, where its return value is one"
            : "no " + what + " " + name);
      }
      taken[found[k]] = true;
    }
    for (int column = 1; column <= count; ++column) {
      if (!taken[column]) {
        throw routineChanged(routine, (what.equals("output") ? "an " : "a ") + what + " " + columns.getColumnLabel(column) + " that these classes"
            + " do not read");
      }
    }
    return found;
  }

  // The names the catalog gives a routine's unnamed parameters.
  private static final java.util.regex.Pattern UNNAMED = java.util.regex.Pattern.compile("param[0-9]+");

  private static SQLException routineChanged(String routine, String what) {
    return new SQLException("The routine " + routine + " gives " + what + ": it was made anew since these classes"
        + " were generated.", "42703");
  }

  // The refusal of a call whose routine ran but whose outputs or rows
  // failed to read (unread): it says that the routine ran, once, as the
  // call never runs it again. The routine may have been made anew since
  // the connection checked its signature (requireRoutine), and would run
  // again at every later call before its outputs failed: the connection
  // forgets that check, so that the next call checks the routine first and
  // is refused before it runs. signature, names and types are those the
  // call gives requireRoutine (empty where it gives none).
  static SQLException outputsUnread(Connection connection, String routine, String signature, String names,
      String types, SQLException unread) {
    java.util.Set<String> found = ROUTINES_FOUND.get(connection);
    if (found != null) {
      found.remove(signature + "\u0000" + names + "\u0000" + types);
    }
    String said = unread.getMessage() == null ? "" : unread.getMessage();
    String ran = said.startsWith("The routine " + routine + " ") ? "It" : "The routine " + routine;
    return new SQLException(said + " " + ran + " ran once and was not run again; its outputs were left as they"
        + " were.", unread.getSQLState(), unread.getErrorCode(), unread);
  }

  // An output of a call run as its routine's query (every call with
  // outputs on PostgreSQL, whose driver reads an output of the call escape
  // as its own object: money as a double from its monetary text, a timetz
  // without its offset, infinity as a stand-in date), read from its column
  // as the attribute's type by the column readers, which take the value
  // only where the type holds it exactly; a refusal names the output.
  static Object readOutput(ResultSet rs, int index, String name, String type) throws SQLException {
    boolean stamp = rs.getMetaData().getColumnType(index) == Types.TIMESTAMP;
    try {
      switch (type) {
        case "Boolean": return readBoolean(rs, index, type);
        case "Byte": return readByte(rs, index, type);
        case "Short": return readShort(rs, index, type);
        case "Integer": return readInt(rs, index, type);
        case "Long": return readLong(rs, index, type);
        case "Float": return readFloat(rs, index, type);
        case "Double": return readDouble(rs, index, type);
        case "BigDecimal": return readBigDecimal(rs, index);
        case "String": return readString(rs, index);
        case "java.sql.Date": return stamp ? readDateOfTimestamp(rs, index) : readDate(rs, index);
        case "Time": return stamp ? readTimeOfTimestamp(rs, index) : readTime(rs, index);
        case "Timestamp": return readTimestamp(rs, index);
        default: return rs.getObject(index);
      }
    } catch (SQLException e) {
      throw unreadableOutput(name, type, e);
    }
  }

  private static SQLException unreadableOutput(String name, String type, Throwable cause) {
    return new SQLException("The value of output parameter " + name + " cannot be read as " + type + ".", "22018",
        cause);
  }

  // The first day of the Gregorian calendar, and the driver's smaller
  // stand-in for infinity, in milliseconds from the epoch.
  private static final long GREGORIAN_START = -12219292800000L;
  private static final long INFINITY_STAND_IN = 185543533774800000L;

  // The value as the type, or null where the type cannot hold it exactly.
  private static Object outputAs(Object value, String type) {
    if (value instanceof Time) {
      // A time of day as text only with no fraction the driver cut, and
      // never 24:00:00, which comes as midnight of the next day.
      long millis = ((Time) value).getTime();
      Time held = Time.valueOf(((Time) value).toLocalTime());
      return type.equals("String") && millis % 1000 == 0 && held.getTime() == millis ? value.toString() : null;
    }
    if (value instanceof java.util.Date) {
      long millis = ((java.util.Date) value).getTime();
      // The driver's dates of the ten days the calendars differ by, and of
      // every day before them, are moved by them (1582-10-10 comes as
      // 1582-10-20); a day after the end of the stand-in's range is none.
      if (millis < GREGORIAN_START + 11 * 86400000L || Math.abs(millis) >= INFINITY_STAND_IN) {
        return null;
      }
      Timestamp stamp = value instanceof Timestamp ? (Timestamp) value : new Timestamp(millis);
      switch (type) {
        case "Timestamp":
          return stamp;
        case "java.sql.Date": {
          LocalDateTime local = stamp.toLocalDateTime();
          return local.toLocalTime().equals(java.time.LocalTime.MIDNIGHT) ? java.sql.Date.valueOf(local.toLocalDate())
              : null;
        }
        case "String": {
          // A year past 9999 has no text of four digits; a local time the
          // clocks pass twice stands for two instants.
          LocalDateTime local = stamp.toLocalDateTime();
          if (local.getYear() > 9999
              || java.time.ZoneId.systemDefault().getRules().getValidOffsets(local).size() != 1) {
            return null;
          }
          return value.toString();
        }
        default:
          return null;
      }
    }
    if (value instanceof Boolean) {
      // A truth value is also the number 1 or 0, which a number parameter
      // sends back as the same truth value.
      int truth = (Boolean) value ? 1 : 0;
      switch (type) {
        case "Boolean":
          return value;
        case "String":
          return value.toString();
        case "Byte":
          return (byte) truth;
        case "Short":
          return (short) truth;
        case "Integer":
          return truth;
        case "Long":
          return (long) truth;
        case "Float":
          return (float) truth;
        case "Double":
          return (double) truth;
        case "BigDecimal":
          return java.math.BigDecimal.valueOf(truth);
        default:
          return null;
      }
    }
    if (value instanceof String) {
      return type.equals("String") ? value : null;
    }
    if (!(value instanceof Number)) {
      return type.equals("String") ? driverObjectText(value) : null;
    }
    boolean floating = value instanceof Double || value instanceof Float;
    double wide = ((Number) value).doubleValue();
    if (floating && (Double.isNaN(wide) || Double.isInfinite(wide))) {
      // Not a number and the infinities have no decimal: a float or double
      // holds them, and a String their text as the database writes it.
      if (type.equals("Double")) {
        return wide;
      }
      if (type.equals("String")) {
        return Double.isNaN(wide) ? "NaN" : wide > 0 ? "Infinity" : "-Infinity";
      }
      return type.equals("Float") ? (Object) (float) wide : null;
    }
    boolean negativeZero = floating && wide == 0 && 1 / wide < 0;
    // A floating-point value stands for its shortest decimal text, as a
    // column's value does.
    java.math.BigDecimal exact = value instanceof Float ? new java.math.BigDecimal(value.toString())
        : value instanceof Double ? new java.math.BigDecimal(value.toString())
        : value instanceof java.math.BigDecimal ? (java.math.BigDecimal) value
        : java.math.BigDecimal.valueOf(((Number) value).longValue());
    switch (type) {
      case "Byte":
        return negativeZero ? null : (Object) exact.byteValueExact();
      case "Short":
        return negativeZero ? null : (Object) exact.shortValueExact();
      case "Integer":
        return negativeZero ? null : (Object) exact.intValueExact();
      case "Long":
        return negativeZero ? null : (Object) exact.longValueExact();
      case "Boolean":
        return exact.signum() == 0 && !negativeZero ? (Object) false
            : exact.compareTo(java.math.BigDecimal.ONE) == 0 ? (Object) true : null;
      case "BigDecimal":
        return negativeZero ? null : exact;
      case "Float": {
        float narrow = negativeZero ? -0.0f : exact.floatValue();
        return !Float.isInfinite(narrow) && new java.math.BigDecimal(Float.toString(narrow)).compareTo(exact) == 0
            ? (Object) narrow : null;
      }
      case "Double": {
        double number = negativeZero ? -0.0 : exact.doubleValue();
        return !Double.isInfinite(number) && new java.math.BigDecimal(Double.toString(number)).compareTo(exact) == 0
            ? (Object) number : null;
      }
      case "String":
        return floating ? floatingText(exact, negativeZero, value instanceof Float) : exact.toPlainString();
      default:
        return null;
    }
  }

  // The text of a value the driver hands over as an object of its own (an
  // interval, a time with time zone), which the database reads back as the
  // same value; null for any other object.
  private static String driverObjectText(Object value) {
    for (Class<?> c = value.getClass(); c != null; c = c.getSuperclass()) {
      if (c.getName().equals("org.postgresql.util.PGobject")) {
        try {
          return (String) c.getMethod("getValue").invoke(value);
        } catch (ReflectiveOperationException e) {
          return null;
        }
      }
    }
    return null;
  }

  // A floating-point number's text as the database writes it: its shortest
  // digits, in exponent form ("1e-05", "1.7976931348623157e+308") below
  // 1e-4 and from the precision of the type on (15 digits, 6 for a real).
  private static String floatingText(java.math.BigDecimal exact, boolean negativeZero, boolean single) {
    if (exact.signum() == 0) {
      return negativeZero ? "-0" : "0";
    }
    java.math.BigDecimal stripped = exact.stripTrailingZeros();
    String digits = stripped.unscaledValue().abs().toString();
    int power = digits.length() - 1 - stripped.scale();
    String sign = exact.signum() < 0 ? "-" : "";
    if (power < -4 || power >= (single ? 6 : 15)) {
      String mantissa = digits.length() > 1 ? digits.charAt(0) + "." + digits.substring(1) : digits;
      return sign + mantissa + "e" + (power < 0 ? "-" : "+") + (Math.abs(power) < 10 ? "0" : "") + Math.abs(power);
    }
    return sign + stripped.abs().toPlainString();
  }

  // A date with a time of day; on SQLite, a DATE column's date alone (the
  // form bindTimestampOfDate writes for midnight) as midnight.
  static Timestamp readTimestamp(ResultSet rs, int index) throws SQLException {
    return timestampOf(rs, index, "Timestamp");
  }

  // The time stamp of a column read as the type, which a failure names.
  private static Timestamp timestampOf(ResultSet rs, int index, String type) throws SQLException {
    String text = columnText(rs, index, type);
    if (text == null && "date".equals(columnTypeName(rs, index))) {
      // A PostgreSQL date, read as the day it names, as readDate reads it:
      // the driver's own time stamp of a day that Timestamp lacks is
      // another day (1582-10-10 comes as 1582-10-20).
      LocalDate day = read(rs, index, type, () -> rs.getObject(index, LocalDate.class));
      if (day == null) {
        return null;
      }
      if (day.equals(LocalDate.MAX) || day.equals(LocalDate.MIN) || day.getYear() <= 0) {
        return read(rs, index, type, () -> rs.getTimestamp(index));
      }
      return sqlTimestamp(rs, index, type, day.atStartOfDay());
    }
    if (text == null) {
      String typeName = columnTypeName(rs, index);
      if ("timestamp".equals(typeName) && postgresqlRows(rs)) {
        return localTimestamp(rs, index, type);
      }
      Timestamp stamp = read(rs, index, type, () -> rs.getTimestamp(index));
      if (stamp != null && "timestamptz".equals(typeName) && postgresqlRows(rs)) {
        stamp = wallTimeBeforeStandardTime(rs, index, type, stamp);
        requireOwnDay(rs, index, type);
        if (!"Timestamp".equals(type)) {
          requireOwnInstant(rs, index, type, stamp);
        }
      }
      return stamp;
    }
    boolean dateColumn = "DATE".equalsIgnoreCase(columnTypeName(rs, index));
    // As readDate: a text in the form the classes write is its own text.
    LocalDateTime plain = dateColumn ? null : plainDateTime(text, true);
    if (plain != null) {
      return sqlTimestamp(rs, index, type, plain);
    }
    Timestamp value;
    try {
      // The date ends at the space, however many digits its year has.
      int space = text.indexOf(' ');
      value = sqlTimestamp(rs, index, type, space >= 0
          ? LocalDateTime.parse(text.substring(0, space) + "T" + text.substring(space + 1))
          : LocalDate.parse(text).atStartOfDay());
    } catch (DateTimeParseException e) {
      throw unreadable(rs, index, type, "22007", e);
    }
    String own = ownText(value);
    if (dateColumn && own.endsWith(" 00:00:00")) {
      own = own.substring(0, own.length() - 9);
    }
    requireOwnText(rs, index, type, text, own);
    return value;
  }

  // A PostgreSQL time stamp without a zone, read as the date and time it
  // names. The driver's own Timestamp of a local time the program's zone
  // skips (02:30 on the day the clocks go forward) is an hour later, and of
  // a day the Julian calendar lacks (1582-10-10) ten days later: written
  // back, it is a key of another row. Such a value fails naming the column
  // (sqlTimestamp). Infinity, -infinity and the time stamps before the
  // common era read as the driver reads them, which it writes back as they
  // were.
  private static Timestamp localTimestamp(ResultSet rs, int index, String type) throws SQLException {
    LocalDateTime stamp = read(rs, index, type, () -> rs.getObject(index, LocalDateTime.class));
    if (stamp == null) {
      return null;
    }
    if (stamp.equals(LocalDateTime.MAX) || stamp.equals(LocalDateTime.MIN) || stamp.getYear() <= 0) {
      return read(rs, index, type, () -> rs.getTimestamp(index));
    }
    return sqlTimestamp(rs, index, type, stamp);
  }

  // The driver builds the Timestamp of a zoned time stamp from the server's
  // text of it in the program's zone, with the calendar of java.util.Date,
  // which has no 1582-10-05 to 1582-10-14: a day of those comes ten days
  // later, and would be written back so. It fails naming the column.
  private static void requireOwnDay(ResultSet rs, int index, String type) throws SQLException {
    String text = rs.getString(index);
    if (text != null && JULIAN_GAP.matcher(text).matches()) {
      throw unreadable(rs, index, type, "22008", null);
    }
  }

  // A zoned time stamp before the program's zone's standard time is read
  // as the wall time the program's zone gives its instant (local mean
  // time), which bindTimestamp writes back as that instant; the driver's
  // own Timestamp is the wall time of java.util's offset (1850-06-01
  // 12:00-04:56:02 as 11:56:02). Where the clocks passed that wall time
  // twice, an instant that is the earlier one fails naming the column, as
  // it would be written back as the other. Infinity, -infinity and the
  // time stamps before the common era read as the driver reads them. The
  // server's text decides which of them a value is: the driver's own
  // Timestamp of the first instants of the year 1 lies in the year before
  // (0001-01-01 00:00-04:56:02 as 23:56:02 of the last day of 1 BC), so
  // its era tells nothing.
  private static Timestamp wallTimeBeforeStandardTime(ResultSet rs, int index, String type, Timestamp stamp)
      throws SQLException {
    String text = rs.getString(index);
    if (text == null || text.endsWith("infinity") || text.endsWith(" BC")) {
      return stamp;
    }
    java.time.OffsetDateTime instant = read(rs, index, type, () -> rs.getObject(index, java.time.OffsetDateTime.class));
    LocalDateTime wallTime = instant.atZoneSameInstant(java.time.ZoneId.systemDefault()).toLocalDateTime();
    if (wallTime.equals(stamp.toLocalDateTime())) {
      return stamp;
    }
    if (!zonedWallTime(wallTime).toInstant().equals(instant.toInstant())) {
      throw unreadable(rs, index, type, "22008", null);
    }
    return sqlTimestamp(rs, index, type, wallTime);
  }

  // The server's text of a time stamp on a day the Julian calendar lacks,
  // in the common era.
  private static final java.util.regex.Pattern JULIAN_GAP =
      java.util.regex.Pattern.compile("1582-10-(0[5-9]|1[0-4]) [^B]*");

  // A Timestamp read from a zoned column holds its instant, and goes back
  // as that instant with its own offset (bindTimestamp), so it holds both
  // instants of the hour the clocks go back. A date or a time read from
  // one goes back rebuilt from its day or time of day in the program's
  // zone, which stands for the later of two instants that share it: an
  // instant that is the earlier one fails naming the column, as the date
  // or time would be written back as the other.
  private static void requireOwnInstant(ResultSet rs, int index, String type, Timestamp stamp)
      throws SQLException {
    LocalDateTime local = stamp.toLocalDateTime();
    java.time.ZoneId zone = java.time.ZoneId.systemDefault();
    if (zone.getRules().getValidOffsets(local).size() > 1
        && !local.atZone(zone).withLaterOffsetAtOverlap().toInstant().equals(stamp.toInstant())) {
      throw unreadable(rs, index, type, "22008", null);
    }
  }

  // PostgreSQL's text of a time stamp at midnight before the common era.
  private static final java.util.regex.Pattern MIDNIGHT_BC =
      java.util.regex.Pattern.compile("[0-9]{4,}-[0-9]{2}-[0-9]{2} 00:00:00 BC");

  // The date of a time stamp that carries no time of day: a date read from
  // a TIMESTAMP column would drop it, and write the row back without it.
  // PostgreSQL's infinity and -infinity, and a midnight before the common
  // era of a time stamp without a zone, read as the driver reads them,
  // which it writes back as they were; a day of a zoned time stamp before
  // the common era fails: its date would be written back as the day of
  // that number in the common era.
  // On SQLite a date goes to a TIMESTAMP column as the date alone
  // (bindDate), as the C++ classes write it, and only that text reads: a
  // java.sql.Date cannot tell "2024-02-29" from "2024-02-29 00:00:00", and
  // would write the one back as the other.
  static java.sql.Date readDateOfTimestamp(ResultSet rs, int index) throws SQLException {
    if (sqliteRows(rs)) {
      return readDate(rs, index);
    }
    String typeName = columnTypeName(rs, index);
    if (("timestamp".equals(typeName) || "timestamptz".equals(typeName)) && postgresqlRows(rs)) {
      String text = rs.getString(index);
      if (text != null && (text.equals("infinity") || text.equals("-infinity")
          || ("timestamp".equals(typeName) && MIDNIGHT_BC.matcher(text).matches()))) {
        return read(rs, index, "java.sql.Date", () -> rs.getDate(index));
      }
    }
    Timestamp stamp = timestampOf(rs, index, "java.sql.Date");
    if (stamp == null) {
      return null;
    }
    String text = rs.getString(index);
    if (!stamp.toLocalDateTime().toLocalTime().equals(LocalTime.MIDNIGHT) || text.endsWith(" BC")) {
      throw unreadable(rs, index, "java.sql.Date", "22008", null);
    }
    return java.sql.Date.valueOf(stamp.toLocalDateTime().toLocalDate());
  }

  // The time of a time stamp on the day that a Time carries, 1970-01-01: a
  // time read from a TIMESTAMP column of another day would drop its date,
  // and write the row back without it.
  static Time readTimeOfTimestamp(ResultSet rs, int index) throws SQLException {
    Timestamp stamp = timestampOf(rs, index, "Time");
    if (stamp == null) {
      return null;
    }
    LocalDateTime local = stamp.toLocalDateTime();
    if (!local.toLocalDate().equals(LocalDate.of(1970, 1, 1)) || local.getNano() % 1000000 != 0) {
      throw unreadable(rs, index, "Time", "22008", null);
    }
    Time value = Time.valueOf(local.toLocalTime());
    value.setTime(value.getTime() + local.getNano() / 1000000);
    return value;
  }

  // A time stamp for a DATE column on SQLite in the column's own form,
  // "yyyy-MM-dd", when it is a date alone, as one read from such a column
  // is; one with a time of day keeps it.
  static void bindTimestampOfDate(PreparedStatement st, int index, Timestamp value) throws SQLException {
    if (onSqlite(st) && value != null && value.toLocalDateTime().toLocalTime().equals(LocalTime.MIDNIGHT)) {
      st.setString(index, value.toLocalDateTime().toLocalDate().toString());
    } else {
      bindTimestamp(st, index, value);
    }
  }

  // A time for a TIMESTAMP column: the time stamp of that time on
  // 1970-01-01, the day a Time carries, which readTimeOfTimestamp reads
  // back; a time alone is no time stamp on either database.
  static void bindTimeOfTimestamp(PreparedStatement st, int index, Time value) throws SQLException {
    bindTimestamp(st, index, value == null ? null
        : Timestamp.valueOf(LocalDateTime.of(LocalDate.of(1970, 1, 1), value.toLocalTime())
            .plusNanos(Math.floorMod(value.getTime(), 1000L) * 1000000L)));
  }

  // Columns read whole. Each reader below takes the value as the database
  // holds it and gives it to its Java type only when the type holds it
  // whole and an updateAll writes it back unchanged; any other value fails
  // naming the column (and the attribute's type, where a reader serves a
  // primitive type too), where the drivers would cut a fraction, wrap a
  // number around (2147483648 to -2147483648 through a 32-bit getter), read
  // text as 0 or false, or answer with a message that names no column.

  private interface ColumnRead<T> {
    T get() throws SQLException;
  }

  // The driver's reading of a column, its refusal named by the column.
  private static <T> T read(ResultSet rs, int index, String type, ColumnRead<T> reading) throws SQLException {
    try {
      return reading.get();
    } catch (SQLException e) {
      throw unreadable(rs, index, type, "22018", e);
    }
  }

  // The value as the database holds it: on SQLite by the kind of value the
  // row holds (whole number, double, text or bytes), on PostgreSQL by the
  // column's type; a money value as the amount it is (moneyAmount). A value
  // the driver gives as an object of its own (json, jsonb) is its text,
  // which holds a number as any text does.
  private static Object columnValue(ResultSet rs, int index, String type) throws SQLException {
    if (!"money".equals(columnTypeName(rs, index))) {
      Object value = read(rs, index, type, () -> rs.getObject(index));
      boolean plain = value == null || value instanceof Number || value instanceof String
          || value instanceof Boolean || value instanceof java.util.Date || value instanceof byte[];
      return plain ? value : read(rs, index, type, () -> rs.getString(index));
    }
    String text = rs.getString(index);
    if (text == null) {
      return null;
    }
    try {
      return moneyAmount(rs.getStatement().getConnection(), text);
    } catch (SQLException e) {
      throw unreadable(rs, index, type, "22018", e);
    }
  }

  // The text of a money value in the form of the C locale: a minus sign
  // for a negative value, a dollar sign, digits grouped by commas, a point
  // and two digits (-1,234.56 dollars).
  private static final java.util.regex.Pattern MONEY_TEXT =
      java.util.regex.Pattern.compile("(-?)\\x24([0-9]{1,3}(?:,[0-9]{3})*|[0-9]+)\\.([0-9]{2})");

  // The amount of PostgreSQL's text of a money value, as a decimal number.
  // The server writes money in the form of the session's lc_monetary. The
  // datastore's session keeps to the C form, read here; a text of another
  // form (one a session set to another locale wrote: 1.234,56 and the euro
  // sign, a trailing minus, a point between groups) may spell another
  // number in the same characters, so the server reads it back as the
  // number it wrote it for, under the same setting. Also for a call's
  // money output, which the driver reads in the C form only.
  static java.math.BigDecimal moneyAmount(Connection open, String text) throws SQLException {
    java.util.regex.Matcher money = MONEY_TEXT.matcher(text);
    if (money.matches()) {
      java.math.BigDecimal number = new java.math.BigDecimal(money.group(2).replace(",", "") + "." + money.group(3));
      return money.group(1).isEmpty() ? number : number.negate();
    }
    try (PreparedStatement st = open.prepareStatement("SELECT CAST(CAST(? AS money) AS numeric)")) {
      st.setString(1, text);
      try (ResultSet amount = st.executeQuery()) {
        amount.next();
        return amount.getBigDecimal(1);
      }
    }
  }

  // The exact number of a value: a double as the shortest decimal that is
  // that double, text as the number it spells, blanks around it allowed (a
  // CHAR column's padding), a truth value (PostgreSQL's boolean) as 1 or 0,
  // which bindNumberAsBoolean writes back as that truth value. Anything
  // else (NaN, bytes) is no number: NumberFormatException; so is a negative
  // zero, which no decimal number holds: read as 0, it would go back as 0.
  private static java.math.BigDecimal exactNumber(Object value) {
    if (value instanceof java.math.BigDecimal) {
      return (java.math.BigDecimal) value;
    }
    if (value instanceof Long || value instanceof Integer || value instanceof Short || value instanceof Byte) {
      return java.math.BigDecimal.valueOf(((Number) value).longValue());
    }
    if (value instanceof java.math.BigInteger) {
      return new java.math.BigDecimal((java.math.BigInteger) value);
    }
    if (value instanceof Double || value instanceof Float) {
      if (isNegativeZero(((Number) value).doubleValue())) {
        throw new NumberFormatException("a negative zero");
      }
      return new java.math.BigDecimal(value.toString());
    }
    if (value instanceof String) {
      return new java.math.BigDecimal(((String) value).strip());
    }
    if (value instanceof Boolean) {
      return (Boolean) value ? java.math.BigDecimal.ONE : java.math.BigDecimal.ZERO;
    }
    throw new NumberFormatException("not a number");
  }

  // A whole number within [min, max]. Text must be a whole number as Java
  // writes one ("42", not "042", "+42" or " 42"; a CHAR column's padding
  // aside), so that the value goes back as the same text.
  private static Long readWhole(ResultSet rs, int index, long min, long max, String type) throws SQLException {
    Object value = columnValue(rs, index, type);
    if (value == null) {
      return null;
    }
    long whole;
    try {
      if (value instanceof String) {
        String text = (String) value;
        if (!sqliteRows(rs) && columnType(rs, index) == Types.CHAR) {
          text = text.stripTrailing();
        }
        whole = Long.parseLong(text);
        if (!Long.toString(whole).equals(text)) {
          throw new NumberFormatException("not as Java writes it: " + text);
        }
      } else if (value instanceof Long || value instanceof Integer || value instanceof Short
          || value instanceof Byte) {
        // A whole number of the driver's is its own digits.
        whole = ((Number) value).longValue();
      } else {
        java.math.BigDecimal number = exactNumber(value);
        whole = number.longValueExact();
        // Zeros after the point that a numeric column keeps ('5.00') go
        // back as the whole number alone.
        if (!writtenAs(rs, index, number, java.math.BigDecimal.valueOf(whole))) {
          throw new NumberFormatException("digits after the point: " + number.toPlainString());
        }
      }
    } catch (NumberFormatException | ArithmeticException e) {
      throw unreadable(rs, index, type, "22003", e);
    }
    if (whole < min || whole > max) {
      // SQLite keeps 64 bits in every integer column, which the mapping
      // gives a type of 32: the error says which type holds the value.
      throw new SQLException("The value of column " + rs.getMetaData().getColumnName(index) + " cannot be read as "
          + type + ": " + whole + " lies beyond what " + type + " holds. Choose the attribute type Long (or BigDecimal"
          + " or String) instead, which holds it.", "22003");
    }
    return whole;
  }

  // A value of a primitive data identifier, which has no null: read as 0
  // (false), it would meet another row, the one whose identifier that is.
  static <T> T present(ResultSet rs, int index, T value, String type) throws SQLException {
    if (value == null) {
      throw unreadable(rs, index, type, "22002", null);
    }
    return value;
  }

  static Byte readByte(ResultSet rs, int index, String type) throws SQLException {
    Long whole = readWhole(rs, index, Byte.MIN_VALUE, Byte.MAX_VALUE, type);
    return whole == null ? null : whole.byteValue();
  }

  static Short readShort(ResultSet rs, int index, String type) throws SQLException {
    Long whole = readWhole(rs, index, Short.MIN_VALUE, Short.MAX_VALUE, type);
    return whole == null ? null : whole.shortValue();
  }

  static Integer readInt(ResultSet rs, int index, String type) throws SQLException {
    Long whole = readWhole(rs, index, Integer.MIN_VALUE, Integer.MAX_VALUE, type);
    return whole == null ? null : whole.intValue();
  }

  static Long readLong(ResultSet rs, int index, String type) throws SQLException {
    return readWhole(rs, index, Long.MIN_VALUE, Long.MAX_VALUE, type);
  }

  // A truth value: a BIT or boolean column's own, or the number 1 or 0 (as
  // a number or as text), which bindBooleanAsNumber writes back; any other
  // number or text (12.345, 'Ann') is no truth value.
  static Boolean readBoolean(ResultSet rs, int index, String type) throws SQLException {
    Object value = columnValue(rs, index, type);
    if (value == null || value instanceof Boolean) {
      return (Boolean) value;
    }
    if (value instanceof String) {
      String text = ((String) value).strip();
      if (text.equals("1") || text.equals("0")) {
        return text.equals("1");
      }
    } else {
      try {
        java.math.BigDecimal number = exactNumber(value);
        if ((number.compareTo(java.math.BigDecimal.ONE) == 0 || number.signum() == 0)
            && writtenAs(rs, index, number, java.math.BigDecimal.valueOf(number.signum()))) {
          return number.signum() != 0;
        }
      } catch (NumberFormatException e) {
        throw unreadable(rs, index, type, "22018", e);
      }
    }
    throw unreadable(rs, index, type, "22018", null);
  }

  // A float or double holds a number when the digits it is written as
  // (floatDigits, doubleDigits) are that number: 24.90 as 24.9f and
  // 2147483648 as 2^31, but not 12345678.91 (12345679) or 9007199254740993
  // (9007199254740992). A double column's NaN and infinities read as
  // themselves.
  // Whether the digits a number writes back are the number read: a
  // PostgreSQL numeric column of no declared scale keeps the digits it is
  // given (-7.0 stays -7.0), so there they must have its scale as well.
  // Floating-point, whole and truth values all keep to it.
  private static boolean writtenAs(ResultSet rs, int index, java.math.BigDecimal number,
      java.math.BigDecimal written) throws SQLException {
    if (written.compareTo(number) != 0) {
      return false;
    }
    if (postgresqlRows(rs) && "numeric".equals(columnTypeName(rs, index))
        && rs.getMetaData().getPrecision(index) == 0) {
      return Math.max(0, written.scale()) == number.scale();
    }
    return true;
  }

  static Float readFloat(ResultSet rs, int index, String type) throws SQLException {
    Object value = columnValue(rs, index, type);
    if (value == null || value instanceof Float) {
      return (Float) value;
    }
    if (value instanceof String) {
      return (Float) textNumber(rs, index, type, (String) value, "Float");
    }
    try {
      if (value instanceof Double && (((Double) value).isNaN() || ((Double) value).isInfinite()
          || isNegativeZero((Double) value))) {
        return ((Double) value).floatValue();
      }
      // A double (SQLite's real) is held when the float is written as that
      // double again; any other number when the float's digits are it.
      java.math.BigDecimal number = exactNumber(value);
      float single = value instanceof Double ? floatWrittenAs((Double) value) : number.floatValue();
      if (!Float.isInfinite(single) && (value instanceof Double
          ? floatDigits(single).doubleValue() == (Double) value
          : writtenAs(rs, index, number, floatDigits(single)))) {
        return single;
      }
    } catch (NumberFormatException e) {
      throw unreadable(rs, index, type, "22003", e);
    }
    throw unreadable(rs, index, type, "22003", null);
  }

  // The float that bindFloatAsDecimal writes as the double: the float
  // nearest it, or a neighbour of that one, as the double of a float's
  // digits may round to a float beside it; the nearest where none is.
  private static float floatWrittenAs(double value) {
    float nearest = (float) value;
    for (float single : new float[] {nearest, Math.nextDown(nearest), Math.nextUp(nearest)}) {
      if (Float.isFinite(single) && floatDigits(single).doubleValue() == value) {
        return single;
      }
    }
    return nearest;
  }

  static Double readDouble(ResultSet rs, int index, String type) throws SQLException {
    Object value = columnValue(rs, index, type);
    if (value == null || value instanceof Double) {
      return (Double) value;
    }
    if (value instanceof Float) {
      return ((Float) value).doubleValue();
    }
    if (value instanceof String) {
      return (Double) textNumber(rs, index, type, (String) value, "Double");
    }
    try {
      java.math.BigDecimal number = exactNumber(value);
      double full = number.doubleValue();
      if (!Double.isInfinite(full) && writtenAs(rs, index, number, doubleDigits(full))) {
        return full;
      }
    } catch (NumberFormatException e) {
      throw unreadable(rs, index, type, "22003", e);
    }
    throw unreadable(rs, index, type, "22003", null);
  }

  // A decimal number; a double (SQLite keeps DECIMAL values as doubles)
  // as its shortest decimal, which is that double again when written back,
  // but a whole double of SQLite's beyond the digits a double writes
  // exactly as the whole number it is (2^64 as 18446744073709551616, not
  // 18446744073709552000, another number), which is that double again too.
  static java.math.BigDecimal readBigDecimal(ResultSet rs, int index) throws SQLException {
    Object value = columnValue(rs, index, "BigDecimal");
    if (value instanceof String) {
      return (java.math.BigDecimal) textNumber(rs, index, "BigDecimal", (String) value, "BigDecimal");
    }
    try {
      if (value == null) {
        return null;
      }
      java.math.BigDecimal number = exactNumber(value);
      if (value instanceof Double && sqliteRows(rs)) {
        double real = (Double) value;
        if (real == Math.rint(real)) {
          java.math.BigDecimal whole = new java.math.BigDecimal(real);
          return whole.compareTo(number) == 0 ? number : whole;
        }
      }
      return number;
    } catch (NumberFormatException e) {
      throw unreadable(rs, index, "BigDecimal", "22018", e);
    }
  }

  // Bytes. SQLite keeps any value in any column, text or a number in a
  // BLOB column too; read as bytes it would be written back as a blob, so
  // on SQLite only a blob (or null) reads as bytes, any other value fails
  // naming the column.
  static byte[] readBytes(ResultSet rs, int index) throws SQLException {
    if (sqliteRows(rs)) {
      Object value = rs.getObject(index);
      if (value != null && !(value instanceof byte[])) {
        throw unreadable(rs, index, "byte[]", "22018", null);
      }
    }
    return rs.getBytes(index);
  }

  // Text. Bytes are no text: decoded they would change, and written back
  // they would be stored as text.
  static String readString(ResultSet rs, int index) throws SQLException {
    return readText(rs, index, "String");
  }

  // Text for an attribute of the type (String, or a text stream, which
  // reads its column here too). SQLite keeps text as the bytes it was
  // given: bytes that are no UTF-8 (C3 28, FF) would read as U+FFFD and be
  // written back so, so only text whose bytes a String writes back reads.
  // A number written back as text is stored as that number again where the
  // column turns text into numbers, as every column does but one of BLOB
  // affinity (declared BLOB, or with no type), which keeps it as text; an
  // infinite double has no text that SQLite reads as a number. A double
  // reads as the shortest text that is that double, where SQLite's own
  // text of it, of 15 digits, may be another number (12345678901234.6).
  static String readText(ResultSet rs, int index, String type) throws SQLException {
    if (!sqliteRows(rs)) {
      int columnType = columnType(rs, index);
      if (columnType == Types.BINARY || columnType == Types.VARBINARY || columnType == Types.LONGVARBINARY
          || columnType == Types.BLOB) {
        if (rs.getBytes(index) != null) {
          throw unreadable(rs, index, type, "22018", null);
        }
        return null;
      }
      return read(rs, index, type, () -> rs.getString(index));
    }
    Object value = rs.getObject(index);
    if (value == null) {
      return null;
    }
    if (value instanceof byte[]) {
      throw unreadable(rs, index, type, "22018", null);
    }
    if (value instanceof String) {
      // The driver's text of the value, read once: a second read costs a
      // call into SQLite and a decoding of its bytes again.
      String text = (String) value;
      if (!java.util.Arrays.equals(rs.getBytes(index), text.getBytes(java.nio.charset.StandardCharsets.UTF_8))) {
        throw unreadable(rs, index, type, "22021", null);
      }
      return text;
    }
    String text = rs.getString(index);
    if (blobAffinity(columnTypeName(rs, index))
        || (value instanceof Double && ((Double) value).isInfinite())) {
      throw unreadable(rs, index, type, "22018", null);
    }
    if (value instanceof Double) {
      double number = (Double) value;
      try {
        if (Double.parseDouble(text) != number) {
          return new java.math.BigDecimal(Double.toString(number)).toPlainString();
        }
      } catch (NumberFormatException e) {
        return Double.toString(number);
      }
    }
    return text;
  }

  // Whether a SQLite column of the declared type keeps what it is given as
  // it is, by SQLite's rules of affinity: a type naming INT, CHAR, CLOB or
  // TEXT converts; of the others, one naming BLOB, or no type, keeps it.
  private static boolean blobAffinity(String declared) {
    String name = declared == null ? "" : declared.toUpperCase(java.util.Locale.ROOT);
    if (name.contains("INT") || name.contains("CHAR") || name.contains("CLOB") || name.contains("TEXT")) {
      return false;
    }
    return name.contains("BLOB") || name.isBlank();
  }
}
*/
}
