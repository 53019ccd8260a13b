-- amanager.java: the manager class of a mapped class, which runs the
-- class's select, its predefined queries and its stored-procedure calls,
-- and the manager of its data identifiers.

managerImports() {
/*
import java.math.BigDecimal;
import java.sql.CallableStatement;
import java.sql.PreparedStatement;
import java.sql.ResultSet;
import java.sql.SQLException;
import java.sql.Time;
import java.sql.Timestamp;
import java.sql.Types;
import java.util.ArrayList;
import java.util.List;

*/
}

-- "true" when the call returns rows: it has result columns.
readsRows(m) {
  repeat (m->arg | condition (arg->isResultCol == "true") stop (arg->isResultCol == "true")) {/*true*/}
}

-- "true" where call m reads anything after its routine ran: rows or outputs.
readsResult(m) {
  if (readsRows(&m) == "true" || readsOutputs(&m) == "true") {/*true*/}
}

manager(class) {
  fileHeader(&class, "Manager") managerImports()
/*// Runs the queries and calls of $class->name$ on a datastore.
public class $class->name$Manager {
*/
  if (class->isVO == "true") {
/*  private static final String SELECT_SQL = */ javaString(class->VOStatement) /*;
*/
  } else {
/*  private static final String SELECT_SQL = */ javaString(displayFixedPart(&class)) /*;
*/
  }
/*
  private final $class->name$Datastore datastore;

  public $class->name$Manager($class->name$Datastore datastore) {
    this.datastore = datastore;
  }

  public $class->name$Datastore getDatastore() {
    return datastore;
  }

  // Every row of the class's */
  if (class->isVO == "true") {/*query, for the given parameters.*/} else {/*table.*/}
/*
  public List<$class->name$> */
  if (class->hasMngrAttr == "true") {/*select*/} else {/*selectAll*/}
/*(*/
  repeat (class->mngrAttr | middle {/*, */}) { javaType(&class, mngrAttr->type) /* $mngrAttr->name$*/ }
/*) throws SQLException {
*/ requireDeclared(&class, "datastore.getConnection()", "false")
/*    try (PreparedStatement st = datastore.getConnection().prepareStatement(SELECT_SQL)) {
      int p = 0;
*/
  repeat (class->mngrAttr) {
    /*      */ bindValue(&class, mngrAttr->type, "", "++p", mngrAttr->name) endl
  }
/*      return rows(st);
    }
  }
*/
  repeat (class->pdqMethod) {
/*
*/ commentLine("  ", pdqMethod->comment) /*  public List<$class->name$> */ pdqMethod->name | lowerCase(1, 1) /*(*/
    repeat (pdqMethod->arg | middle {/*, */} condition (arg->name != "sqlSuffix")) {
      javaType(&class, arg->type) /* $arg->name$*/
    }
/*) throws SQLException {
*/ requireDeclared(&class, "datastore.getConnection()", "false")
/*    try (PreparedStatement st = datastore.getConnection().prepareStatement(*/
    javaString(pdqMethod->SQLStatement) /*)) {
      int p = 0;
*/
    repeat (pdqMethod->arg | condition (arg->name != "sqlSuffix")) {
      /*      */ bindParameter(&class, &arg, "++p", arg->name, "marker") endl
    }
/*      return rows(*/ class->name /*Datastore.runQuery(st, new String[] {*/
    repeat (pdqMethod->arg | middle {/*, */} condition (arg->name != "sqlSuffix")) { javaString(arg->name) }
    /*}*/
    repeat (pdqMethod->arg | condition (arg->name != "sqlSuffix")) { /*, */ arg->name }
/*));
    }
  }
*/
  }
  repeat (class->mSpcMethod) {
/*
*/ commentLine("  ", mSpcMethod->comment) /*  public $class->name$From$mSpcMethod->name$Map */ mSpcMethod->name | lowerCase(1, 1) /*(*/
    repeat (mSpcMethod->arg | middle {/*, */} condition (arg->isInput == "true")) {
      javaType(&class, arg->type) /* $arg->name$*/
    }
/*) throws SQLException {
*/
    if (queriesOutputs(&class, &mSpcMethod) == "true") {
      -- Run as the routine's query: the outputs come as the columns of its row.
      requireRoutine(&class, &mSpcMethod, "datastore.getConnection()")
/*    try (PreparedStatement st = datastore.getConnection().prepareStatement(*/
      javaString(mSpcMethod->callQuery) /*)) {
      int p = 0;
*/
      repeat (mSpcMethod->arg | condition (arg->isInput == "true" && arg->isResultCol != "true")) {
        /*      final int at$arg->Name$ = ++p;
      */ bindCallArgument(&class, &arg, "at" + arg->Name, arg->name) endl
      }
/*      $class->name$From$mSpcMethod->name$Map result = new $class->name$From$mSpcMethod->name$Map();
      try (ResultSet rs = */ runCall(&class, &mSpcMethod, "executeCall") /*) {
*/
      outputsTry("true", "        ")
      outputColumns(&class, "          ", &mSpcMethod)
      repeat (mSpcMethod->arg | condition (arg->isOutput == "true")) {
        /*          */ readQueryOutput(&class, &arg, wrapperOf(arg->type), "result." + arg->name) endl
      }
      outputsCatch(&class, &mSpcMethod, "true", "        ", "datastore.getConnection()")
/*      }
      return result;
    }
  }
*/
    } else {
    requireRoutine(&class, &mSpcMethod, "datastore.getConnection()")
/*    try (CallableStatement st = datastore.getConnection().prepareCall(*/
    javaString(mSpcMethod->SQLStatement) /*)) {
      int p = 0;
*/
    repeat (mSpcMethod->arg | condition (arg->isResultCol != "true")) {
      /*      final int at$arg->Name$ = ++p;
*/
      if (arg->isOutput == "true") {
        /*      st.registerOutParameter(at$arg->Name$, Types.*/ callTypeCode(&arg, "false") /*);
*/    }
      if (arg->isInput == "true") {
        /*      */ bindCallArgument(&class, &arg, "at" + arg->Name, arg->name) endl
      }
    }
    if (readsRows(&mSpcMethod) == "true") {/*      boolean hasRows = */} else {/*      */}
    runCall(&class, &mSpcMethod, "executeEscape") /*;
*/
/*      $class->name$From$mSpcMethod->name$Map result = new $class->name$From$mSpcMethod->name$Map();
*/
    outputsTry(readsResult(&mSpcMethod), "      ")
    if (readsRows(&mSpcMethod) == "true") {
      -- The rows come before the outputs, as JDBC hands them over.
      -- Each result column is found by its name, and read as an output is
      -- (readQueryOutput), checked against the type the server reports.
/*        if (hasRows) {
          try (ResultSet rs = st.getResultSet()) {
            int[] columns = */ class->name /*Datastore.resultColumns(rs, */ javaString(mSpcMethod->callName)
      repeat (mSpcMethod->arg | condition (arg->isResultCol == "true")) { /*, */ javaString(arg->resultName) }
/*);
            int c = 0;
*/
      repeat (mSpcMethod->arg | condition (arg->isResultCol == "true")) {
/*            final int col$arg->Name$ = columns[c++];
*/
      }
/*            while (rs.next()) {
              $class->name$ row = new $class->name$(datastore);
*/
      repeat (mSpcMethod->arg | condition (arg->isResultCol == "true" && arg->isAttribute == "true")) {
/*              {
                */ javaType(&class, arg->type) /* value;
                */ readQueryOutput(&class, &arg, arg->type, "value") /*
                row.set$arg->Name$(value);
              }
*/
      }
/*              result.rows.add(row);
            }
          }
        }
*/
    }
    repeat (mSpcMethod->arg | condition (arg->isOutput == "true")) {
      /*        */ readOutput(&class, &arg, wrapperOf(arg->type), "result." + arg->name) endl
    }
    outputsCatch(&class, &mSpcMethod, readsResult(&mSpcMethod), "      ", "datastore.getConnection()")
/*      return result;
    }
  }
*/
    }
  }
  repeat (class->mSpcMethod) {
/*
  // The output parameters of the call $mSpcMethod->name$*/
    if (readsRows(&mSpcMethod) == "true") {/* and the rows it returned*/}
/*; a NULL output is null.
  public static final class $class->name$From$mSpcMethod->name$Map {
*/
    repeat (mSpcMethod->arg | condition (arg->isOutput == "true")) {
      /*    */ javaType(&class, wrapperOf(arg->type)) /* $arg->name$;
*/  }
    if (readsRows(&mSpcMethod) == "true") {/*    final List<$class->name$> rows = new ArrayList<>();
*/  }
    repeat (mSpcMethod->arg | condition (arg->isOutput == "true")) {/*
    public */ javaType(&class, wrapperOf(arg->type)) /* get$arg->Name$() {
      return $arg->name$;
    }
*/  }
    if (readsRows(&mSpcMethod) == "true") {/*
    public List<$class->name$> getRows() {
      return rows;
    }
*/  }
/*  }
*/
  }
/*
  private List<$class->name$> rows(PreparedStatement st) throws SQLException {
    return rows(st.executeQuery());
  }

  // The objects of the rows of a query's result, which it closes.
  private List<$class->name$> rows(ResultSet result) throws SQLException {
    List<$class->name$> rows = new ArrayList<>();
    try (ResultSet rs = result) {
      while (rs.next()) {
        rows.add($class->name$Map.fromRow(rs, datastore));
      }
    }
    return rows;
  }
}

// Makes a $class->name$ from a row whose columns are its attributes, in order.
final class $class->name$Map {
  private $class->name$Map() {
  }

  static $class->name$ fromRow(ResultSet rs, $class->name$Datastore datastore) throws SQLException {
    $class->name$ object = new $class->name$(datastore);
    object.readRow(rs);
    return object;
  }
}
*/
}

dataIdManager(class) {
  fileHeader(&class, "Data identifier manager") managerImports()
/*// Finds, reads and deletes $class->name$ objects by their data identifiers.
public class $class->name$DataIdManager {
  private static final String SELECT_IDS_SQL = */ javaString(selectIdsStatement(&class)) /*;

  private final $class->name$Datastore datastore;

  public $class->name$DataIdManager($class->name$Datastore datastore) {
    this.datastore = datastore;
  }

  // The data identifiers of every row.
  public List<$class->name$DataId> selectAllIds() throws SQLException {
    List<$class->name$DataId> ids = new ArrayList<>();
*/ requireDeclared(&class, "datastore.getConnection()", "true")
/*    try (PreparedStatement st = datastore.getConnection().prepareStatement(SELECT_IDS_SQL);
         ResultSet rs = st.executeQuery()) {
      while (rs.next()) {
        ids.add($class->name$DataIdMap.fromRow(rs));
      }
    }
    return ids;
  }

  // The object of that identifier, or null when there is no such row.
  public $class->name$ retrieve($class->name$DataId id) throws SQLException {
    $class->name$ object = new $class->name$(datastore);
    object.setDataId(id);
    return object.retrieve() ? object : null;
  }
*/
  if (class->defaultReadOnly == "false") {
/*
  // Deletes the row of that identifier; returns the number of rows deleted.
  public int delete($class->name$DataId id) throws SQLException {
    $class->name$ object = new $class->name$(datastore);
    object.setDataId(id);
    return object.delete();
  }
*/
  }
/*}

// Makes a data identifier from a row of the identifier columns, in order.
final class $class->name$DataIdMap {
  private $class->name$DataIdMap() {
  }

  static $class->name$DataId fromRow(ResultSet rs) throws SQLException {
    int c = 0;
*/
  repeat (class->attr | condition (attr->isDataId == "true")) {
    /*    */ javaType(&class, attr->type) /* id$attr->Name$;
    */ readColumn(&class, &attr, "rs", "++c", "id" + attr->Name) endl
  }
/*    return new $class->name$DataId(*/
  repeat (class->attr | middle {/*, */} condition (attr->isDataId == "true")) {/*id$attr->Name$*/}
/*);
  }
}
*/
}
