#!/usr/bin/env python3
"""Checks that generated Java moves every value through its datastore.

The datastore template (adatastore.java) holds the binders and readers
that every value of a generated statement passes on its way to the
database and back: the places, money, type and cast rules live there. A
value bound or read anywhere else (a bare setInt, getString, setNull ...
on a statement or result set in another template, or a setter whose kind
the template splices in) would go around those
rules. This check reads the Java templates and fails, naming the file and
the line, where one does.

A receiver counts as a statement or result set when it is named so in the
templates' conventions (st, rs, and the $src$ of a template function), is
declared there as a PreparedStatement, CallableStatement, Statement or
ResultSet, or is cast to one of those types.

    check-java-value-gate.py [TEMPLATES]

TEMPLATES is the folder of the Java templates (templates/java of this
checkout by default).
"""
import os
import re
import sys

# The template that holds the binders and readers.
GATE = "adatastore.java"

# The JDBC setters and getters that move a value (not getConnection,
# getMetaData, getResultSet and the like, which move none).
KINDS = ("Int|Long|Short|Byte|Boolean|Float|Double|BigDecimal|String|NString|Bytes|Date|Time|Timestamp|Object|Null"
         "|BinaryStream|AsciiStream|CharacterStream|NCharacterStream|UnicodeStream|Blob|Clob|NClob|Array|URL|RowId"
         "|SQLXML|Ref")
JDBC_TYPES = "PreparedStatement|CallableStatement|Statement|ResultSet"
CONVENTIONAL = ["st", "rs", r"\$src\$", r"\$st\$", r"\$rs\$"]
DECLARED = re.compile(r"\b(?:" + JDBC_TYPES + r")\s+([A-Za-z_][A-Za-z0-9_]*)\s*[=;,)]")
CAST = r"\(\s*\(\s*(?:" + JDBC_TYPES + r")\s*\)\s*[A-Za-z_$][A-Za-z0-9_$]*\s*\)"


def receivers(text):
    """The names that stand for a statement or a result set in a template."""
    names = set(CONVENTIONAL)
    names.update(re.escape(name) for name in DECLARED.findall(text))
    return names


def bypasses(path):
    """(line number, line) of each value bound or read around the gate."""
    with open(path, encoding="utf-8") as source:
        text = source.read()
    receiver = r"(?:(?<![A-Za-z0-9_$.])(?:" + "|".join(sorted(receivers(text))) + r")|" + CAST + r")"
    # A setter or getter named outright, or one whose kind the template
    # splices in after its text ("st.set*/ jdbcKind(type) /*(...").
    access = re.compile(receiver + r"\s*\.\s*(?:(?:set|get|update)(?:" + KINDS + r")\s*\(|(?:set|get|update)\*/)")
    found = []
    for number, line in enumerate(text.splitlines(), 1):
        if access.search(line):
            found.append((number, line.strip()))
    return found


def main(argv):
    root = argv[1] if len(argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "templates",
                                                      "java")
    if not os.path.isdir(root):
        print(f"check-java-value-gate: no folder {root}", file=sys.stderr)
        return 2
    failures = 0
    for name in sorted(os.listdir(root)):
        if not name.endswith(".java") or name == GATE:
            continue
        path = os.path.join(root, name)
        for number, line in bypasses(path):
            print(f"{path}:{number}: a value bound or read around the datastore's binders and readers: {line}")
            failures += 1
    if failures:
        print(f"check-java-value-gate: {failures} value(s) go around {GATE}; bind and read them through it",
              file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
