-- acommon.cpp: helpers shared by the C++ templates: the banner of every
-- generated file, the C++ type that holds a value, and the code that turns a
-- value into a runtime attribute (to bind it) and back (after a fetch).
--
-- Helpers take a value set "v" that is either an attribute of the class
-- ("attr") or an argument of a method ("arg"); both carry name, Name, type,
-- SQLType, length, precision and scale.

-- The text on one line, for a "//" comment or a one-line entry of a part
-- file: line breaks become blanks, and no backslash is left at the end,
-- where it would carry a comment on into the next line of code. Nor is the
-- trigraph "??/", which is a backslash to a compiler that reads trigraphs.
oneLine(text) {
  Var line
  line = text
  line | change("\r", " ") | change("\n", " ") | change("??/", "?? /") | stripTrailing(" \t\\")
}

-- A name inside a "//" comment that goes on after it: the same, but the
-- name keeps its backslashes and blanks at the end, as the text after it
-- keeps them from ending the line.
inLine(text) {
  Var line
  line = text
  line | change("\r", " ") | change("\n", " ") | change("??/", "?? /")
}

-- The text inside a C++ string literal. No two question marks stay side by
-- side, so no trigraph ("??/", "??=" ...) is left for a compiler that reads
-- them: the second of each pair is escaped, and a second pass catches the
-- pairs that a run of three or more leaves behind.
cppLiteral(text) {
  Var literal
  literal = text
  literal | change("\\", "\\\\") | change("\"", "\\\"") | change("\r", "\\r") | change("\n", "\\n")
    | change("??", "?\\?") | change("??", "?\\?")
}

-- First lines of a generated file.
banner(class, file, what) {
  /*// $file$ - $what$ of the class $class->name$.*/ endl
  /*// Generated from the mapping */ inLine(class->sessionName) /*; changes are lost when the class is generated again.*/ endl
}

-- The C++ type that holds the value. Pointer and locator types are kept as
-- text, so a generated object owns all of its data.
storageType(v) {
  if (" char* wchar_t* IDAClobDO IDABlobDO IDADBClobDO unknown  " contains " " + v->type + " ") {/*IString*/}
  else { v->type }
}

-- Expression: the empty value of the storage type, what a NULL value holds.
-- A type of two words ("unsigned short") cannot be written as "T()", so the
-- unsigned types are a zero cast to them.
emptyValue(v) {
  Var kind
  kind = storageType(&v)
  if (kind contains " ") {/*static_cast<*/ kind /*>(0)*/} else { kind /*()*/ }
}

-- What an output argument of a call is passed in: any output may come back
-- NULL, whatever the catalog says of it, so an empty optional tells the
-- caller so; for an input-output argument an empty one goes in as NULL.
outType(v) { /*std::optional<*/ storageType(&v) /*>*/ }

-- A call's output that its method on the object returns, rather than the
-- row count: the first one mapped as the method's return value, kept in the
-- local kivReturned until then (a return value needs no name of its own).
-- returnsOutput gives "true" when there is one, returnedOutputType its
-- type: an optional, as any output may come back NULL.
returnsOutput(m) {
  repeat (m->arg | condition (arg->isReturnVal == "true" && arg->isOutput == "true") stop (arg->isReturnVal == "true" && arg->isOutput == "true")) {/*true*/}
}
returnedOutputType(m) {
  repeat (m->arg | condition (arg->isReturnVal == "true" && arg->isOutput == "true") stop (arg->isReturnVal == "true" && arg->isOutput == "true")) { outType(&arg) }
}

-- The variable an output that maps no attribute is copied into: the C++
-- parameter of its name, or kivReturned for the method's return value.
outputVariable(v, onObject) {
  if (v->isReturnVal == "true" && onObject == "true") {/*kivReturned*/} else { v->name }
}

-- How a value is passed in: by value for numbers, by const reference else.
inType(v) {
  if (" IString IBinaryCodedDecimal IDate ITime ITimeStamp " contains " " + storageType(&v) + " ") {
    /*const */ storageType(&v) /*&*/
  } else { storageType(&v) }
}

-- The runtime's SQL type for the value's SQL type name.
idaSqlType(v) {
  if (" BIT TINYINT SMALLINT INTEGER BIGINT DOUBLE FLOAT REAL DECIMAL NUMERIC CHAR VARCHAR LONGVARCHAR DATE TIME TIMESTAMP BINARY VARBINARY LONGVARBINARY " contains " " + v->SQLType + " ") {
    /*IDABase::KIV_$v->SQLType$*/
  }
  if (v->SQLType == "UTINYINT") {/*IDABase::KIV_TINYINT*/}
  if (v->SQLType == "USMALLINT") {/*IDABase::KIV_SMALLINT*/}
  if (v->SQLType == "UINTEGER") {/*IDABase::KIV_INTEGER*/}
  if (v->SQLType == "UBIGINT") {/*IDABase::KIV_BIGINT*/}
  if (v->SQLType == "GRAPHIC" || v->SQLType == "VARGRAPHIC") {/*IDABase::KIV_VARCHAR*/}
  if (v->SQLType == "LONGVARGRAPHIC" || v->SQLType == "DBCLOB" || v->SQLType == "CLOB") {/*IDABase::KIV_LONGVARCHAR*/}
  if (v->SQLType == "CHAR_FOR_BIT_DATA") {/*IDABase::KIV_BINARY*/}
  if (v->SQLType == "VARCHAR_FOR_BIT_DATA") {/*IDABase::KIV_VARBINARY*/}
  if (v->SQLType == "LONGVARCHAR_FOR_BIT_DATA" || v->SQLType == "BLOB") {/*IDABase::KIV_LONGVARBINARY*/}
  if (v->SQLType == "NONE" || v->SQLType == "UNKNOWN") {/*IDABase::KIV_VARCHAR*/}
}

-- True for the SQL types whose text is bytes rather than characters.
isBinary(v) {
  if (" BINARY VARBINARY LONGVARBINARY BLOB CHAR_FOR_BIT_DATA VARCHAR_FOR_BIT_DATA LONGVARCHAR_FOR_BIT_DATA " contains " " + v->SQLType + " ") {/*true*/}
  else {/*false*/}
}

-- The precision that describes the value: digits of a decimal, else its length.
precisionOf(v) { if (v->SQLType == "DECIMAL" || v->SQLType == "NUMERIC") { v->precision } else { v->length } }

-- The runtime's parameter type of a method argument.
parameterTypeOf(v) {
  if (v->isInput == "true" && v->isOutput == "true") {/*IDABase::KIV_PARAM_INPUT_OUTPUT*/}
  else { if (v->isOutput == "true") {/*IDABase::KIV_PARAM_OUTPUT*/} else {/*IDABase::KIV_PARAM_INPUT*/} }
}

-- Statement: declares the attribute "target" for the value, NULL unless set.
declareAttribute(v, target, type) {
  /*IDAAttribute $target$("$v->name$", */ idaSqlType(&v) /*, */ precisionOf(&v) /*, $v->scale$, IDABase::KIV_NULLABLE, 0, $type$);*/
}

-- The places after the decimal point an argument of a call keeps: its
-- scale, for PostgreSQL's money, which the catalog describes as a
-- floating type without places, the two places money keeps, and for a
-- domain over a number with places, which the catalog describes as text,
-- its base type's places (the runtime refuses a finer amount rather than
-- let the server round it).
argumentScale(v) {
  if (v->serverPlaces != "") { v->serverPlaces }
  else { if (v->UDTName == "money" && v->scale == "0") {/*2*/} else { v->scale } }
}

-- Statement: declares the attribute "target" for an argument of a call, as
-- declareAttribute does, with the places the argument keeps; a domain over
-- a number with places is declared a NUMERIC of them, so that its value
-- is checked and sent as a number whatever holds it.
declareArgument(v, target, type) {
  if (v->serverPlaces != "") {
    /*IDAAttribute $target$("$v->name$", IDABase::KIV_NUMERIC, 31, */ argumentScale(&v) /*, IDABase::KIV_NULLABLE, 0, $type$);*/
  } else {
    /*IDAAttribute $target$("$v->name$", */ idaSqlType(&v) /*, */ precisionOf(&v) /*, */ argumentScale(&v) /*, IDABase::KIV_NULLABLE, 0, $type$);*/
  }
}

-- Statement: stores "value" (of the value's storage type) into the attribute "target".
setAttribute(v, target, value) {
  Var kind
  kind = storageType(&v)
  target
  if (kind == "long") {/*.setAsLong($value$);*/}
  if (kind == "int") {/*.setAsInt($value$);*/}
  if (kind == "short") {/*.setAsShort($value$);*/}
  if (kind == "unsigned long") {/*.setAsULong($value$);*/}
  if (kind == "unsigned short") {/*.setAsUShort($value$);*/}
  if (kind == "char") {/*.setAsChar($value$);*/}
  if (kind == "unsigned char") {/*.setAsUChar($value$);*/}
  if (kind == "IBoolean") {/*.setAsUChar($value$ ? 1 : 0);*/}
  if (kind == "float") {/*.setAsFloat($value$);*/}
  if (kind == "double") {/*.setAsDouble($value$);*/}
  if (kind == "IBinaryCodedDecimal") {/*.setAsDecimal($value$);*/}
  if (kind == "IDate") {/*.setAsDate($value$);*/}
  if (kind == "ITime") {/*.setAsTime($value$);*/}
  if (kind == "ITimeStamp") {/*.setAsTimeStamp($value$);*/}
  if (kind == "IString") { if (isBinary(&v) == "true") {/*.setAsBinary($value$);*/} else {/*.setAsString($value$);*/} }
}

-- Statement: an output buffer in "target" of the value's own C type, wide
-- enough for what comes back.
widenAttribute(v, target) {
  Var kind
  kind = storageType(&v)
  if (kind == "IString") {
    target if (isBinary(&v) == "true") {/*.setAsBinary*/} else {/*.setAsString*/}
    /*(IString(std::string($v->length$ + 1, ' ')));*/
  }
  if (kind == "IBinaryCodedDecimal") { target /*.setAsDecimal(IBinaryCodedDecimal(31, $v->scale$));*/ }
  if (kind != "IString" && kind != "IBinaryCodedDecimal") { setAttribute(&v, target, emptyValue(&v)) }
}

-- Expression: the value of the runtime attribute "source" as the storage type.
-- A char* is read through asCString, which refuses a text with a NUL inside:
-- the caller's char* would end there, and the rest be lost.
attributeValue(v, source) {
  Var kind
  kind = storageType(&v)
  if (kind == "long") {/*$source$.asLong()*/}
  if (kind == "int") {/*$source$.asInt()*/}
  if (kind == "short") {/*$source$.asShort()*/}
  if (kind == "unsigned long") {/*$source$.asULong()*/}
  if (kind == "unsigned short") {/*$source$.asUShort()*/}
  if (kind == "char") {/*$source$.asChar()*/}
  if (kind == "unsigned char") {/*$source$.asUChar()*/}
  if (kind == "IBoolean") {/*$source$.asBoolean()*/}
  if (kind == "float") {/*$source$.asFloat()*/}
  if (kind == "double") {/*$source$.asDouble()*/}
  if (kind == "IBinaryCodedDecimal") {/*$source$.asDecimal()*/}
  if (kind == "IDate") {/*$source$.asDate()*/}
  if (kind == "ITime") {/*$source$.asTime()*/}
  if (kind == "ITimeStamp" && v->SQLType == "DATE") {/*$source$.asTimeStampOfDate()*/}
  if (kind == "ITimeStamp" && v->SQLType != "DATE") {/*$source$.asTimeStamp()*/}
  if (kind == "IString" && v->type == "char*" && isBinary(&v) != "true") {/*$source$.asCString()*/}
  if (kind == "IString" && v->type != "char*") { if (isBinary(&v) == "true") {/*$source$.asBinary()*/} else {/*$source$.asString()*/} }
  if (kind == "IString" && v->type == "char*" && isBinary(&v) == "true") {/*$source$.asBinary()*/}
}
