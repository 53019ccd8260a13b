-- acommon.sql: the SQL texts that the system asks of the C++ templates: the
-- fixed part of every predefined query of a table class and the statements
-- of the default methods (add, del, retrieve, updateAll). The C++ sources
-- of the other templates use the same snippets, so a statement is written
-- in one place only.
--
-- Markers follow the parameters that the system builds for each method:
--   add        every attribute not set to the current time on insert
--   del        the data identifiers
--   retrieve   the data identifiers; the select list is every attribute
--              that is not one, or every attribute when all are
--   updateAll  the attributes that are not data identifiers and not set to
--              the current time on update, then the data identifiers
-- The embedded-SQL texts name host variables with their indicators
-- (":_HV_BUFFERn :_HV_BUFFERn_IND") where the others have "?".

-- A column or table name between the database's quote characters, a quote
-- character inside it doubled, so that no name can end the quoted name early.
quotedName(class, text) {
  Var inner
  inner = text
  class->QuoteChar inner | change(class->QuoteChar, class->QuoteChar + class->QuoteChar) class->QuoteChar
}

-- The class's table, with its qualifier when it has one.
tableName(class) {
  if (class->qualifier != "") { quotedName(&class, class->qualifier) /*.*/ }
  quotedName(&class, class->tableName)
}

-- A column where the statement reads it (select lists, conditions): named
-- through its table, so that a column the table no longer has fails. SQLite
-- takes a quoted name that matches no column for a string literal, and a
-- class made before a column was renamed would read or compare that name
-- as a value; a qualified name is never taken so. The columns an INSERT or
-- an UPDATE's SET writes stay bare: neither database takes a qualified one
-- there, and both refuse a name there that matches no column.
columnRef(class, column) {
  tableName(&class) /*.*/ quotedName(&class, column)
}

-- CURRENT_DATE, CURRENT_TIME or CURRENT_TIMESTAMP for a column that the
-- database sets itself.
currentValueOf(column) {
  if (column->SQLType == "DATE") {/*CURRENT_DATE*/}
  else { if (column->SQLType == "TIME") {/*CURRENT_TIME*/} else {/*CURRENT_TIMESTAMP*/} }
}

-- One marker: "?", or the host variable in embedded SQL.
markerOf(column, esql) {
  if (esql == "true") { /*:$column->hostBufferName$ :$column->hostBufferName$_IND*/ } else {/*?*/}
}

-- "K1 = ? AND K2 = ?" over the data identifiers.
keyCondition(class, esql) {
  repeat (class->attr | middle {/* AND */} condition (attr->isDataId == "true")) {
    columnRef(&class, attr->column) /* = */ markerOf(&attr, esql)
  }
}

-- The select list that the retrieve method reads back.
retrieveColumns(class) {
  repeat (class->attr | middle {/*, */} condition (attr->isDataId != "true" || class->allDataIds == "true")) {
    columnRef(&class, attr->column)
  }
}

displayFixedPart(class) {
  /*SELECT */ repeat (class->attr | middle {/*, */}) { columnRef(&class, attr->column) }
  /* FROM */ tableName(&class)
}

insertText(class, esql) {
  /*INSERT INTO */ tableName(&class) /* (*/
  repeat (class->attr | middle {/*, */}) { quotedName(&class, attr->column) }
  /*) VALUES (*/
  repeat (class->attr | middle {/*, */}) {
    if (attr->currentInsert == "true") { currentValueOf(&attr) } else { markerOf(&attr, esql) }
  }
  /*)*/
}
addStatement(class) { insertText(&class, "false") }

deleteText(class, esql) { /*DELETE FROM */ tableName(&class) /* WHERE */ keyCondition(&class, esql) }
deleteStatement(class) { deleteText(&class, "false") }

retrieveStatement(class) {
  /*SELECT */ retrieveColumns(&class) /* FROM */ tableName(&class) /* WHERE */ keyCondition(&class, "false")
}

esqlRetrieveStatement(class) {
  /*SELECT */ retrieveColumns(&class) /* INTO */
  repeat (class->attr | middle {/*, */} condition (attr->isDataId != "true" || class->allDataIds == "true")) {
    markerOf(&attr, "true")
  }
  /* FROM */ tableName(&class) /* WHERE */ keyCondition(&class, "true")
}

updateText(class, esql) {
  /*UPDATE */ tableName(&class) /* SET */
  repeat (class->attr | middle {/*, */} condition (attr->isDataId != "true")) {
    quotedName(&class, attr->column) /* = */
    if (attr->currentUpdate == "true") { currentValueOf(&attr) } else { markerOf(&attr, esql) }
  }
  /* WHERE */ keyCondition(&class, esql)
}
updateStatement(class) { updateText(&class, "false") }

-- The data identifiers of every row, read by the data-identifier manager.
selectKeysStatement(class) {
  /*SELECT */
  repeat (class->attr | middle {/*, */} condition (attr->isDataId == "true")) { columnRef(&class, attr->column) }
  /* FROM */ tableName(&class)
}

-- Every row of the class: the query of a query class, else its table.
selectAllStatement(class) {
  if (class->isVO == "true") { class->VOStatement } else { displayFixedPart(&class) }
}
