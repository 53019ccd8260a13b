-- SQL texts of the default methods, over the attributes in class order.
-- Their markers line up with the parameters the system builds: inserted
-- columns; data identifiers; updated columns, then data identifiers.
table(class) { if (class->qualifier != "") { class->qualifier /*.*/ } class->tableName }
displayFixedPart(class) {
  Sub class->attr
  /*SELECT */ repeat (attr | middle {/*, */}) { attr->column } /* FROM */ table(&class)
}
addStatement(class) {
  Sub class->attr
  /*INSERT INTO */ table(&class) /* (*/
  repeat (attr | middle {/*, */} condition (attr->currentInsert != "true")) { attr->column }
  /*) VALUES (*/
  repeat (attr | middle {/*, */} condition (attr->currentInsert != "true")) { /*?*/ }
  /*)*/
}
keyCondition(class) {
  Sub class->attr
  repeat (attr | middle {/* AND */} condition (attr->isDataId == "true")) { attr->column /* = ?*/ }
}
deleteStatement(class) { /*DELETE FROM */ table(&class) /* WHERE */ keyCondition(&class) }
esqlRetrieveStatement(class) {
  Sub class->attr
  /*SELECT */ repeat (attr | middle {/*, */} condition (attr->isDataId != "true" || class->allDataIds == "true")) { attr->column }
  /* INTO */ repeat (attr | middle {/*, */} condition (attr->isDataId != "true" || class->allDataIds == "true")) { /*:*/ attr->hostBufferName }
  /* FROM */ table(&class) /* WHERE */ keyCondition(&class)
}
retrieveStatement(class) {
  Sub class->attr
  /*SELECT */ repeat (attr | middle {/*, */}) { attr->column } /* FROM */ table(&class) /* WHERE */ keyCondition(&class)
}
updateStatement(class) {
  Sub class->attr
  /*UPDATE */ table(&class) /* SET */
  repeat (attr | middle {/*, */} condition (attr->isDataId != "true" && attr->currentUpdate != "true")) { attr->column /* = ?*/ }
  /* WHERE */ keyCondition(&class)
}
