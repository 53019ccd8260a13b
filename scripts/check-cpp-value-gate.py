#!/usr/bin/env python3
"""Checks that every value the C++ classes send or read passes the runtime's gate.

A value goes to the server through one binder, the runtime attribute's
(IDAAttribute binding its value, on the statements' roads: columns, keys,
predefined queries, user methods and call inputs), and comes back through
one reader, the query statement's (columns, call outputs, returned rows):
the rules of scale, money, types and casts live there. With a build tree (--build), the check reads what the build made: no
object of the system's code outside the gate's own sources (each compiled
on its own) asks the linker for
- a client entry point that binds or reads a value (SQLBindParameter,
  SQLBindCol, SQLGetData, SQLPutData, SQLParamData, SQLSetParam,
  SQLBindParam), binds through a descriptor (SQLSetDescField,
  SQLSetDescRec, SQLCopyDesc) or sets a statement attribute, which can
  change where and how many values are bound (SQLSetStmtAttr,
  SQLSetStmtOption), narrow or wide, plainly or through a weak reference,
  nor looks one up by name (a name among its string constants or its
  writable data, where it asks for a look-up: the sources of a unity
  batch are read each on its own there, so that a list of names in one
  source is no look-up of another's),
- a statement option that changes binding (row-wise binding, arrays of
  rows or parameters, their offsets and status arrays, the application's
  descriptors) set through the runtime's setStatementOption: the option a
  call hands it is read from the code (objdump), and one the code does
  not give as a constant counts as such, and
- the client layer's binding and reading members (IDASQLStatement's
  bindParameter, bindColumn, getData, putData, paramData, bindFileToParam,
  bindFileToCol),
however the call was spelt: a member pointer, std::mem_fn, a name a macro
pasted, an inline function of a header. Within the gate's objects, each
call is traced to the function whose code makes it (objdump): only the
gate's own functions there, listed by name (GATE_FUNCTIONS), may bind or
read, not another function added to the file nor another member of the
binder's classes. The build cannot see which member
of the client's function table a function reads (an offset, no symbol):
the runtime's text is read for the entry pointers (pfnSQLBindParameter ...)
outside the client layer. Nor does it compile the C++ template set as such:
the templates are read as text, and bind and read only through the
statement's whole-object calls (bindParametersUsing, fetchInto), never a
single value. Without a build tree the runtime's sources are read as text
as well: the entry points only in the client layer, its binding and
reading calls only in the gate's files.

With --zoracmd, the check also reads what the compiler made of the C++
classes generated of a mapping (the sample's orders-cpp.kiv by default)
from the tree's templates: each statement a generated class runs is a text
written from the mapping's names when the class was generated, so it is
handed to the statement as an IDAStatementText, which only a constant
converts to, and its values go as parameters. The classes are compiled at
-O0 against the staged runtime (--stage) and each call is traced to the
function that makes it (objdump): a generated function that hands a
statement any other text (a constructor, prepare or executeDirect given
one, the runtime's text-taking queries) or calls a client entry point
itself fails the check, as does a text the compiler refuses as a constant;
only the managers' select, which runs its caller's text, and a predefined
query's caller's suffix take a text made at run time.

Exits 1 naming file (and line, read as text) of each value bound or read
around the gate.

    check-cpp-value-gate.py [--build BUILD_DIR] [--zoracmd ZORACMD --stage STAGE [--compiler CXX]
                            [--mapping KIV]] [ROOT]
"""
import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile

from builtobjects import BuiltObjects, batched_gate_sources, disassembly, is_test_path, looked_up_names

# Where the client entry points are loaded and wrapped: the statement
# handle's own calls, which nothing but the gate calls in turn.
CLIENT_LAYER = {
    "runtime/ida/idasql.hpp",
    "runtime/ida/idasqlfn.cpp",
    "runtime/ida/idasqlstm.cpp",
}

# The gate, by file, with what each holds of it.
GATE = {
    "runtime/ida/idaattr.hpp": "the attribute's binder",
    "runtime/ida/idaattr.cpp": "the attribute's binder: every value's own C and SQL type, its checks",
    "runtime/ida/idastmt.hpp": "the statements' binder and reader",
    "runtime/ida/idastmt.cpp": "the statements' binder and reader: parameters, columns, outputs",
    "runtime/ida/idacall.cpp": "the statement's call road: its inputs through the attribute's binder, cast",
    # The client layer asks the server which of a statement's parameters are
    # zoned before it runs; it reads the numbers of its own question.
    "runtime/ida/idazoned.cpp": "the client layer's own question about a statement's parameters",
    # A connection asks its server once how it writes floating-point
    # numbers; it reads the two settings of its own question.
    "runtime/ida/idasqlenv.cpp": "the connection's own question about its server's floating-point digits",
    # A locator binds the server's handle it holds and the texts of the
    # large-object functions it runs, on the Skarn client alone.
    "runtime/ida/idaloctr.hpp": "the locators' own handles",
    "runtime/ida/idaloctr.cpp": "the locators' own handles",
}

ENTRY_POINTS = re.compile(
    r"\b(?:pfn)?SQL(?:BindParameter|BindCol|GetData|PutData|ParamData|SetParam|BindParam|SetDescField|SetDescRec|"
    r"CopyDesc|SetStmtAttr|SetStmtOption)\b")
CLIENT_CALLS = re.compile(r"\b(?:bindParameter|bindColumn|getData|putData)\s*\(")
TEMPLATE_CALLS = re.compile(
    r"\b(?:bindParameter|bindColumn|getData|putData|bindParametersUsingModifiedOf|setAsParameter)\s*\(|"
    r"\bSQL(?:BindParameter|BindCol|GetData|PutData|ParamData|SetParam|BindParam|SetDescField|SetDescRec|CopyDesc|"
    r"SetStmtAttr|SetStmtOption)\b|\bsqlStatement\s*\(|"
    r"\bsetStatementOption\s*\(\s*SQL_(?:ATTR_(?:ROW_|ROWS_|PARAM|APP_)|ROWSET_SIZE|BIND_TYPE)")


# The gate's objects: its sources, compiled each on its own.
GATE_OBJECTS = {path for path in set(CLIENT_LAYER) | set(GATE) if path.endswith(".cpp")}
# The gate's own functions in each of its objects: the binder's and
# reader's functions that bind or read, by name (a lambda of one counts as
# its own), and the client layer's classes whole, which wrap the entry
# points. The optimised build inlines some helpers into their callers that
# the sanitizer build keeps apart, so both are listed. A function of
# another kind there (a free function, another member of the same class)
# that binds or reads a value is a bypass all the same: the gate is its
# functions, not their files nor their classes. A function of the gate
# that comes to bind or read is added here, where a reviewer sees it.
HELPER = "(anonymous namespace)::"
GATE_FUNCTIONS = {
    "runtime/ida/idaattr.cpp": (HELPER + "bindChecked", HELPER + "bindOn", HELPER + "askSqlite",
                                "IDAAttribute::bindColumn"),
    "runtime/ida/idastmt.cpp": (HELPER + "checkStoredClass", HELPER + "requireUnroundedFloating",
                                "IDAQueryStatement::bindStorageClasses", "IDAQueryStatement::completeFetched",
                                "IDAQueryStatement::requireExactFloating",
                                "IDAQueryStatement::completeServerTexts", "IDAQueryStatement::requireBytes",
                                "IDAQueryStatement::requireNoDateTimeText", "IDAStatement::bindOutputText",
                                "IDAStatement::completeOutputs"),
    "runtime/ida/idacall.cpp": ("IDAQueryStatement::knownColumns", "IDAStatement::blockLiterals"),
    "runtime/ida/idazoned.cpp": ("ida::zoned::" + HELPER + "numbersOf",),
    "runtime/ida/idasqlenv.cpp": ("IDASQLConnection::askFloatDigits",),
    "runtime/ida/idaloctr.cpp": ("IDAClobLocator::ASCII", "IDAClobLocator::REPLACE", "IDAClobLocator::leftOrRight",
                                 "IDALocator::bindLocator", "IDALocator::bindText", "IDALocator::putContentsToFile",
                                 "IDALocator::readResult", "IDALocator::setContentsFromFile"),
    "runtime/ida/idasqlstm.cpp": ("IDASQLStatement::", "IDASQLStatementBase::", "IDALOBStatement::", HELPER),
    "runtime/ida/idasqlfn.cpp": ("IDSCLIFunctions::", "IDSSkarnFunctions::", "IDSODBCFunctions::",
                                 "IDSJDBCFunctions::", HELPER),
}
FUNCTION = re.compile(r"^[0-9a-f]+ <(.+)>:$")
RELOCATION = re.compile(r"R_X86_64_\w+\s+(.+?)(?:[-+]0x[0-9a-f]+)?$")


def function_name(demangled):
    """A demangled function's qualified name, without its parameters (a
    lambda's is its enclosing function's)."""
    marked = demangled.replace("(anonymous namespace)", "{anonymous}")
    return marked.split("(", 1)[0].replace("{anonymous}", "(anonymous namespace)")


def is_gate_function(name, owners):
    """Whether a function of a gate object is the gate's own: one named in
    owners, a member of a class named there whole ("Class::"), or a
    standard library instance made for a lambda of one (a std::function's
    invoker)."""
    whole = tuple(owner for owner in owners if owner.endswith("::"))
    if function_name(name) in owners or (whole and name.startswith(whole)):
        return True
    return name.startswith("std::") and "{lambda" in name and any(
        re.search(r"[<, ]" + re.escape(owner) + (r"" if owner.endswith("::") else r"\("), name) for owner in owners)


def callers_in(obj, wanted):
    """{function: {callee}} of the functions of an object whose code refers
    to a symbol wanted takes (a demangled name), from its disassembly."""
    found, function = {}, "?"
    for line in disassembly(obj, wanted).splitlines():
        match = FUNCTION.match(line)
        if match:
            function = match.group(1)
            continue
        match = RELOCATION.search(line)
        if match and wanted(match.group(1)):
            found.setdefault(function, set()).add(match.group(1))
    return found
ENTRY_SYMBOL = re.compile(r"^SQL(?:BindParameter|BindCol|GetData|PutData|ParamData|SetParam|BindParam|SetDescField|"
                          r"SetDescRec|CopyDesc|SetStmtAttr|SetStmtOption)[AW]?$")
# The runtime's road to a statement option, and the options that change
# binding (sqlext.h): the row-wise binding type, the row array and
# parameter set sizes, the bind offsets, status and operation arrays, and
# the application's descriptors.
SET_OPTION = re.compile(r"^(?:IDASQLStatement|IDAStatement|IDAResultSet)::setStatementOption\(")
BINDING_OPTIONS = {5: "SQL_ATTR_ROW_BIND_TYPE", 9: "SQL_ROWSET_SIZE", 17: "SQL_ATTR_PARAM_BIND_OFFSET_PTR",
                   18: "SQL_ATTR_PARAM_BIND_TYPE", 19: "SQL_ATTR_PARAM_OPERATION_PTR", 20: "SQL_ATTR_PARAM_STATUS_PTR",
                   21: "SQL_ATTR_PARAMS_PROCESSED_PTR", 22: "SQL_ATTR_PARAMSET_SIZE", 23: "SQL_ATTR_ROW_BIND_OFFSET_PTR",
                   24: "SQL_ATTR_ROW_OPERATION_PTR", 25: "SQL_ATTR_ROW_STATUS_PTR", 26: "SQL_ATTR_ROWS_FETCHED_PTR",
                   27: "SQL_ATTR_ROW_ARRAY_SIZE", 10010: "SQL_ATTR_APP_ROW_DESC", 10011: "SQL_ATTR_APP_PARAM_DESC"}
SECOND_ARGUMENT = re.compile(r"^\s*[0-9a-f]+:\s+mov[zs]?[wl]?\s+\$0x([0-9a-f]+),%(?:esi|si|rsi)$")
CLIENT_MEMBERS = re.compile(r"^IDASQLStatement(?:Base)?::(?:bindParameter|bindColumn|getData|putData|paramData|"
                            r"bindFileToParam|bindFileToCol)\(")
LOOK_UPS = re.compile(r"^(?:dlsym|dlvsym|IDynamicLinkLibrary::procAddress\(|IDSCLIFunctions::getFunction\()")
POINTERS = re.compile(r"\bpfnSQL(?:BindParameter|BindCol|GetData|PutData|ParamData|SetParam|BindParam|SetStmtOption)\b")


def binding_options(obj):
    """(function, option) of each call of the runtime's setStatementOption
    in an object whose option changes binding: a name of BINDING_OPTIONS,
    or "an option not given as a constant" where the code does not load
    one into the second argument just before the call."""
    found, function, recent = [], "?", []
    for line in disassembly(obj, lambda name: bool(SET_OPTION.match(name))).splitlines():
        match = FUNCTION.match(line)
        if match:
            function, recent = match.group(1), []
            continue
        match = RELOCATION.search(line)
        # A setStatementOption of the runtime hands on its caller's option,
        # which is read where that caller calls it.
        if match and SET_OPTION.match(match.group(1)) and not SET_OPTION.match(function):
            loads = [r for r in recent[-6:] if re.search(r",%(?:esi|si|rsi)$", r)]
            constant = SECOND_ARGUMENT.match(loads[-1]) if loads else None
            if loads and re.search(r"\sxor\s+%esi,%esi$", loads[-1]):
                continue  # option 0, the query's time-out
            if constant is None:
                found.append((function, "an option not given as a constant"))
            elif int(constant.group(1), 16) in BINDING_OPTIONS:
                found.append((function, BINDING_OPTIONS[int(constant.group(1), 16)]))
            continue
        if re.match(r"^\s*[0-9a-f]+:\s", line):
            recent.append(line.rstrip())
    return found


def is_system_source(path):
    """The system's code, the client libraries apart: they define the entry
    points and forward them to the driver manager by name."""
    path = path[len("BUILD/"):] if path.startswith("BUILD/") else path
    return not is_test_path(path) and not path.startswith("platform/clients/")


def built_faults(objects):
    """A message for each object of the system's code that binds or reads a
    value around the gate, and for each gate source batched with others."""
    faults = []
    system = objects.objects(is_system_source)
    checked = [obj for obj in system if not all(f in GATE_OBJECTS for f in objects.sources[obj])]
    gates = [obj for obj in system if len(objects.sources[obj]) == 1 and objects.sources[obj][0] in GATE_FUNCTIONS]
    undefined = objects.undefined(checked + gates)
    for obj in gates:
        if not any(CLIENT_MEMBERS.match(name) or ENTRY_SYMBOL.match(name) for name in undefined.get(obj, {})):
            continue
        owners = GATE_FUNCTIONS[objects.sources[obj][0]]
        wanted = lambda name: bool(CLIENT_MEMBERS.match(name) or ENTRY_SYMBOL.match(name))
        for function, callees in sorted(callers_in(obj, wanted).items()):
            if not is_gate_function(function, owners):
                faults.append(f"{objects.where(obj)}: {function} binds or reads a value, but is none of the gate's "
                              "own functions there (check-cpp-value-gate.py, GATE_FUNCTIONS): "
                              + "; ".join(sorted(callees)))
    for obj in checked:
        asked = undefined.get(obj, {})
        where = objects.where(obj)
        for name in sorted(asked):
            if ENTRY_SYMBOL.match(name):
                faults.append(f"{where}: calls the client entry point {name}, which binds or reads a value, "
                              "outside the client layer")
            elif CLIENT_MEMBERS.match(name):
                faults.append(f"{where}: binds or reads a value around the runtime's binder and reader "
                              f"(IDAAttribute, IDAStatement): {name}")
        if any(SET_OPTION.match(name) for name in asked):
            for function, option in binding_options(obj):
                faults.append(f"{where}: {function} sets {option} through setStatementOption, which changes "
                              "how the statement's values are bound, around the runtime's binder and reader")
        for source, text in looked_up_names(objects, obj, asked, LOOK_UPS, ENTRY_SYMBOL.match):
            faults.append(f"{source}: looks up the client entry point {text} by name outside the client layer")
    return faults + batched_gate_sources(objects, lambda f: f in GATE_OBJECTS)


# Generated C++ (with --zoracmd): what the classes generated of a mapping
# hand their statements as text. Their statements are texts written from
# the mapping's names when the classes were generated, constants of the
# program (IDAStatementText converts from a constant only); their values
# are parameters. A function of the runtime's statement and query classes
# that takes a text (char const*, IString) from generated code is a way for
# a value to go into a statement's text, save
# - the select that runs its caller's whole text (the managers' select,
#   text as given) and a predefined query's caller's suffix,
# - prepare and executeDirect without a text (a null pointer), and
# - the members whose texts are names, not SQL (NAMED_TEXTS).
STATEMENT_CLASSES = re.compile(r"^(?:IDAStatement|IDAQueryStatement|IDAQueryBase|IDAQuery|IDATableQuery|IDAResultSet|"
                               r"IDAESQLStatement|IDASQLStatement(?:Base)?|IDALOBStatement|IDatastoreBaseCLI|"
                               r"IDatastoreCLI)::")
TAKES_TEXT = re.compile(r"\((?:.*[(, ])?(?:char const\*|IString(?: const&)?)[,)]")
CALLER_TEXT = re.compile(r"^IDAQueryStatement::IDAQueryStatement\(IDatastoreBaseCLI\*, (?:char const\*|IString const&)\)$")
CALLER_TEXT_FUNCTIONS = re.compile(r"^\w+(?:DataId)?ManagerBase::select\(IDatastoreBaseCLI&, IString const&, "
                                   r"IDADataObject const&\)$")
SUFFIXED = "IDAQueryStatement::IDAQueryStatement(IDatastoreBaseCLI*, IDAStatementText, char const*)"
SUFFIX_FUNCTIONS = re.compile(r"^\w+Manager::\w+\(IDatastoreBaseCLI&.*, char const\*\)$")
NULL_TEXT = re.compile(r"^(?:IDAStatement|IDAQueryStatement)::(?:prepare|executeDirect)\(char const\*\)$")
NAMED_TEXTS = re.compile(r"^IDAStatement::(?:typeArgument|nameOutput)\(")
CALL = re.compile(r"^\s*[0-9a-f]+:\s+call\s")
NULL_SECOND = re.compile(r"^\s*[0-9a-f]+:\s+(?:mov\s+\$0x0,%e?si|xor\s+%esi,%esi|mov\s+\$0x0,%rsi)$")


def text_handed(disassembly):
    """(function, callee, whether its second argument was set to null just
    before the call) of each call of a statement class's function that
    takes a text, in objdump -dr -C output of code compiled at -O0."""
    found = []
    function, recent = "?", []
    for line in disassembly.splitlines():
        match = FUNCTION.match(line)
        if match:
            function, recent = match.group(1), []
            continue
        match = RELOCATION.search(line)
        if match:
            callee = match.group(1)
            if recent and CALL.match(recent[-1]) and (STATEMENT_CLASSES.match(callee) and TAKES_TEXT.search(callee)
                                                      or callee.startswith("SQL") or CALLER_TEXT_FUNCTIONS.match(callee)):
                # At -O0 the arguments are loaded last to first, the object
                # (rdi) after the text (rsi).
                loads = [r for r in recent[-4:-1] if "%rsi" in r or "%esi" in r]
                found.append((function, callee, bool(loads) and bool(NULL_SECOND.match(loads[-1]))))
            continue
        if re.match(r"^\s*[0-9a-f]+:\s", line):
            recent.append(line.rstrip())
    return found


def generated_faults(disassembly):
    """A message for each text a generated function hands a statement other
    than its constants."""
    faults = []
    for function, callee, null in text_handed(disassembly):
        if callee.startswith("SQL"):
            faults.append(f"{function}: calls the client entry point {callee} itself, around the runtime")
        elif CALLER_TEXT_FUNCTIONS.match(callee):
            faults.append(f"{function}: runs a text made at run time through {callee}, the select of its caller's "
                          "text, not a constant (IDAStatementText): a value goes into its text")
        elif CALLER_TEXT.match(callee) and CALLER_TEXT_FUNCTIONS.match(function):
            continue
        elif callee == SUFFIXED and SUFFIX_FUNCTIONS.match(function):
            continue
        elif NULL_TEXT.match(callee) and null:
            continue
        elif NAMED_TEXTS.match(callee):
            continue
        else:
            faults.append(f"{function}: hands a statement a text made at run time ({callee}), not a constant "
                          "(IDAStatementText): a value goes into its text")
    return faults


def code_of(line, in_comment):
    """The line without its comments (// and /* */), and whether a block
    comment runs on past it."""
    out = []
    at = 0
    while at < len(line):
        if in_comment:
            end = line.find("*/", at)
            if end < 0:
                return "".join(out), True
            at = end + 2
            in_comment = False
            continue
        if line.startswith("//", at):
            break
        if line.startswith("/*", at):
            in_comment = True
            at += 2
            continue
        if line[at] == '"':
            # A string literal: kept, so that text written into generated
            # code counts, but a comment marker inside it does not.
            end = at + 1
            while end < len(line) and line[end] != '"':
                end += 2 if line[end] == "\\" else 1
            out.append(line[at:end + 1])
            at = end + 1
            continue
        out.append(line[at])
        at += 1
    return "".join(out), in_comment


def runtime_sources(root):
    base = os.path.join(root, "runtime")
    for folder, dirs, files in os.walk(base):
        dirs[:] = sorted(d for d in dirs if d != "tests" and d != "abi")
        for name in sorted(files):
            if name.endswith((".cpp", ".hpp", ".h", ".c")):
                yield os.path.relpath(os.path.join(folder, name), root).replace(os.sep, "/")


def template_files(root):
    base = os.path.join(root, "templates", "cpp")
    for folder, dirs, files in os.walk(base):
        dirs[:] = sorted(d for d in dirs if d != "tests")
        for name in sorted(files):
            if name in ("CMakeLists.txt", "README.md"):
                continue
            yield os.path.relpath(os.path.join(folder, name), root).replace(os.sep, "/")


def check_runtime(root, rel, built=False):
    faults = []
    in_comment = False
    with open(os.path.join(root, rel), encoding="utf-8", errors="replace") as source:
        for number, line in enumerate(source, 1):
            code, in_comment = code_of(line, in_comment)
            if built:
                # Only what the objects cannot show: the table's pointers.
                if rel not in CLIENT_LAYER and POINTERS.search(code):
                    faults.append(f"{rel}:{number}: reads a client entry point that binds or reads a value "
                                  f"outside the client layer: {line.strip()}")
                continue
            if rel not in CLIENT_LAYER and ENTRY_POINTS.search(code):
                faults.append(f"{rel}:{number}: calls a client entry point that binds or reads a value "
                              f"outside the client layer: {line.strip()}")
            elif rel not in CLIENT_LAYER and rel not in GATE and CLIENT_CALLS.search(code):
                faults.append(f"{rel}:{number}: binds or reads a value outside the runtime's binder and "
                              f"reader (IDAAttribute, IDAStatement): {line.strip()}")
    return faults


def check_template(root, rel):
    faults = []
    with open(os.path.join(root, rel), encoding="utf-8", errors="replace") as source:
        for number, line in enumerate(source, 1):
            # A template's own comments start with "--"; what it writes is
            # the text between /* and */, and its calls beside it.
            if line.lstrip().startswith("--"):
                continue
            if TEMPLATE_CALLS.search(line):
                faults.append(f"{rel}:{number}: generated code binds or reads a single value around the "
                              f"statement's bindParametersUsing and fetchInto: {line.strip()}")
    return faults


def generated_objects_faults(root, zoracmd, stage, mapping, compiler):
    """The texts handed to statements by the C++ classes generated of the
    mapping from the tree's templates, compiled at -O0 against the staged
    runtime's headers; a list of problems when they could not be made."""
    with tempfile.TemporaryDirectory(prefix="kivcppgate") as work:
        source = os.path.join(work, "src")
        os.makedirs(source)
        shutil.copyfile(mapping, os.path.join(work, "mapping.kiv"))
        environment = dict(os.environ, KIVLANG="CPP", KIVSNIP=os.path.join(root, "templates", "cpp"))
        for variable in ("ZORASNIP", "LUCPPMAIN"):
            environment.pop(variable, None)
        # zoracmd reads an argument that begins with "/" as an option.
        run = subprocess.run([zoracmd, "/F", "/Q", "../mapping.kiv"], cwd=source, env=environment,
                             capture_output=True, text=True)
        files = sorted(os.path.join(folder, name) for folder, _, names in os.walk(source) for name in names
                       if name.endswith(".cpp"))
        if run.returncode != 0 or not files:
            return [f"zoracmd made no C++ classes of {mapping} ({run.returncode}):\n{run.stdout}{run.stderr}"]
        # One translation unit of them all, so the runtime's headers are read
        # once: the classes' names differ, as the generator makes sure.
        unit = os.path.join(work, "generated.cpp")
        with open(unit, "w", encoding="utf-8") as out:
            out.writelines(f'#include "{path}"\n' for path in files)
        obj = os.path.join(work, "generated.o")
        run = subprocess.run([compiler, "-std=c++20", "-O0", "-c", "-I", os.path.join(stage, "include", "kiv"),
                              "-I", source, unit, "-o", obj], capture_output=True, text=True)
        if run.returncode != 0:
            return [f"the C++ classes generated of {mapping} do not compile against the runtime (a statement's "
                    f"text must be a constant):\n{run.stderr[:4000]}"]
        run = subprocess.run(["objdump", "-dr", "--no-show-raw-insn", "-C", obj], capture_output=True, text=True)
        return generated_faults(run.stdout)


def main(argv):
    parser = argparse.ArgumentParser(description="Checks that C++ values pass the runtime's binder and reader.")
    parser.add_argument("--build", help="build tree whose objects are checked")
    parser.add_argument("--target", default="all", help="the target the build tree was built for (all)")
    parser.add_argument("--zoracmd", help="the generator, to read the code of the C++ classes of a mapping")
    parser.add_argument("--stage", help="the staged runtime whose headers the generated classes compile against")
    parser.add_argument("--compiler", default="g++", help="the compiler of the generated classes")
    parser.add_argument("--mapping", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "samples",
                                                          "orders-cpp.kiv"))
    parser.add_argument("root", nargs="?", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
    args = parser.parse_args(argv[1:])
    root = os.path.abspath(args.root)
    faults = []
    if args.build:
        faults += built_faults(BuiltObjects(root, os.path.abspath(args.build), args.target))
    if args.zoracmd:
        faults += generated_objects_faults(root, args.zoracmd, args.stage, args.mapping, args.compiler)
    for rel in runtime_sources(root):
        faults += check_runtime(root, rel, built=bool(args.build))
    for rel in template_files(root):
        faults += check_template(root, rel)
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} value(s) bound or read around the gate", file=sys.stderr)
        return 1
    print("every value is bound and read through the runtime's gate")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
