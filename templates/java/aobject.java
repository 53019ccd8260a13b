-- aobject.java: the persistent-object class of a mapped class, with its
-- default methods (add, retrieve, updateAll, delete) and user methods, and
-- the Swing forms that show objects of the class.

object(class) {
  fileHeader(&class, "Persistent object")
/*
import java.math.BigDecimal;
import java.sql.Connection;
import java.sql.PreparedStatement;
import java.sql.CallableStatement;
import java.sql.ResultSet;
import java.sql.SQLException;
import java.sql.Time;
import java.sql.Timestamp;
import java.sql.Types;

*/
  commentLine("", class->comment)
/*public class $class->name$ implements java.io.Serializable {
  private static final long serialVersionUID = 1L;

*/
  repeat (class->attr) { /*  private */ javaType(&class, attr->type) /* $attr->name$;
*/ }
/*  private transient $class->name$Datastore datastore;

  public $class->name$() {
  }

  // An object that reads and writes through the datastore.
  public $class->name$($class->name$Datastore datastore) {
    this.datastore = datastore;
  }

  public $class->name$Datastore getDatastore() {
    return datastore;
  }

  public void setDatastore($class->name$Datastore datastore) {
    this.datastore = datastore;
  }

  private Connection connection() throws SQLException {
    if (datastore == null) {
      throw new SQLException("$class->name$ has no datastore to work on", "08003");
    }
    return datastore.getConnection();
  }
*/
  repeat (class->attr) {
/*
  public */ javaType(&class, attr->type) /* get$attr->Name$() {
    return $attr->name$;
  }

  public void set$attr->Name$(*/ javaType(&class, attr->type) /* $attr->name$) {
    this.$attr->name$ = $attr->name$;
  }
*/
  }
  if (class->genDataId == "true") {
/*
  // The data identifier of this object.
  public $class->name$DataId getDataId() {
    return new $class->name$DataId(*/
    repeat (class->attr | middle {/*, */} condition (attr->isDataId == "true")) { attr->name }
/*);
  }

  public void setDataId($class->name$DataId dataId) {
*/
    repeat (class->attr | condition (attr->isDataId == "true")) {
/*    this.$attr->name$ = dataId.get$attr->Name$();
*/  }
/*  }
*/
  }
/*
  // Reads every attribute from the current row, in attribute order.
  void readRow(ResultSet rs) throws SQLException {
    int c = 0;
*/
  -- Each attribute reads its own result column: a query's statement keeps
  -- the columns of attributes that were deleted, so the count moves on
  -- past them.
  Var next
  Var skip
  next = "1"
  repeat (class->attr) {
    if (attr->resultColumn != next) {
      skip = attr->resultColumn | subtract(1)
      /*    c = $skip$; // $attr->name$ reads column $attr->resultColumn$ of the query*/ endl
    }
    /*    */ readColumn(&class, &attr, "rs", "++c", "this." + attr->name) endl
    next = attr->resultColumn | add(1)
  }
/*  }
*/
  if (class->isVO == "false") { defaultMethods(&class) }
  repeat (class->userMethod | condition (isDefaultMethod(&class, userMethod->name) != "true")) {
    userMethodCode(&class, &userMethod)
  }
  -- Values are read through "this.": an attribute may be called "text".
/*
  @Override
  public String toString() {
    StringBuilder text = new StringBuilder("$class->name$[");
*/
  repeat (class->attr | middle {/*    text.append(", ");
*/} condition (attr->isDisplayed == "true")) {
/*    text.append("$attr->name$=").append(this.$attr->name$);
*/
  }
/*    return text.append(']').toString();
  }
*/
  if (usesStream(&class) == "true") { daioStream(&class) }
/*}
*/
}

-- The description of the column of attribute v that a refusal of its
-- value is told by: its name, SQL type, length (a decimal's precision) and
-- scale, as Java text.
columnDescription(v) {
  /*{*/ javaString(v->column) /*, "$v->SQLType$", "*/
  if (v->SQLType == "DECIMAL" || v->SQLType == "NUMERIC") { v->precision } else { v->length }
  /*", "$v->scale$"}*/
}

-- add, retrieve, updateAll and delete, present as the class allows them.
-- add and updateAll run through the datastore's executeUpdate, which names
-- the column of a value the database refuses. add, updateAll and delete
-- take their statement from the datastore, which keeps it prepared on the
-- connection between runs, and give it back after.
defaultMethods(class) {
  if (class->defaultReadOnly == "false") {
/*
  private static final String ADD_SQL = */ javaString(addStatement(&class)) /*;
  private static final String[][] ADD_COLUMNS = {*/
    repeat (class->attr | middle {/*, */} condition (attr->currentInsert != "true")) { columnDescription(&attr) }
/*};

  // Inserts this object as a new row; returns the number of rows inserted.
  public int add() throws SQLException {
*/ requireDeclared(&class, "connection()", "false") /*    Connection open = connection();
    PreparedStatement st = datastore.takeStatement(ADD_SQL);
    if (st == null) {
      st = open.prepareStatement(ADD_SQL);
    }
    try {
      int p = 0;
*/
    repeat (class->attr | condition (attr->currentInsert != "true")) {
      /*      */ bindParameter(&class, &attr, "++p", "this." + attr->name, "true") endl
    }
/*      return */ class->name /*Datastore.executeUpdate(st, ADD_COLUMNS*/
    repeat (class->attr | condition (attr->currentInsert != "true")) { /*, this.$attr->name$*/ }
/*);
    } finally {
      datastore.keepStatement(ADD_SQL, st);
    }
  }
*/
  }
  if (class->genDataId == "true") {
/*
  private static final String RETRIEVE_SQL = */ javaString(retrieveStatement(&class)) /*;

  // Reads the row of this object's data identifier; false when there is none.
  public boolean retrieve() throws SQLException {
*/ requireDeclared(&class, "connection()", "false") /*    try (PreparedStatement st = connection().prepareStatement(RETRIEVE_SQL)) {
      int p = 0;
*/
    repeat (class->attr | condition (attr->isDataId == "true")) {
      /*      */ bindParameter(&class, &attr, "++p", "this." + attr->name, "true") endl
    }
/*      try (ResultSet rs = st.executeQuery()) {
        if (!rs.next()) {
          return false;
        }
        int c = 0;
*/
    repeat (class->attr | condition (attr->isDataId != "true" || class->allDataIds == "true")) {
      /*        */ readColumn(&class, &attr, "rs", "++c", "this." + attr->name) endl
    }
/*        return true;
      }
    }
  }
*/
    if (class->defaultReadOnly == "false") {
      if (class->allDataIds == "false") {
/*
  private static final String UPDATE_SQL = */ javaString(updateStatement(&class)) /*;
  private static final String[][] UPDATE_COLUMNS = {*/
        repeat (class->attr | condition (attr->isDataId != "true" && attr->currentUpdate != "true")) {
          columnDescription(&attr) /*, */
        }
        repeat (class->attr | middle {/*, */} condition (attr->isDataId == "true")) { columnDescription(&attr) }
/*};

  // Writes this object's attributes to the row of its data identifier;
  // returns the number of rows updated.
  public int updateAll() throws SQLException {
*/ requireDeclared(&class, "connection()", "false") /*    Connection open = connection();
    PreparedStatement st = datastore.takeStatement(UPDATE_SQL);
    if (st == null) {
      st = open.prepareStatement(UPDATE_SQL);
    }
    try {
      int p = 0;
*/
        repeat (class->attr | condition (attr->isDataId != "true" && attr->currentUpdate != "true")) {
          /*      */ bindParameter(&class, &attr, "++p", "this." + attr->name, "true") endl
        }
        repeat (class->attr | condition (attr->isDataId == "true")) {
          /*      */ bindParameter(&class, &attr, "++p", "this." + attr->name, "true") endl
        }
/*      return */ class->name /*Datastore.executeUpdate(st, UPDATE_COLUMNS*/
        repeat (class->attr | condition (attr->isDataId != "true" && attr->currentUpdate != "true")) {
          /*, this.$attr->name$*/
        }
        repeat (class->attr | condition (attr->isDataId == "true")) { /*, this.$attr->name$*/ }
/*);
    } finally {
      datastore.keepStatement(UPDATE_SQL, st);
    }
  }
*/
      }
/*
  private static final String DELETE_SQL = */ javaString(deleteStatement(&class)) /*;

  // Deletes the row of this object's data identifier; returns the number
  // of rows deleted.
  public int delete() throws SQLException {
*/ requireDeclared(&class, "connection()", "true") /*    Connection open = connection();
    PreparedStatement st = datastore.takeStatement(DELETE_SQL);
    if (st == null) {
      st = open.prepareStatement(DELETE_SQL);
    }
    try {
      int p = 0;
*/
      repeat (class->attr | condition (attr->isDataId == "true")) {
        /*      */ bindParameter(&class, &attr, "++p", "this." + attr->name, "true") endl
      }
/*      return st.executeUpdate();
    } finally {
      datastore.keepStatement(DELETE_SQL, st);
    }
  }
*/
    }
  }
}

-- The output of a call that the call's method returns: the first one
-- mapped as the method's return value ("true" from returnsOutput).
returnsOutput(m) {
  repeat (m->arg | condition (arg->isReturnVal == "true" && arg->isOutput == "true") stop (arg->isReturnVal == "true" && arg->isOutput == "true")) {/*true*/}
}

-- Statements: keeps the outputs of call m, read into output<Name>, in the
-- attributes and the caller's arrays they go to, once all were read.
keepOutputs(m, indent) {
  repeat (m->arg | condition (arg->isOutput == "true" && arg->isAttribute == "true")) {
    indent /*this.$arg->name$ = output$arg->Name$;
*/
  }
  repeat (m->arg | condition (arg->isOutput == "true" && arg->isParameter == "true")) {
    indent /*$arg->name$[0] = output$arg->Name$;
*/
  }
}

-- One user-defined method or stored-procedure call of the object. Its
-- arguments that map attributes are read from and written to this object;
-- the other inputs are parameters of the Java method. A query fills the
-- attributes of its result columns from the first row and tells whether
-- there was one; an update returns its row count; a call copies output
-- parameters into attributes and returns the output mapped as its return
-- value (null for an SQL NULL), or else true: a call that fails throws.
-- An output of a call mapped as an argument comes back in the first
-- element of an array of its wrapper type that the caller passes (null for
-- an SQL NULL); an input-output one sends that element first.
userMethodCode(class, m) {
  Var inner
/*
*/ commentLine("  ", m->comment) /*  public */
  if (m->isSPC == "true" && returnsOutput(&m) == "true") {
    repeat (m->arg | condition (arg->isReturnVal == "true" && arg->isOutput == "true") stop (arg->isReturnVal == "true" && arg->isOutput == "true")) {
      javaType(&class, wrapperOf(arg->type))
    }
  } else { if (m->isSPC == "true" || m->isQuery == "true") {/*boolean*/} else {/*int*/} }
  /* $m->name$(*/
  if (m->isSPC == "true") {
    repeat (m->arg | middle {/*, */} condition (arg->isParameter == "true" && (arg->isInput == "true" || arg->isOutput == "true"))) {
      if (arg->isOutput == "true") { javaType(&class, wrapperOf(arg->type)) /*[] $arg->name$*/ }
      else { javaType(&class, arg->type) /* $arg->name$*/ }
    }
  } else {
    repeat (m->arg | middle {/*, */} condition (arg->isAttribute != "true" && arg->isInput == "true")) {
      javaType(&class, arg->type) /* $arg->name$*/
    }
  }
/*) throws SQLException {
*/
  if (m->isSPC == "true" && queriesOutputs(&class, &m) == "true") {
    -- Run as the routine's query: the outputs come as the columns of its row.
    requireRoutine(&class, &m, "connection()")
/*    try (PreparedStatement st = connection().prepareStatement(*/ javaString(m->callQuery) /*)) {
      int p = 0;
*/
    repeat (m->arg | condition (arg->isInput == "true" && arg->isResultCol != "true")) {
      /*      final int at$arg->Name$ = ++p;
*/
      if (arg->isParameter == "true" && arg->isOutput == "true") {
        /*      if ($arg->name$[0] == null) */ class->name /*Datastore.bindPlain(st, at$arg->Name$, null, Types.*/ callTypeCode(&arg, "true") /*); else */
        bindCallArgument(&class, &arg, "at" + arg->Name, arg->name + "[0]") endl
      } else {
        /*      */ bindCallArgument(&class, &arg, "at" + arg->Name, argValue(&arg)) endl
      }
    }
/*      try (ResultSet rs = */ runCall(&class, &m, "executeCall") /*) {
*/
    outputsTry("true", "        ")
    outputColumns(&class, "          ", &m)
    -- Every output is read before any is kept: one that fails to read
    -- leaves the object and the caller's arrays as they were.
    repeat (m->arg | condition (arg->isOutput == "true" && arg->isAttribute == "true")) {
      /*          */ javaType(&class, arg->type) /* output$arg->Name$;
          */ readQueryOutput(&class, &arg, arg->type, "output" + arg->Name) endl
    }
    repeat (m->arg | condition (arg->isOutput == "true" && arg->isParameter == "true")) {
      /*          */ javaType(&class, wrapperOf(arg->type)) /* output$arg->Name$;
          */ readQueryOutput(&class, &arg, wrapperOf(arg->type), "output" + arg->Name) endl
    }
    if (returnsOutput(&m) == "true") {
      repeat (m->arg | condition (arg->isReturnVal == "true" && arg->isOutput == "true") stop (arg->isReturnVal == "true" && arg->isOutput == "true")) {
        /*          */ javaType(&class, wrapperOf(arg->type)) /* returned;
          */ readQueryOutput(&class, &arg, wrapperOf(arg->type), "returned") endl
      }
    }
    keepOutputs(&m, "          ")
    if (returnsOutput(&m) == "true") {/*          return returned;
*/  } else {/*          return true;
*/  }
    outputsCatch(&class, &m, "true", "        ", "connection()")
/*      }
    }
  }
*/
  } else { if (m->isSPC == "true") {
    -- The statements that read the outputs stand in a block of their own
    -- where there are any (outputsTry).
    inner = "      "
    if (readsOutputs(&m) == "true") { inner = "        " }
    requireRoutine(&class, &m, "connection()")
/*    try (CallableStatement st = connection().prepareCall(*/ javaString(m->SQLStatement) /*)) {
      int p = 0;
*/
    repeat (m->arg | condition (arg->isResultCol != "true")) {
      /*      final int at$arg->Name$ = ++p;
*/
      if (arg->isOutput == "true") {
        /*      st.registerOutParameter(at$arg->Name$, Types.*/ callTypeCode(&arg, "false") /*);
*/    }
      if (arg->isInput == "true") {
        if (arg->isParameter == "true" && arg->isOutput == "true") {
          /*      if ($arg->name$[0] == null) */ class->name /*Datastore.bindPlain(st, at$arg->Name$, null, Types.*/ callTypeCode(&arg, "true") /*); else */
          bindCallArgument(&class, &arg, "at" + arg->Name, arg->name + "[0]") endl
        } else {
          /*      */ bindCallArgument(&class, &arg, "at" + arg->Name, argValue(&arg)) endl
        }
      }
    }
/*      */ runCall(&class, &m, "executeEscape") /*;
*/
    outputsTry(readsOutputs(&m), "      ")
    repeat (m->arg | condition (arg->isOutput == "true" && arg->isAttribute == "true")) {
      /*$inner$*/ javaType(&class, arg->type) /* output$arg->Name$;
$inner$*/ readOutput(&class, &arg, arg->type, "output" + arg->Name) endl
    }
    repeat (m->arg | condition (arg->isOutput == "true" && arg->isParameter == "true")) {
      /*$inner$*/ javaType(&class, wrapperOf(arg->type)) /* output$arg->Name$;
$inner$*/ readOutput(&class, &arg, wrapperOf(arg->type), "output" + arg->Name) endl
    }
    if (returnsOutput(&m) == "true") {
      repeat (m->arg | condition (arg->isReturnVal == "true" && arg->isOutput == "true") stop (arg->isReturnVal == "true" && arg->isOutput == "true")) {
        /*$inner$*/ javaType(&class, wrapperOf(arg->type)) /* returned;
$inner$*/ readOutput(&class, &arg, wrapperOf(arg->type), "returned") endl
      }
    }
    keepOutputs(&m, inner)
    if (returnsOutput(&m) == "true") {/*$inner$return returned;
*/  } else {/*$inner$return true;
*/  }
    outputsCatch(&class, &m, readsOutputs(&m), "      ", "connection()")
/*    }
  }
*/
  } else {
/*    try (PreparedStatement st = connection().prepareStatement(*/ javaString(m->SQLStatement) /*)) {
      int p = 0;
*/
    repeat (m->arg | condition (arg->isInput == "true")) {
      /*      */ bindParameter(&class, &arg, "++p", argValue(&arg), "marker") endl
    }
    if (m->isQuery == "true") {
/*      try (ResultSet rs = */ runMarked(&class, &m, "runQuery") /*) {
        if (!rs.next()) {
          return false;
        }
        int c = 0;
*/
      repeat (m->arg | condition (arg->isResultCol == "true")) {
        if (arg->isAttribute == "true") {
          /*        */ readColumn(&class, &arg, "rs", "++c", "this." + arg->name) endl
        } else {/*        ++c;
*/      }
      }
/*        return true;
      }
*/
    } else {
/*      return */ runMarked(&class, &m, "runUpdate") /*;
*/
    }
/*    }
  }
*/
  } }
}

-- Runs user method m's statement "st" through the datastore (how
-- "runQuery" or "runUpdate"), which names the parameter a value the
-- database refuses is bound to: the inputs' names, then their values, in
-- the order of their markers.
runMarked(class, m, how) {
  class->name /*Datastore.$how$(st, new String[] {*/
  repeat (m->arg | middle {/*, */} condition (arg->isInput == "true")) { javaString(arg->name) }
  /*}*/
  repeat (m->arg | condition (arg->isInput == "true")) { /*, */ argValue(&arg) }
  /*)*/
}

-- The Java expression of an argument's value: the attribute of this object,
-- or the method's parameter.
argValue(a) { if (a->isAttribute == "true") {/*this.*/} a->name }

-- The holder of a value that moves as a stream: binary, ASCII or Unicode
-- text, by the attribute's stream kind. The value is kept in memory.
daioStream(class) {
/*
  public static final class DAIOStream implements java.io.Serializable {
    private static final long serialVersionUID = 1L;
    private final byte[] data;

    public DAIOStream(byte[] data) {
      this.data = data.clone();
    }

    public static DAIOStream of(String text) {
      return new DAIOStream(text.getBytes(java.nio.charset.StandardCharsets.UTF_8));
    }

    public byte[] toBytes() {
      return data.clone();
    }

    public int length() {
      return data.length;
    }

    public java.io.InputStream asInputStream() {
      return new java.io.ByteArrayInputStream(data);
    }

    @Override
    public String toString() {
      return new String(data, java.nio.charset.StandardCharsets.UTF_8);
    }

    // Sends the value, or an SQL null, as parameter index of the statement,
    // through the datastore's stream binder: a text stream (ASCII or
    // Unicode) as the text its UTF-8 bytes spell.
    static void bind(PreparedStatement st, int index, DAIOStream value, String kind) throws SQLException {
      */ class->name /*Datastore.bindStream(st, index, value == null ? null : value.data, kind.equals("BinaryStream"));
    }

    // Sends the value for a column of a default method, or for a call's
    // parameter, whose type the database knows: a text stream as untyped
    // text, as a String goes, so that the column or parameter takes it as
    // its own type (one that the catalog counts as text may be an interval
    // or a time with its zone, which take no VARCHAR); a binary stream as
    // bind sends it.
    static void bindColumn(PreparedStatement st, int index, DAIOStream value, String kind) throws SQLException {
      if (kind.equals("BinaryStream")) {
        bind(st, index, value, kind);
      } else {
        */ class->name /*Datastore.bindUntypedText(st, index, value == null ? null : value.toString());
      }
    }

    // Reads column or output parameter index of a result set or call
    // through the datastore's readers. A text stream of a column is its
    // text in UTF-8, as bind writes it: read as an ASCII stream, every other
    // character would read as "?". The datastore reads that text as it
    // reads a String, failing naming the column on a value that would not
    // be written back as it is; a binary stream of a column that SQLite
    // keeps as anything but a blob fails naming the column too.
    static DAIOStream read(Object source, int index, String kind) throws SQLException {
      if (source instanceof ResultSet && !kind.equals("BinaryStream")) {
        String text = */ class->name /*Datastore.readText((ResultSet) source, index, "DAIOStream");
        return text == null ? null : of(text);
      }
      byte[] bytes = (byte[]) */ class->name /*Datastore.readPlain(source, index,
          source instanceof ResultSet ? "BinaryStream" : "Bytes");
      return bytes == null ? null : new DAIOStream(bytes);
    }
  }
*/
}

-- Forms. Each is a plain Swing panel: labels and read-only fields for one
-- object, or a table of several.

swingImports() {
/*
import java.awt.BorderLayout;
import java.awt.GridLayout;
import java.util.List;
import javax.swing.JFrame;
import javax.swing.JLabel;
import javax.swing.JPanel;
import javax.swing.JScrollPane;
import javax.swing.JTable;
import javax.swing.JTextField;
import javax.swing.SwingUtilities;
import javax.swing.table.DefaultTableModel;

*/
}

-- The text a field shows for a value: empty for null.
fieldText() {
/*
  private static String text(Object value) {
    return value == null ? "" : String.valueOf(value);
  }
*/
}

objectForm(class) {
  fileHeader(&class, "Form") swingImports()
/*// Shows the attributes of one $class->name$.
public class $class->name$Form extends JPanel {
  private static final long serialVersionUID = 1L;
*/
  repeat (class->attr) {/*  private final JTextField $attr->name$Field = new JTextField(20);
*/}
/*
  public $class->name$Form() {
    super(new GridLayout(0, 2, 4, 4));
*/
  repeat (class->attr) {/*    add(new JLabel(*/ javaString(attr->displayName) /*));
    $attr->name$Field.setEditable(false);
    add($attr->name$Field);
*/}
/*  }

  public void display($class->name$ object) {
*/
  repeat (class->attr) {/*    $attr->name$Field.setText(text(object.get$attr->Name$()));
*/}
/*  }
*/ fieldText() /*}
*/
}

objectApp(class) {
  fileHeader(&class, "Application") swingImports()
/*// Lists the rows of $class->name$ in a window and shows the first one in
// its form. Arguments: an optional JDBC URL, user and password.
public class $class->name$AccessApp {
  public static void main(String[] args) throws Exception {
    $class->name$Datastore datastore = args.length > 0
        ? new $class->name$Datastore($class->name$Datastore.DRIVER_NAME, args[0])
        : new $class->name$Datastore();
    datastore.connect(args.length > 1 ? args[1] : null, args.length > 2 ? args[2] : null);
*/
  if (class->hasMngrAttr == "true") {
/*    List<$class->name$> rows = java.util.Collections.emptyList();
*/
  } else {
/*    List<$class->name$> rows = new $class->name$Manager(datastore).selectAll();
*/
  }
/*    SwingUtilities.invokeLater(() -> {
      JFrame frame = new JFrame(*/ javaString(class->displayName) /*);
      frame.setDefaultCloseOperation(JFrame.DISPOSE_ON_CLOSE);
      $class->name$Form form = new $class->name$Form();
      if (!rows.isEmpty()) {
        form.display(rows.get(0));
      }
      frame.add(form, BorderLayout.NORTH);
      frame.add(new $class->name$ResultForm(rows), BorderLayout.CENTER);
      frame.pack();
      frame.setVisible(true);
    });
  }
}
*/
}

resultForm(class) {
  fileHeader(&class, "Result form") swingImports()
/*// A table of $class->name$ objects, one row each.
public class $class->name$ResultForm extends JPanel {
  private static final long serialVersionUID = 1L;
  private final DefaultTableModel model = new DefaultTableModel(new Object[] {*/
  repeat (class->attr | middle {/*, */}) { javaString(attr->displayName) }
/*}, 0);

  public $class->name$ResultForm(List<$class->name$> rows) {
    super(new BorderLayout());
    add(new JScrollPane(new JTable(model)), BorderLayout.CENTER);
    display(rows);
  }

  public void display(List<$class->name$> rows) {
    model.setRowCount(0);
    for ($class->name$ row : rows) {
      model.addRow(new Object[] {*/
  repeat (class->attr | middle {/*, */}) {/*row.get$attr->Name$()*/}
/*});
    }
  }
}
*/
}

managerForm(class) {
  fileHeader(&class, "Manager form") swingImports()
/*// Fields for the parameters of the $class->name$ query.
public class $class->name$ManagerForm extends JPanel {
  private static final long serialVersionUID = 1L;
*/
  repeat (class->mngrAttr) {/*  private final JTextField $mngrAttr->name$Field = new JTextField(20);
*/}
/*
  public $class->name$ManagerForm() {
    super(new GridLayout(0, 2, 4, 4));
*/
  repeat (class->mngrAttr) {/*    add(new JLabel(*/ javaString(mngrAttr->displayName) /*));
    add($mngrAttr->name$Field);
*/}
/*  }
*/
  repeat (class->mngrAttr) {/*
  public String get$mngrAttr->Name$Text() {
    return $mngrAttr->name$Field.getText();
  }
*/}
/*}
*/
}

objectDataIdForm(class) {
  fileHeader(&class, "Data identifier form") swingImports()
/*// Shows the data identifier of one $class->name$.
public class $class->name$DataIdForm extends JPanel {
  private static final long serialVersionUID = 1L;
*/
  repeat (class->attr | condition (attr->isDataId == "true")) {/*  private final JTextField $attr->name$Field = new JTextField(20);
*/}
/*  private final JLabel callResult = new JLabel();

  public $class->name$DataIdForm() {
    super(new GridLayout(0, 2, 4, 4));
*/
  repeat (class->attr | condition (attr->isDataId == "true")) {/*    add(new JLabel(*/ javaString(attr->displayName) /*));
    $attr->name$Field.setEditable(false);
    add($attr->name$Field);
*/}
/*    add(new JLabel(""));
    add(callResult);
  }

  public void display($class->name$DataId id) {
*/
  repeat (class->attr | condition (attr->isDataId == "true")) {/*    $attr->name$Field.setText(text(id.get$attr->Name$()));
*/}
/*  }
*/
  repeat (class->mSpcMethod) {
/*
  // Shows the outputs of the call $mSpcMethod->name$.
  public void display$mSpcMethod->name$($class->name$Manager.$class->name$From$mSpcMethod->name$Map result) {
    callResult.setText($class->name$DataIdForm$mSpcMethod->name$Map.describe(result));
  }
*/}
  fieldText()
/*}
*/
  repeat (class->mSpcMethod) {
/*
// The outputs of the call $mSpcMethod->name$ as one line of text.
final class $class->name$DataIdForm$mSpcMethod->name$Map {
  private $class->name$DataIdForm$mSpcMethod->name$Map() {
  }

  static String describe($class->name$Manager.$class->name$From$mSpcMethod->name$Map result) {
    StringBuilder text = new StringBuilder();
*/
    repeat (mSpcMethod->arg | middle {/*    text.append(", ");
*/} condition (arg->isOutput == "true")) {
/*    text.append("$arg->name$=").append(result.get$arg->Name$());
*/  }
/*    return text.toString();
  }
}
*/
  }
}

dataIdResultForm(class) {
  fileHeader(&class, "Data identifier result form") swingImports()
/*// A table of $class->name$ data identifiers, one row each.
public class $class->name$DataIdResultForm extends JPanel {
  private static final long serialVersionUID = 1L;
  private final DefaultTableModel model = new DefaultTableModel(new Object[] {*/
  repeat (class->attr | middle {/*, */} condition (attr->isDataId == "true")) { javaString(attr->displayName) }
/*}, 0);

  public $class->name$DataIdResultForm(List<$class->name$DataId> rows) {
    super(new BorderLayout());
    add(new JScrollPane(new JTable(model)), BorderLayout.CENTER);
    model.setRowCount(0);
    for ($class->name$DataId row : rows) {
      model.addRow(new Object[] {*/
  repeat (class->attr | middle {/*, */} condition (attr->isDataId == "true")) {/*row.get$attr->Name$()*/}
/*});
    }
  }
}
*/
}
