#!/usr/bin/env python3
"""Tests of scripts/check-cpp-value-gate.py on copies of the tree's runtime
and C++ templates, and on small build trees.

What the build made (with --build, whose compiler and runtime flags the
plants use): each way of binding or reading a value around the gate is
compiled into an object of the system's code (a weak reference, a
descriptor's binding, a statement option that changes binding among them),
and the check must name the source and the call, while an option that
binds nothing passes, as does a unity batch of a list of the entry points'
names beside a look-up of another name; a tree listing an object it has
not made fails, as does one whose object is older than its source; code
above the client layer that takes SQLGetData from the client function
table does not compile; a free function, an unlisted helper and another
member of the binder's class added to a gate source that bind are named
too, while the gate's listed function and a test pass.

The text:
The copy as it stands passes. The bypasses are then planted together in
a fresh copy, each in a file of its own, and the check must fail naming
each file and the line the bypass stands on: a value
bound on the statement handle by a runtime file outside the gate, a client
entry point called by a gate file above the client layer, and a generated
statement that binds one value itself. A mention of the same calls in a
comment passes.

The generated classes (with --zoracmd and --stage): the sample's classes
generated from a copy of the C++ templates pass; then each way of writing
a value into a statement's text is planted in a copy of the
template (a method's text built with a value, prepare handed a text, a
constant made of a text built at run time, a predefined query's text built
and run through the select of its caller's text), and the check must name it.

    check_cpp_value_gate_test.py [--build BUILD_DIR] [--zoracmd ZORACMD --stage STAGE [--compiler CXX]] [ROOT]
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

HERE = os.path.dirname(os.path.abspath(__file__))
SCRIPT = os.path.join(HERE, "..", "check-cpp-value-gate.py")
sys.path.insert(0, HERE)
from plantedbuild import PlantedBuild, flags_of  # noqa: E402

HEAD = "#include \"ida/idasql.hpp\"\n#include <functional>\n#include <sql.h>\n#include <sqlext.h>\n"
ARGS = "1, IDABase::KIV_PARAM_INPUT, IDABase::KIV_C_LONG, IDABase::KIV_INTEGER, 0, 0, v, 0, i"
# (what, code, the name the check must report of its source)
BUILT_BYPASSES = [
    ("a member pointer",
     "void f(IDASQLStatement& s, long* v, IDABase::Indicator& i) {\n  auto bind = &IDASQLStatement::bindParameter;\n"
     "  (s.*bind)(" + ARGS + "); }", "IDASQLStatement::bindParameter("),
    ("std::mem_fn", "IString f(IDASQLStatement& s) {\n"
     "  return std::mem_fn<IString(short, IDABase::SQLCType, long)>(&IDASQLStatement::getData)"
     "(s, 1, IDABase::KIV_C_CHAR, 0); }", "IDASQLStatement::getData("),
    ("a macro-pasted name", "#define PUT(what) s.what##Data(text, 4)\nvoid f(IDASQLStatement& s, const char* text) "
     "{ PUT(put); }", "IDASQLStatement::putData("),
    ("SQLBindParameter in core/services", "SQLRETURN f(SQLHSTMT h, long* v, SQLLEN* i) {\n"
     "  return SQLBindParameter(h, 1, SQL_PARAM_INPUT, SQL_C_LONG, SQL_INTEGER, 0, 0, v, 0, i); }",
     "SQLBindParameter"),
    ("bindFileToParam", "void f(IDASQLStatement& s, SQLUINTEGER* o, IDABase::Indicator& i) {\n"
     "  s.bindFileToParam(1, IDABase::KIV_INTEGER, \"f\", o, i); }", "IDASQLStatement::bindFileToParam("),
    ("bindFileToCol", "void f(IDASQLStatement& s, SQLUINTEGER* o, SQLLEN* n, IDABase::Indicator& i) {\n"
     "  s.bindFileToCol(1, \"f\", o, n, i); }", "IDASQLStatement::bindFileToCol("),
    # An optional hook: called only where something defines it.
    ("a weak reference", "#pragma weak SQLGetData\nSQLRETURN f(SQLHSTMT h, char* b, SQLLEN* n) {\n"
     "  return SQLGetData ? SQLGetData(h, 1, SQL_C_CHAR, b, 8, n) : 0; }", "SQLGetData"),
    ("a descriptor's field", "SQLRETURN f(SQLHDESC d, long* v) {\n"
     "  return SQLSetDescField(d, 1, SQL_DESC_DATA_PTR, v, 0); }", "SQLSetDescField"),
    ("a descriptor's record", "SQLRETURN f(SQLHDESC d, long* v, SQLLEN* n) {\n"
     "  return SQLSetDescRec(d, 1, SQL_C_LONG, 0, 4, 0, 0, v, n, n); }", "SQLSetDescRec"),
    ("a binding statement attribute", "SQLRETURN f(SQLHSTMT h) {\n"
     "  return SQLSetStmtAttr(h, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(10), 0); }", "SQLSetStmtAttr"),
    ("a binding statement option through the runtime", "void f(IDASQLStatement& s) {\n"
     "  s.setStatementOption(SQL_ROWSET_SIZE, 10ul); }", "sets SQL_ROWSET_SIZE through setStatementOption"),
    # The names sit in writable data, where no string constant is.
    ("a table filled by names in writable data", 'char names[][16] = {"SQLGetData", "SQLBindCol"};\n'
     "void f(IDSCLIFunctions& c, void** table) { for (int i = 0; i < 2; ++i) table[i] = c.getFunction(names[i]); }",
     "looks up the client entry point SQLGetData by name"),
    ("a statement option the code does not give", "void f(IDASQLStatement& s, unsigned short o) {\n"
     "  s.setStatementOption(o, 10ul); }", "sets an option not given as a constant through setStatementOption"),
]


def check_built(build_flags):
    failures = []
    with tempfile.TemporaryDirectory(prefix="kivvaluebuild") as top:
        root, build = os.path.join(top, "src"), os.path.join(top, "build")
        os.makedirs(build)
        compiler, flags = build_flags
        # The client function table's entries are the client layer's: code
        # above it that reads one does not compile.
        table = subprocess.run([compiler, *flags, "-fsyntax-only", "-x", "c++", "-"], capture_output=True, text=True,
                               input=HEAD + "SQLRETURN f(const IDASQLStatement& s, char* b, SQLLEN* n) {\n"
                               "  return IDSCLIFunctions::invoke(s.functions()->pfnSQLGetData, SQLHSTMT(s.handle()), "
                               "SQLUSMALLINT(1), SQLSMALLINT(SQL_C_CHAR), b, SQLLEN(8), n); }\n")
        if table.returncode == 0 or "pfnSQLGetData" not in table.stderr or "private" not in table.stderr:
            failures.append(f"core reads SQLGetData from the client function table ({table.returncode}):\n"
                            + table.stderr[:2000])
        planted = PlantedBuild(root, build, compiler)
        flags = planted.shared_head(HEAD, flags)
        # A gate function listed as binding binds; a free function added to
        # the same source, another member of the binder's class and an
        # unlisted helper there are no part of the gate.
        members = ("struct IDAStatement {\n  void bindOutputText(IDASQLStatement& s, long* v, IDABase::Indicator& i);\n"
                   "  void close(IDASQLStatement& s, long* v, IDABase::Indicator& i);\n};\n"
                   "void IDAStatement::bindOutputText(IDASQLStatement& s, long* v, IDABase::Indicator& i) "
                   "{ s.bindParameter(" + ARGS + "); }\n"
                   "void IDAStatement::close(IDASQLStatement& s, long* v, IDABase::Indicator& i) "
                   "{ s.bindParameter(" + ARGS + "); }\n")
        helper = ("namespace {\n__attribute__((noinline)) void bindIt(IDASQLStatement& s, long* v, "
                  "IDABase::Indicator& i) { s.bindParameter(" + ARGS + "); }\n}\n")
        added = "void plantedInGate(IDASQLStatement& s, long* v, IDABase::Indicator& i) { s.bindParameter(" + ARGS + "); }\n"
        planted.add("runtime/ida/idastmt.cpp", HEAD + members + helper + "void useIt(IDASQLStatement& s, long* v, "
                    "IDABase::Indicator& i) { bindIt(s, v, i); }\n" + added, flags)
        planted.add("core/services/tests/a_test.cpp", HEAD + added, flags)
        # A statement option that does not change binding passes.
        planted.add("core/services/timeout.cpp", HEAD + "void f(IDASQLStatement& s) {\n"
                    "  s.setStatementOption(SQL_QUERY_TIMEOUT, 5ul); }\n", flags)
        for number, (what, code, name) in enumerate(BUILT_BYPASSES):
            planted.add(f"core/services/planted{number}.cpp", HEAD + code + "\n", flags)
        failed = planted.make()
        failures += ["a plant did not compile: " + f for f in failed]
        run = subprocess.run([sys.executable, SCRIPT, "--build", build, root], capture_output=True, text=True)
        output = run.stdout + run.stderr
        lines = output.splitlines()
        if run.returncode != 1:
            failures.append(f"the planted bypasses pass ({run.returncode}):\n{output}")
        for number, (what, code, name) in enumerate(BUILT_BYPASSES):
            source = f"core/services/planted{number}.cpp"
            if not any(line.startswith(source + ":") and name in line for line in lines):
                failures.append(f"{what}: the check did not name {name} in {source}:\n{output}")
        gate_lines = "\n".join(line for line in lines if line.startswith("runtime/ida/idastmt.cpp"))
        named = ["plantedInGate(", "IDAStatement::close(", "bindIt("]
        if any(name not in gate_lines for name in named) or "bindOutputText" in gate_lines:
            failures.append(f"the gate's listed function counts, or a function added to its source does not:\n{output}")
        if any(line.startswith("core/services/tests/") for line in lines):
            failures.append(f"a test counts:\n{output}")
        if any(line.startswith("core/services/timeout.cpp") for line in lines):
            failures.append(f"a statement option that does not change binding counts:\n{output}")
        # A batch of core/model's list of reserved names and of a look-up of
        # a name of another kind: the list is looked up by nothing.
        for number in range(len(BUILT_BYPASSES)):
            planted.remove(f"core/services/planted{number}.cpp")
        planted.remove("runtime/ida/idastmt.cpp")
        reserved = ", ".join(f'"SQL{name}"' for name in ("BindCol", "BindParameter", "GetData", "PutData", "ParamData",
                                                          "SetDescField", "SetDescRec", "SetStmtAttr", "SetParam"))
        write_file(root, "core/model/harvested.cpp", f"const char* const reserved[] = {{{reserved}}};\n"
                   "const char* reservedAt(int i) { return reserved[i]; }\n")
        write_file(root, "core/model/loads.cpp", '#include "trellis/imodule.hpp"\n'
                   'void* l(const IDynamicLinkLibrary& d) { return d.procAddress("kivLoad3"); }\n')
        batch = os.path.join(build, "CMakeFiles", "core_model.dir", "Unity", "unity_0_cxx.cxx")
        os.makedirs(os.path.dirname(batch))
        with open(batch, "w", encoding="utf-8") as out:
            out.write(f'#include "{root}/core/model/harvested.cpp"\n#include "{root}/core/model/loads.cpp"\n')
        failures += ["a batch did not compile: " + f for f in planted.compile_as(batch, flags)]
        run = subprocess.run([sys.executable, SCRIPT, "--build", build, root], capture_output=True, text=True)
        if run.returncode != 0:
            failures.append(f"a batch of a list of names and a look-up of another name fails ({run.returncode}):\n"
                            f"{run.stdout}{run.stderr}")
        # A source changed after the build: its object holds the code of before.
        source = os.path.join(root, "core/services/timeout.cpp")
        before = os.stat(source)
        os.utime(source, (before.st_atime, before.st_mtime + 60))
        run = subprocess.run([sys.executable, SCRIPT, "--build", build, root], capture_output=True, text=True)
        os.utime(source, ns=(before.st_atime_ns, before.st_mtime_ns))
        if run.returncode != 1 or "(of core/services/timeout.cpp) is older than core/services/timeout.cpp" \
                not in run.stderr:
            failures.append(f"an object older than its source passes ({run.returncode}):\n{run.stdout}{run.stderr}")
        # A listed object the build has not made: nothing of it was read.
        unbuilt = planted.add("core/services/unbuilt.cpp", HEAD + "int u() { return 0; }\n", flags)
        planted.make()
        os.remove(unbuilt)
        run = subprocess.run([sys.executable, SCRIPT, "--build", build, root], capture_output=True, text=True)
        if run.returncode != 1 or "has not made" not in run.stderr or "core/services/unbuilt.cpp" not in run.stderr:
            failures.append(f"an object the build has not made passes ({run.returncode}):\n{run.stdout}{run.stderr}")
    return failures


# Bypasses of the generated statements' constant texts, each planted in the
# C++ template that writes them: (what, the template's text, its
# replacement, what the check must say).
METHOD_TEXT = '''/* statement(&datastore, IDAStatementText("*/ cppLiteral(m->SQLStatement) /*"));*/ endl'''
PDQ_TEXT = ('''/*  IDAQueryStatement statement(&datastore, IDAStatementText("*/ cppLiteral(pdqMethod->SQLStatement) '''
            '''/*"), sqlSuffix);*/ endl''')
GENERATED_BYPASSES = [
    ("a value written into a method's text", METHOD_TEXT,
     '''/* statement(&datastore, (IString("*/ cppLiteral(m->SQLStatement) /*") + '''
     '''std::to_string(reinterpret_cast<unsigned long>(&datastore)).c_str()).c_str());*/ endl''',
     "hands a statement a text made at run time (IDAStatement::IDAStatement(IDatastoreBaseCLI*, char const*))"),
    ("a text made at run time handed to prepare", "/*  statement.prepare();*/ endl",
     "/*  statement.prepare(IString(statement.statement()) + \" and 1 = 1\");*/ endl",
     "::prepare(char const*)"),
    ("a constant text made of a text made at run time", METHOD_TEXT,
     '''/* statement(&datastore, IDAStatementText(IString("*/ cppLiteral(m->SQLStatement) /*")));*/ endl''',
     "do not compile against the runtime"),
    ("a predefined query's argument written into its text", PDQ_TEXT,
     '''/*  IString text("*/ cppLiteral(pdqMethod->SQLStatement) /*");*/ endl '''
     '''/*  text += IString(" -- ") + std::to_string(reinterpret_cast<unsigned long>(&parameters)).c_str();*/ endl '''
     '''/*  return select(datastore, text, parameters);*/ endl '''
     '''/*  IDAQueryStatement statement(&datastore, IDAStatementText(""));*/ endl''',
     "ManagerBase::select(IDatastoreBaseCLI&, IString const&, IDADataObject const&), the select of its caller's"),
]


def write_file(root, rel, text):
    os.makedirs(os.path.dirname(os.path.join(root, rel)), exist_ok=True)
    with open(os.path.join(root, rel), "w", encoding="utf-8") as out:
        out.write(text)


def check_generated(tree, zoracmd, stage, compiler):
    """Each bypass planted in a copy of the C++ templates fails the check of
    the sample's generated classes, named; the copy as it stands passes.
    Each run generates and compiles the sample's classes, the bulk of the
    test's time, so the bypasses whose classes still compile share one copy
    (the check names every fault it finds, each must be named there), and
    one whose classes do not compile, which hides the rest, has a copy of
    its own; the copies are checked side by side."""
    template = os.path.join("templates", "cpp", "ardb.cpp")
    compiling = [plant for plant in GENERATED_BYPASSES if plant[3] != "do not compile against the runtime"]
    runs = [[]] + [[plant] for plant in GENERATED_BYPASSES if plant not in compiling] + [compiling]

    def run_plants(plants):
        failures = []
        with tempfile.TemporaryDirectory(prefix="kivgenerated") as root:
            copy_tree(tree, root)
            path = os.path.join(root, template)
            with open(path, encoding="utf-8") as source:
                text = source.read()
            for what, old, new, said in plants:
                if old not in text:
                    return [f"{what}: the template no longer holds the text the plant replaces: {old}"]
                text = text.replace(old, new, 1)
            with open(path, "w", encoding="utf-8") as out:
                out.write(text)
            run = subprocess.run([sys.executable, SCRIPT, "--zoracmd", zoracmd, "--stage", stage, "--compiler", compiler,
                                  root], capture_output=True, text=True)
            output = run.stdout + run.stderr
            if not plants and run.returncode != 0:
                failures.append(f"the sample's generated classes fail the check as they stand:\n{output}")
            for what, old, new, said in plants:
                if run.returncode != 1 or said not in output:
                    failures.append(f"{what}: the check did not say '{said}' ({run.returncode}):\n{output}")
        return failures

    with ThreadPoolExecutor(len(runs)) as pool:
        return [failure for failures in pool.map(run_plants, runs) for failure in failures]


def copy_tree(root, into):
    shutil.copytree(os.path.join(root, "runtime"), os.path.join(into, "runtime"))
    shutil.copytree(os.path.join(root, "templates", "cpp"), os.path.join(into, "templates", "cpp"))


def append(root, rel, text):
    path = os.path.join(root, rel)
    with open(path, encoding="utf-8") as source:
        lines = source.read().count("\n")
    with open(path, "a", encoding="utf-8") as out:
        out.write(text)
    return lines + 1


def check(root):
    run = subprocess.run([sys.executable, SCRIPT, root], capture_output=True, text=True)
    return run.returncode, run.stdout + run.stderr


def main(argv):
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", help="a build tree whose compiler and flags the planted objects use")
    parser.add_argument("--zoracmd", help="the generator, to check what the generated classes hand their statements")
    parser.add_argument("--stage", help="the staged runtime the generated classes compile against")
    parser.add_argument("--compiler", default="g++")
    parser.add_argument("tree", nargs="?", default=os.path.join(HERE, "..", ".."))
    args = parser.parse_args(argv[1:])
    tree = os.path.abspath(args.tree)
    failures = []
    if args.zoracmd:
        failures += check_generated(tree, os.path.abspath(args.zoracmd), os.path.abspath(args.stage), args.compiler)
    if args.build:
        build_flags = flags_of(args.build, "runtime/ida/")
        if build_flags is None:
            failures.append(f"{args.build} compiled nothing of runtime/ida")
        else:
            failures += check_built(build_flags)
    bypasses = [
        ("runtime/ida/idaquery.cpp",
         "void plantedBypass(IDAQueryStatement& s, long* v, IDABase::Indicator& i) {\n"
         "  s.sqlStatement()->bindParameter(1, IDABase::KIV_PARAM_INPUT, IDABase::KIV_C_LONG,\n"
         "                                  IDABase::KIV_INTEGER, 0, 0, v, 0, i);\n}\n"),
        ("runtime/ida/idarset.cpp",
         "IString plantedRead(IDASQLStatement& s) { return s.getData(1, IDABase::KIV_C_CHAR, 0); }\n"),
        ("runtime/ida/idacall.cpp",
         "void plantedEntry(IDASQLStatement& s) { (void)s.functions()->pfnSQLGetData; }\n"),
        ("templates/cpp/ardb.cpp",
         "planted(v) {\n  /*  statement.bindParameter(value, 1);*/ endl\n}\n"),
    ]
    with tempfile.TemporaryDirectory(prefix="kivgate") as root:
        copy_tree(tree, root)
        code, said = check(root)
        if code != 0:
            failures.append(f"the tree as it stands fails the check: {said}")
        # Comments that name the calls are no bypass.
        append(root, "runtime/ida/idaquery.cpp",
               "// A value is never bound here with bindParameter( or read with getData(.\n"
               "/* SQLBindParameter is the client layer's alone. */\n")
        append(root, "templates/cpp/ardb.cpp", "-- statement.bindParameter(value, 1) would bypass the gate\n")
        code, said = check(root)
        if code != 0:
            failures.append(f"comments naming the calls fail the check: {said}")
    # Each bypass stands in a file of its own, so one copy holds them all and
    # one run of the check must name each.
    with tempfile.TemporaryDirectory(prefix="kivgate") as root:
        copy_tree(tree, root)
        lines = [append(root, rel, text) for rel, text in bypasses]
        code, said = check(root)
        for (rel, text), line in zip(bypasses, lines):
            if code == 0:
                failures.append(f"a bypass planted in {rel} passes the check")
            elif f"{rel}:{line}:" not in said and f"{rel}:{line + 1}:" not in said:
                failures.append(f"the bypass planted in {rel} at line {line} is not named: {said}")
    for failure in failures:
        print("FAIL:", failure)
    if not failures:
        print("the gate check finds every planted bypass")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
