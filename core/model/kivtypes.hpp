// kivtypes.hpp - the small enumerations that travel through the whole model.
//
// Each is an unscoped enumeration over a fixed byte, so a caller can hold a
// value that no enumerator names and it passes through the model unchanged.
// A mapping file cannot bring one in where its reader checks the range: a
// database kind other than 0 to 3, or -1 for none (a kind 7), is refused.
#ifndef CORE_MODEL_KIVTYPES_HPP
#define CORE_MODEL_KIVTYPES_HPP

// The language that a class is generated in. Any value other than the two
// named ones means "no language"; names are then not checked at all.
enum genLanguage : unsigned char {
  langNone = 0,
  langCpp = 3,
  langJava = 4
};

// How generated code reaches its database.
enum genDataAPI : unsigned char {
  apiNone = 0,
  apiESQL = 1,       // embedded SQL (C++)
  apiCLI = 2,        // Skarn call-level interface (C++)
  apiODBC = 3,       // ODBC (C++)
  apiJDBCSkarn = 4,  // JDBC to a Skarn database (Java)
  apiJDBCODBC = 5    // JDBC to an ODBC data source (Java)
};

// The kind of data source a database, table or column lives in.
enum dbType : unsigned char {
  dbSkarn12 = 0,  // Skarn version 1.2
  dbSkarn = 1,
  dbODBC = 2,
  dbJDBC = 3,
  dbNone = 255
};

#endif
