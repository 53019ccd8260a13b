#!/usr/bin/env bash
# The Java sample on an installed tree: makes the SQLite sample database and
# its ODBC data source "orders" in a work folder of its own (a private
# odbc.ini and odbcinst.ini; /etc is left alone), generates the Java classes
# of the installed samples/orders.kiv with the installed zoracmd, which finds
# the installed Java template set by itself, compiles them with javac and
# runs the installed demo program samples/OrdersDemo.java on the database
# through sqlite-jdbc. Ends by naming the folder of the generated sources.
#
#   java-sample.sh PREFIX WORK
#     PREFIX  the installed tree (bin/, lib/, share/kiv/)
#     WORK    the work folder; it is emptied first
set -euo pipefail

prefix=$(cd "$1" && pwd)
work=$2
share=$prefix/share/kiv
jar=/usr/share/java/sqlite-jdbc.jar
driver=$(dpkg -L libsqliteodbc | grep '/libsqlite3odbc\.so$' | head -n 1)

echo "Java sample in $work:"
rm -rf "$work"
mkdir -p "$work/src" "$work/classes"
work=$(cd "$work" && pwd)
sqlite3 "$work/orders.sqlite" < "$share/samples/orders.sqlite.sql"
cat > "$work/odbcinst.ini" <<INI
[SQLite3]
Description=SQLite3 ODBC driver
Driver=$driver
INI
cat > "$work/odbc.ini" <<INI
[orders]
Driver=SQLite3
Database=$work/orders.sqlite
FKSupport=1
INI
export ODBCSYSINI=$work ODBCINI=$work/odbc.ini
# The installed Java template set applies here, whatever a caller chose
# before: no template variable is set.
unset KIVSNIP ZORASNIP LUCPPMAIN
cp "$share/samples/orders.kiv" "$work/orders.kiv"

# zoracmd reads an argument that begins with "/" as an option, so the
# mapping file is named relative to src/, where the sources are written.
(cd "$work/src" && KIVLANG=JAVA "$prefix/bin/zoracmd" /F /Q ../orders.kiv)
(cd "$work" &&
  find src -name '*.java' | sort > sources.txt &&
  javac -encoding UTF-8 -d classes @sources.txt "$share/samples/OrdersDemo.java")
echo "  compiled $(wc -l < "$work/sources.txt") generated Java files"
# The classes' JDBC URL names orders.sqlite in the folder they run in.
(cd "$work" && java -Djava.awt.headless=true -cp "classes:$jar" OrdersDemo)
echo "Generated Java sources: $work/src"
