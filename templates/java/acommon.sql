-- acommon.sql: the SQL texts that the system takes from the templates: the
-- statements of the default methods (insert, delete, retrieve, update) and
-- the fixed part that every predefined query of a class starts with.
--
-- The "?" markers of each statement line up, in number and order, with the
-- parameters that the system builds for that method from the attributes:
--   add        every attribute not set to the current time on insert
--   delete     the data identifiers
--   retrieve   the data identifiers (the select list is every other
--              attribute, or every attribute when all are data identifiers)
--   updateAll  every other attribute not set to the current time on
--              update, then the data identifiers
-- Columns set to the current time take CURRENT_DATE, CURRENT_TIME or
-- CURRENT_TIMESTAMP in place of a marker.

-- A name between the database's quote characters, a quote character inside
-- it doubled, so that no name can end the quoted name early.
quoted(class, name) {
  Var inner
  inner = name
  class->QuoteChar inner | change(class->QuoteChar, class->QuoteChar + class->QuoteChar) class->QuoteChar
}

-- The table of the class, with its qualifier when it has one.
tableRef(class) {
  if (class->qualifier != "") { quoted(&class, class->qualifier) /*.*/ }
  quoted(&class, class->tableName)
}

-- A column where the statement reads it (select lists, conditions): named
-- through its table, so that a column the table no longer has fails. SQLite
-- takes a quoted name that matches no column for a string literal, and a
-- class made before a column was renamed would read or compare that name
-- as a value; a qualified name is never taken so. The columns an INSERT or
-- an UPDATE's SET writes stay bare: neither database takes a qualified one
-- there, and both refuse a name there that matches no column.
columnRef(class, name) {
  tableRef(&class) /*.*/ quoted(&class, name)
}

-- The current value for a date, time or time-stamp column.
currentValue(a) {
  if (a->SQLType == "DATE") {/*CURRENT_DATE*/}
  else { if (a->SQLType == "TIME") {/*CURRENT_TIME*/} else {/*CURRENT_TIMESTAMP*/} }
}

-- "K1 = ? AND K2 = ?" over the data identifiers.
keyCondition(class) {
  repeat (class->attr | middle {/* AND */} condition (attr->isDataId == "true")) {
    columnRef(&class, attr->column) /* = ?*/
  }
}

displayFixedPart(class) {
  /*SELECT */ repeat (class->attr | middle {/*, */}) { columnRef(&class, attr->column) }
  /* FROM */ tableRef(&class)
}

addStatement(class) {
  /*INSERT INTO */ tableRef(&class) /* (*/
  repeat (class->attr | middle {/*, */}) { quoted(&class, attr->column) }
  /*) VALUES (*/
  repeat (class->attr | middle {/*, */}) {
    if (attr->currentInsert == "true") { currentValue(&attr) } else {/*?*/}
  }
  /*)*/
}

deleteStatement(class) { /*DELETE FROM */ tableRef(&class) /* WHERE */ keyCondition(&class) }

retrieveStatement(class) {
  /*SELECT */
  repeat (class->attr | middle {/*, */} condition (attr->isDataId != "true" || class->allDataIds == "true")) {
    columnRef(&class, attr->column)
  }
  /* FROM */ tableRef(&class) /* WHERE */ keyCondition(&class)
}

esqlRetrieveStatement(class) {
  /*SELECT */
  repeat (class->attr | middle {/*, */} condition (attr->isDataId != "true" || class->allDataIds == "true")) {
    columnRef(&class, attr->column)
  }
  /* INTO */
  repeat (class->attr | middle {/*, */} condition (attr->isDataId != "true" || class->allDataIds == "true")) {
    /*:*/ attr->hostBufferName
  }
  /* FROM */ tableRef(&class) /* WHERE */ keyCondition(&class)
}

updateStatement(class) {
  /*UPDATE */ tableRef(&class) /* SET */
  repeat (class->attr | middle {/*, */} condition (attr->isDataId != "true")) {
    quoted(&class, attr->column) /* = */
    if (attr->currentUpdate == "true") { currentValue(&attr) } else {/*?*/}
  }
  /* WHERE */ keyCondition(&class)
}

-- The data identifiers of every row, for the data-identifier manager.
selectIdsStatement(class) {
  /*SELECT */
  repeat (class->attr | middle {/*, */} condition (attr->isDataId == "true")) { columnRef(&class, attr->column) }
  /* FROM */ tableRef(&class)
}
