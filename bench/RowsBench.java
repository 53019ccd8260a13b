// Rows through Java classes zoracmd generated, beside a plain JDBC program
// doing the same input and output through the same JDBC driver and the
// same statements, on SQLite and on PostgreSQL: the tables of rows_bench
// (rows_bench.cpp), "wide" and "narrow", mapped to Java classes by
// rows_bench_java.kiv. Each table is selected whole (the generated
// manager's selectAll into its objects) and filled (a generated object a
// row, set and added, all in one transaction committed at the end).
//
// The floor reads each column with the ResultSet getter of its natural
// Java type (wasNull after a primitive one; on SQLite a date and a time
// stamp as their text, which Date and Timestamp read), copying each row into an
// object of its own, and inserts through one PreparedStatement set and
// run a row at a time: the least a JDBC program spends.
//
// Both sides run in this process in turn, after runs of each that are not
// counted, as many as it takes the CPU time of both to settle (so the JIT
// compiler has made both, on a busy machine too); a figure is the median
// of the runs of each side, in the CPU time of every thread of the process
// (the JIT compiler's and the collector's among them) and the wall clock.
// A run on PostgreSQL does not count the server's own work.
//
// Arguments: URL [select-rows [insert-rows [runs [user password]]]], URL
// a jdbc:sqlite: or jdbc:postgresql: one; the tables are made afresh, on
// PostgreSQL in the schema kiv_rows_java (the URL names it as its
// currentSchema), which is dropped at the end.
import java.io.IOException;
import java.io.UncheckedIOException;
import java.math.BigDecimal;
import java.nio.file.DirectoryStream;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.sql.Connection;
import java.sql.Date;
import java.sql.DriverManager;
import java.sql.PreparedStatement;
import java.sql.ResultSet;
import java.sql.SQLException;
import java.sql.Statement;
import java.sql.Timestamp;
import java.sql.Types;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import rows.Narrow;
import rows.NarrowDatastore;
import rows.NarrowManager;
import rows.Wide;
import rows.WideDatastore;
import rows.WideManager;

public class RowsBench {
  static final long NARROW_BASE = 5000000000L;
  static final String WIDE_COLUMNS = "\"id\", \"name\", \"body\", \"quantity\", \"amount\", \"day\", \"stamp\", \"ratio\"";
  static final String NARROW_COLUMNS = "\"id\", \"value\", \"label\"";

  static String url;
  static String user;
  static String password;
  static boolean postgres;

  // The values of row i, as rows_bench.cpp makes them.
  static String nameOf(long i) {
    return "name-" + i;
  }

  static String bodyOf(long i) {
    return "the body of row " + i + ", a text of no declared length";
  }

  static BigDecimal amountOf(long i) {
    return new BigDecimal(String.format("%d.%02d", i % 100000, i % 100));
  }

  static String labelOf(long i) {
    return "a label of row " + i;
  }

  static Date dayOf(long i) {
    return Date.valueOf(java.time.LocalDate.of(2000, 1, 1).plusDays(i % 9000));
  }

  static Timestamp stampOf(long i) {
    return Timestamp.valueOf(java.time.LocalDateTime.of(2000, 1, 1, 0, 0).plusSeconds(i * 3607));
  }

  static double ratioOf(long i) {
    return (i % 1000) * 0.25;
  }

  static double valueOf(long i) {
    return i * 0.5 + 0.125;
  }

  static String tablesDdl() {
    return "CREATE TABLE wide (id INTEGER PRIMARY KEY, name VARCHAR(40) NOT NULL, body TEXT, quantity INTEGER NOT "
        + "NULL, amount NUMERIC(10,2) NOT NULL, day DATE NOT NULL, stamp TIMESTAMP NOT NULL, ratio REAL)";
  }

  static String narrowDdl() {
    return "CREATE TABLE narrow (id BIGINT PRIMARY KEY, value DOUBLE PRECISION NOT NULL, label VARCHAR(200))";
  }

  static List<String> fill(long rows) {
    if (postgres) {
      String n = " FROM generate_series(1, " + rows + ") i";
      return Arrays.asList(
          "INSERT INTO wide SELECT i, 'name-' || i, CASE WHEN i % 3 = 0 THEN NULL ELSE 'the body of row ' || i || "
              + "', a text of no declared length' END, i % 1000, ((i % 100000) || '.' || lpad((i % 100)::text, 2, "
              + "'0'))::numeric, date '2000-01-01' + (i % 9000), "
              // i * 3607 in integers leaves int4 from row 595,374 on
              + "timestamp '2000-01-01' + i::bigint * 3607 * interval '1 second', "
              + "CASE WHEN i % 5 = 0 THEN NULL ELSE (i % 1000) * 0.25 END" + n,
          "INSERT INTO narrow SELECT " + NARROW_BASE + " + i, i * 0.5 + 0.125, CASE WHEN i % 3 = 0 THEN NULL ELSE "
              + "'a label of row ' || i END" + n);
    }
    String n = "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + rows + ") ";
    return Arrays.asList(
        n + "INSERT INTO wide SELECT i, 'name-' || i, CASE WHEN i % 3 = 0 THEN NULL ELSE 'the body of row ' || i "
            + "|| ', a text of no declared length' END, i % 1000, printf('%d.%02d', i % 100000, i % 100), "
            + "date(2451545 + i % 9000), datetime(946684800 + i * 3607, 'unixepoch'), CASE WHEN i % 5 = 0 THEN "
            + "NULL ELSE (i % 1000) * 0.25 END FROM n",
        n + "INSERT INTO narrow SELECT " + NARROW_BASE + " + i, i * 0.5 + 0.125, CASE WHEN i % 3 = 0 THEN NULL "
            + "ELSE 'a label of row ' || i END FROM n");
  }

  static Connection plainConnection() throws SQLException {
    return user == null ? DriverManager.getConnection(url) : DriverManager.getConnection(url, user, password);
  }

  static void run(String sql) throws SQLException {
    try (Connection c = plainConnection(); Statement st = c.createStatement()) {
      st.execute(sql);
    }
  }

  static void makeTables(long selectRows) throws SQLException {
    run("DROP TABLE IF EXISTS wide");
    run("DROP TABLE IF EXISTS narrow");
    run(tablesDdl());
    run(narrowDdl());
    for (String sql : fill(selectRows)) {
      run(sql);
    }
    if (postgres) {
      run("VACUUM ANALYZE wide");
      run("VACUUM ANALYZE narrow");
    }
  }

  // The generated classes' side.
  static int wideSelect(long rows) throws SQLException {
    try (WideDatastore datastore = new WideDatastore("", url)) {
      datastore.connect(user, password);
      return new WideManager(datastore).selectAll().size();
    }
  }

  static int narrowSelect(long rows) throws SQLException {
    try (NarrowDatastore datastore = new NarrowDatastore("", url)) {
      datastore.connect(user, password);
      return new NarrowManager(datastore).selectAll().size();
    }
  }

  static int wideInsert(long rows) throws SQLException {
    try (WideDatastore datastore = new WideDatastore("", url)) {
      datastore.connect(user, password);
      datastore.setAutoCommit(false);
      for (long i = 1; i <= rows; ++i) {
        Wide item = new Wide(datastore);
        item.setId((int) i);
        item.setName(nameOf(i));
        item.setBody(i % 3 == 0 ? null : bodyOf(i));
        item.setQuantity((int) (i % 1000));
        item.setAmount(amountOf(i));
        item.setDay(dayOf(i));
        item.setStamp(stampOf(i));
        item.setRatio(i % 5 == 0 ? null : ratioOf(i));
        if (item.add() != 1) {
          throw new SQLException("a row was not added");
        }
      }
      datastore.commit();
    }
    return (int) rows;
  }

  static int narrowInsert(long rows) throws SQLException {
    try (NarrowDatastore datastore = new NarrowDatastore("", url)) {
      datastore.connect(user, password);
      datastore.setAutoCommit(false);
      for (long i = 1; i <= rows; ++i) {
        Narrow item = new Narrow(datastore);
        item.setId(NARROW_BASE + i);
        item.setValue(valueOf(i));
        item.setLabel(i % 3 == 0 ? null : labelOf(i));
        if (item.add() != 1) {
          throw new SQLException("a row was not added");
        }
      }
      datastore.commit();
    }
    return (int) rows;
  }

  // The floor: a plain JDBC program's rows, kept as the manager keeps its
  // objects.
  static final class BareWide {
    int id;
    String name;
    String body;
    int quantity;
    BigDecimal amount;
    Date day;
    Timestamp stamp;
    Double ratio;
  }

  static final class BareNarrow {
    long id;
    double value;
    String label;
  }

  static int bareWideSelect(long rows) throws SQLException {
    List<BareWide> items = new ArrayList<>();
    try (Connection c = plainConnection();
         PreparedStatement st = c.prepareStatement("SELECT " + WIDE_COLUMNS + " FROM \"wide\"");
         ResultSet rs = st.executeQuery()) {
      while (rs.next()) {
        BareWide row = new BareWide();
        row.id = rs.getInt(1);
        row.name = rs.getString(2);
        row.body = rs.getString(3);
        row.quantity = rs.getInt(4);
        row.amount = rs.getBigDecimal(5);
        if (postgres) {
          row.day = rs.getDate(6);
          row.stamp = rs.getTimestamp(7);
        } else {
          // SQLite keeps both as text, which its driver's getDate and
          // getTimestamp read in one form of its own only.
          row.day = Date.valueOf(rs.getString(6));
          row.stamp = Timestamp.valueOf(rs.getString(7));
        }
        double ratio = rs.getDouble(8);
        row.ratio = rs.wasNull() ? null : ratio;
        items.add(row);
      }
    }
    return items.size();
  }

  static int bareNarrowSelect(long rows) throws SQLException {
    List<BareNarrow> items = new ArrayList<>();
    try (Connection c = plainConnection();
         PreparedStatement st = c.prepareStatement("SELECT " + NARROW_COLUMNS + " FROM \"narrow\"");
         ResultSet rs = st.executeQuery()) {
      while (rs.next()) {
        BareNarrow row = new BareNarrow();
        row.id = rs.getLong(1);
        row.value = rs.getDouble(2);
        row.label = rs.getString(3);
        items.add(row);
      }
    }
    return items.size();
  }

  static int bareWideInsert(long rows) throws SQLException {
    try (Connection c = plainConnection()) {
      c.setAutoCommit(false);
      try (PreparedStatement st = c.prepareStatement("INSERT INTO \"wide\" (" + WIDE_COLUMNS
               + ") VALUES (?, ?, ?, ?, ?, ?, ?, ?)")) {
        for (long i = 1; i <= rows; ++i) {
          st.setInt(1, (int) i);
          st.setString(2, nameOf(i));
          if (i % 3 == 0) {
            st.setNull(3, Types.VARCHAR);
          } else {
            st.setString(3, bodyOf(i));
          }
          st.setInt(4, (int) (i % 1000));
          st.setBigDecimal(5, amountOf(i));
          st.setDate(6, dayOf(i));
          st.setTimestamp(7, stampOf(i));
          if (i % 5 == 0) {
            st.setNull(8, Types.REAL);
          } else {
            st.setDouble(8, ratioOf(i));
          }
          st.executeUpdate();
        }
      }
      c.commit();
    }
    return (int) rows;
  }

  static int bareNarrowInsert(long rows) throws SQLException {
    try (Connection c = plainConnection()) {
      c.setAutoCommit(false);
      try (PreparedStatement st = c.prepareStatement("INSERT INTO \"narrow\" (" + NARROW_COLUMNS
               + ") VALUES (?, ?, ?)")) {
        for (long i = 1; i <= rows; ++i) {
          st.setLong(1, NARROW_BASE + i);
          st.setDouble(2, valueOf(i));
          if (i % 3 == 0) {
            st.setNull(3, Types.VARCHAR);
          } else {
            st.setString(3, labelOf(i));
          }
          st.executeUpdate();
        }
      }
      c.commit();
    }
    return (int) rows;
  }

  interface Side {
    int run(long rows) throws SQLException;
  }

  // The CPU time of every thread of the process in nanoseconds, not the
  // calling thread's alone: the driver's, the JIT compiler's and the
  // collector's work is the program's too. Each task's time on a CPU is
  // read from /proc/self/task/*/schedstat, in nanoseconds, as the process's
  // own total (getProcessCpuTime) goes by 10 ms ticks, as coarse as a
  // small run. A thread that ends within a run would take its time with
  // it: rows_bench_java keeps the JIT compiler's threads for the JVM's life.
  static final Path TASKS = Paths.get("/proc/self/task");

  static long cpuNanos() {
    long sum = 0;
    try (DirectoryStream<Path> tasks = Files.newDirectoryStream(TASKS)) {
      for (Path task : tasks) {
        try {
          String line = Files.readString(task.resolve("schedstat"));
          sum += Long.parseLong(line.substring(0, line.indexOf(' ')));
        } catch (IOException | RuntimeException ended) {
          // the thread ended while the folder was read
        }
      }
    } catch (IOException e) {
      throw new UncheckedIOException(e);
    }
    return sum;
  }

  // One run of a side: its wall and CPU milliseconds; the inserts empty
  // the tables first, uncounted.
  static double[] timed(Side side, long rows, boolean empties) throws SQLException {
    if (empties) {
      run("DELETE FROM wide");
      run("DELETE FROM narrow");
    }
    long wall = System.nanoTime();
    long cpu = cpuNanos();
    int got = side.run(rows);
    double[] spent = {(System.nanoTime() - wall) / 1e6, (cpuNanos() - cpu) / 1e6};
    if (got != rows) {
      throw new SQLException("handled " + got + " rows, not " + rows);
    }
    return spent;
  }

  static double median(double[] values) {
    double[] sorted = values.clone();
    Arrays.sort(sorted);
    return sorted[sorted.length / 2];
  }

  static String spread(double[] values) {
    double[] sorted = values.clone();
    Arrays.sort(sorted);
    return String.format("%9.3f ms [%.3f-%.3f]", median(values), sorted[0], sorted[sorted.length - 1]);
  }

  // Warm rounds (each side once, in turn) that are not counted, until the
  // CPU time of both sides has settled: the median of the last five rounds
  // of each within 3% of the median of the five before, after ten rounds
  // at least. Five rounds left the JIT compiler at work on a busy machine.
  static final int MIN_WARM = 10;
  static final int MAX_WARM = 150;

  static boolean settled(List<Double> cpu) {
    int n = cpu.size();
    double last = median(cpu.subList(n - 5, n).stream().mapToDouble(Double::doubleValue).toArray());
    double before = median(cpu.subList(n - 10, n - 5).stream().mapToDouble(Double::doubleValue).toArray());
    return Math.abs(last - before) <= 0.03 * before;
  }

  static String warm(Side system, Side floor, long rows, boolean empties) throws SQLException {
    List<Double> systemCpu = new ArrayList<>(), floorCpu = new ArrayList<>();
    for (int round = 1; round <= MAX_WARM; ++round) {
      systemCpu.add(timed(system, rows, empties)[1]);
      floorCpu.add(timed(floor, rows, empties)[1]);
      if (round >= MIN_WARM && settled(systemCpu) && settled(floorCpu)) {
        return "warm " + round;
      }
    }
    return "not settled after " + MAX_WARM;
  }

  // One figure: the generated classes and the floor in turn, after warm
  // runs of each that are not counted.
  static void figure(String title, Side system, Side floor, long rows, int runs, boolean empties)
      throws SQLException {
    String warmed = warm(system, floor, rows, empties);
    double[] systemWall = new double[runs], systemCpu = new double[runs];
    double[] floorWall = new double[runs], floorCpu = new double[runs];
    for (int run = 0; run < runs; ++run) {
      double[] s = timed(system, rows, empties);
      double[] f = timed(floor, rows, empties);
      systemWall[run] = s[0];
      systemCpu[run] = s[1];
      floorWall[run] = f[0];
      floorCpu[run] = f[1];
    }
    System.out.printf("%-56s system %s cpu %s  floor %s cpu %s  ratio %6.2f wall %6.2f cpu  (%d/%d runs, %s)%n",
        title, spread(systemWall), spread(systemCpu), spread(floorWall), spread(floorCpu),
        median(systemWall) / median(floorWall), median(systemCpu) / median(floorCpu), runs, runs, warmed);
  }

  public static void main(String[] args) throws Exception {
    if (args.length < 1) {
      System.err.println("usage: RowsBench URL [select-rows [insert-rows [runs [user password]]]]");
      System.exit(2);
    }
    url = args[0];
    long selectRows = args.length > 1 ? Long.parseLong(args[1]) : 100000;
    long insertRows = args.length > 2 ? Long.parseLong(args[2]) : 10000;
    int runs = args.length > 3 ? Integer.parseInt(args[3]) : 5;
    user = args.length > 5 ? args[4] : null;
    password = args.length > 5 ? args[5] : null;
    postgres = url.startsWith("jdbc:postgresql:");
    String database = postgres ? "postgresql" : "sqlite";
    if (postgres) {
      // The schema the URL names as its current one, made here.
      String schema = url.replaceAll(".*[?&]currentSchema=([A-Za-z_0-9]+).*", "$1");
      run("DROP SCHEMA IF EXISTS " + schema + " CASCADE");
      run("CREATE SCHEMA " + schema);
    }
    makeTables(selectRows);
    String label = " generated / plain JDBC, warm";
    figure(database + ": wide-select" + label, RowsBench::wideSelect, RowsBench::bareWideSelect, selectRows, runs,
        false);
    figure(database + ": narrow-select" + label, RowsBench::narrowSelect, RowsBench::bareNarrowSelect, selectRows,
        runs, false);
    figure(database + ": wide-insert" + label, RowsBench::wideInsert, RowsBench::bareWideInsert, insertRows, runs,
        true);
    figure(database + ": narrow-insert" + label, RowsBench::narrowInsert, RowsBench::bareNarrowInsert, insertRows,
        runs, true);
    if (postgres) {
      String schema = url.replaceAll(".*[?&]currentSchema=([A-Za-z_0-9]+).*", "$1");
      run("DROP SCHEMA " + schema + " CASCADE");
    }
  }
}
