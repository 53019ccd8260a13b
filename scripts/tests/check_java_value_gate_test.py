#!/usr/bin/env python3
"""Tests of scripts/check-java-value-gate.py on copies of the Java templates.

The checkout's own templates pass. Each bypass below is planted in a copy
of them, and the check must fail naming the file and the line it was
planted on: a setter or getter named outright on the conventional
statement and result set, on one declared under another name and on a
cast, a setter whose kind the template splices in, a method reference to
a getter and a getter reached by reflection. The same text in
the datastore's own template, which holds the binders and readers, passes,
and so do the calls that move no value (getConnection, getMetaData).

What the compiler made (with --zoracmd): methods that bind or read a value
in ways no reading of the text sees (a method reference, reflection, a
class of the object's named like the datastore), and ones that
concatenate a value into a statement's text (with the keys' names after
it, or chosen in a conditional), are planted in the persistent object's template;
the check generates the sample's classes from the copy, compiles them and
must name each planted method. The checkout's templates pass.

    check_java_value_gate_test.py [--zoracmd ZORACMD]
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
SCRIPT = os.path.join(HERE, "..", "check-java-value-gate.py")
TEMPLATES = os.path.join(HERE, "..", "..", "templates", "java")

# (file, text planted at its end, whether the check must fail)
PLANTS = [
    ("aobject.java", "/*      st.setBigDecimal(++p, this.amount);*/\n", True),
    ("amanager.java", "/*          String note = rs.getString(2);*/\n", True),
    ("amanager.java", "/*    try (CallableStatement call = open.prepareCall(SQL)) {\n      call.setNull(1, Types.OTHER);*/\n",
     True),
    ("aobject.java", "/*      byte[] b = ((CallableStatement) source).getBytes(index);*/\n", True),
    ("acommon.java", "spliced(type) {\n  /*st.set*/ jdbcKind(type) /*($idx$, $expr$);*/\n}\n", True),
    ("acommon.java", "/*$target$ = $src$.getInt($idx$);*/\n", True),
    ("amanager.java", "/*          Reader read = ResultSet::getString;*/\n", True),
    ("aobject.java", "/*      Object v = rs.getClass().getMethod(\"getString\", int.class).invoke(rs, 1);*/\n", True),
    ("adatastore.java", "/*    st.setBigDecimal(index, value);*/\n", False),
    ("aobject.java", "/*    Connection open = st.getConnection(); rs.getMetaData();*/\n", False),
]


def check(root):
    run = subprocess.run([sys.executable, SCRIPT, root], capture_output=True, text=True)
    return run.returncode, run.stdout + run.stderr


# Methods planted in the persistent object's class, each moving a value
# around the datastore in its own way.
COMPILED_PLANTS = {
    "plantedTwoLines": "  public void plantedTwoLines(PreparedStatement st, String v) throws SQLException {\n"
                       "    st\n      .setString(1, v);\n  }\n",
    "plantedVar": "  public void plantedVar(Connection c, String v) throws SQLException {\n"
                  "    var q = c.prepareStatement(\"SELECT 1 WHERE 1 = ?\");\n    q.setString(1, v);\n  }\n",
    "plantedChain": "  public String plantedChain(PreparedStatement st) throws SQLException {\n"
                    "    return st.executeQuery().getString(1);\n  }\n",
    "plantedResultSet": "  public String plantedResultSet(PreparedStatement st) throws SQLException {\n"
                        "    return st.getResultSet().getString(1);\n  }\n",
    "plantedText": "  public void plantedText(Connection c, String v) throws SQLException {\n"
                   "    c.prepareStatement(\"DELETE FROM t WHERE name = '\" + v + \"'\").execute();\n  }\n",
    # The keys' names after the text take instructions of their own.
    "plantedTextWithKeys": "  public void plantedTextWithKeys(Connection c, String v) throws SQLException {\n"
                           "    c.prepareStatement(\"DELETE FROM t WHERE name = '\" + v + \"'\", "
                           "new String[] {\"ID\"}).execute();\n  }\n",
    "plantedTextChosen": "  public void plantedTextChosen(Connection c, String v, boolean b) throws SQLException {\n"
                         "    c.prepareStatement(b ? \"DELETE FROM t WHERE n = '\" + v + \"'\" : \"DELETE FROM t\")"
                         ".execute();\n  }\n",
    "plantedReference": "  interface PlantedReader { String read(ResultSet rs, int column) throws SQLException; }\n"
                        "  public String plantedReference(ResultSet rs) throws SQLException {\n"
                        "    PlantedReader read = ResultSet::getString;\n    return read.read(rs, 1);\n  }\n",
    "plantedReflection": "  public Object plantedReflection(ResultSet rs) throws Exception {\n"
                         "    return ResultSet.class.getMethod(\"getString\", int.class).invoke(rs, 1);\n  }\n",
    # A class named like the datastore is not the datastore.
    "plantedNamedDatastore": "  static class PlantedDatastore {\n"
                             "    static String plantedNamedDatastore(ResultSet rs) throws SQLException {\n"
                             "      return rs.getString(1);\n    }\n  }\n",
}
ANCHOR = "  private static final long serialVersionUID = 1L;\n"


def check_compiled(zoracmd):
    failures = []
    run = subprocess.run([sys.executable, SCRIPT, "--zoracmd", zoracmd, TEMPLATES], capture_output=True, text=True)
    if run.returncode != 0:
        failures.append("the checkout's compiled templates fail:\n" + run.stdout + run.stderr)
    with tempfile.TemporaryDirectory(prefix="kivgate") as root:
        copy = os.path.join(root, "java")
        shutil.copytree(TEMPLATES, copy)
        path = os.path.join(copy, "aobject.java")
        with open(path, encoding="utf-8") as source:
            text = source.read()
        if ANCHOR not in text:
            return [f"aobject.java holds no line {ANCHOR.strip()!r} to plant after"]
        with open(path, "w", encoding="utf-8") as out:
            out.write(text.replace(ANCHOR, ANCHOR + "".join(COMPILED_PLANTS.values()), 1))
        run = subprocess.run([sys.executable, SCRIPT, "--zoracmd", zoracmd, copy], capture_output=True, text=True)
        output = run.stdout + run.stderr
        for method in COMPILED_PLANTS:
            if run.returncode != 1 or f".{method}: " not in output:
                failures.append(f"{method} was not named ({run.returncode}):\n{output}")
    return failures


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--zoracmd", help="the generator, for the compiled classes' cases")
    args = parser.parse_args()
    failures = []
    if args.zoracmd:
        failures += check_compiled(args.zoracmd)
    status, output = check(TEMPLATES)
    if status != 0:
        failures.append("the checkout's templates fail:\n" + output)
    for name, text, bypass in PLANTS:
        with tempfile.TemporaryDirectory(prefix="kivgate") as root:
            copy = os.path.join(root, "java")
            shutil.copytree(TEMPLATES, copy)
            path = os.path.join(copy, name)
            with open(path, encoding="utf-8") as source:
                before = source.read()
            if not before.endswith("\n"):
                before += "\n"
            with open(path, "w", encoding="utf-8") as out:
                out.write(before + text)
            first = before.count("\n") + 1
            planted = range(first, first + text.count("\n"))
            status, output = check(copy)
            named = any(f"{path}:{line}:" in output for line in planted)
            if bypass and (status != 1 or not named):
                failures.append(f"bypass in {name} not named (status {status}):\n{text}{output}")
            if not bypass and status != 0:
                failures.append(f"no bypass in {name}, yet the check failed:\n{text}{output}")
    for failure in failures:
        print("FAIL: " + failure)
    print(f"{len(PLANTS) + 1 - len(failures)} of {len(PLANTS) + 1} cases hold")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
