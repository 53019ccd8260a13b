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
ResultSet, or is cast to one of those types. A method reference to one of
those setters and getters (PreparedStatement::setString) and a method
reached by its name at run time (getMethod, getDeclaredMethod, invoke,
Class.forName) count as well.

    check-java-value-gate.py [TEMPLATES]

TEMPLATES is the folder of the Java templates (templates/java of this
checkout by default).

With --zoracmd, the check also reads what the compiler made of the
templates: zoracmd generates the Java classes of a mapping (--mapping, the
sample's orders.kiv by default) from TEMPLATES, javac compiles them and
javap shows their code. There, however the source spelt it (a receiver
and its call on two lines, a var, a chain such as executeQuery().getString
or getResultSet().getString, a method reference), every call of a JDBC
setter, getter or updater that moves a value must stand in the datastore's
class (the one adatastore.java makes: a mapped class's name and
"Datastore", compiled from its own file, with the classes nested in it),
and so must every method reached by its name through reflection
(Class.forName, getMethod, getDeclaredMethod, Method.invoke, a
MethodHandles lookup), whose target no reading of the code can tell;
every statement text handed to prepareStatement,
prepareCall or a Statement's execute or addBatch must be a constant of the
class (ldc) each way the code comes to the call (both arms of a
conditional), found below the call's further arguments by following what
each instruction takes from the stack and puts on it (an array of column
names takes several; code this cannot follow counts as a text made at run
time): generated statements are put together from the mapping's
names when the classes are generated, so a text built at run time, a
program value concatenated into it, is a bypass of the binders. The text
reading above stays for the templates' branches the mapping does not
generate, which no compiled class shows.

    check-java-value-gate.py [--zoracmd ZORACMD [--mapping KIV]] [TEMPLATES]
"""
import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile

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


# A method reference to a setter or getter, and a method reached by name.
REFERENCE = re.compile(r"::\s*(?:set|get|update)(?:" + KINDS + r")\b")
REFLECTION = re.compile(r"\.\s*(?:getMethod|getDeclaredMethod|invoke|findVirtual|findStatic)\s*\(|"
                        r"\bClass\s*\.\s*forName\s*\(")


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
        if access.search(line) or REFERENCE.search(line) or REFLECTION.search(line):
            found.append((number, line.strip()))
    return found


CLASS = re.compile(r"^(?:[a-z]+ )*(?:class|interface|enum) ([\w.$]+)")
SOURCE = re.compile(r'^\s*Compiled from "([^"]+)"')
# A method handle to a setter or getter (a method reference's target).
HANDLE = re.compile(r"REF_\w+ java/sql/(?:" + JDBC_TYPES + r")\.((?:set|get|update)(?:" + KINDS + r")):")
BOOTSTRAP = re.compile(r"^\s+(\d+): #\d+ REF_")
DYNAMIC = re.compile(r"// InvokeDynamic #(\d+):")
REFLECTS = re.compile(r"// (?:Interface)?Method java/lang/(?:Class\.(?:forName|getMethod|getDeclaredMethod)|"
                      r"reflect/Method\.invoke|invoke/MethodHandles\$Lookup\.find\w*):")
METHOD = re.compile(r"^  (?:[\w.$<>\[\], ?]+ )?([\w$<>]+)\(.*\).*;$")
INSTRUCTION = re.compile(r"^\s+\d+: (\w+)")
MOVES = re.compile(r"// (?:Interface)?Method java/sql/(?:" + JDBC_TYPES + r")\.((?:set|get|update)(?:" + KINDS + r")):")
TAKES_TEXT = re.compile(r"// (?:Interface)?Method java/sql/(?:Connection\.(?:prepareStatement|prepareCall|nativeSQL)|"
                        r"(?:Statement|PreparedStatement|CallableStatement)\.(?:execute|executeQuery|executeUpdate|"
                        r"executeLargeUpdate|addBatch)):\(Ljava/lang/String;([^)]*)\)")


def arguments_after_text(descriptor):
    """How many arguments follow the statement text in a JDBC call's
    descriptor (the text comes first)."""
    return len(re.findall(r"\[*(?:L[^;]+;|[ZBCSIJFD])", descriptor))


# What an instruction takes from the operand stack and puts on it, in
# values (a long or a double is one value). The calls are read from their
# descriptors; dup is followed by what it copies.
PUSHES_ONE = re.compile(r"^(?:[ailfd]load(?:_\d)?|aconst_null|iconst_(?:m1|\d)|[lfd]const_\d|bipush|sipush|ldc|ldc_w|"
                        r"ldc2_w|getstatic|new)$")
ONE_FOR_ONE = re.compile(r"^(?:getfield|checkcast|anewarray|newarray|arraylength|instanceof|[ilfd]neg|"
                         r"[ilfd]2[ilfdbcs])$")
TWO_FOR_ONE = re.compile(r"^(?:[ilfd](?:add|sub|mul|div|rem)|[il](?:shl|shr|ushr|and|or|xor)|[abcsilfd]aload|lcmp|"
                         r"[fd]cmp[lg])$")
THREE_FOR_NONE = re.compile(r"^[abcsilfd]astore$")
ONE_FOR_NONE = re.compile(r"^(?:[ailfd]store(?:_\d)?|pop)$")
CALL_DESCRIPTOR = re.compile(r"// (?:(?:Interface)?Method|InvokeDynamic) [^:]*(?::\w+)?:\(([^)]*)\)(\S)")
BRANCH = re.compile(r"^\s+\d+: (?:goto|goto_w|if\w*)\s+(\d+)")
# The instructions after which the code does not go on to the next one.
ENDS_WAY = {"goto", "goto_w", "athrow", "return", "areturn", "ireturn", "lreturn", "freturn", "dreturn",
            "tableswitch", "lookupswitch"}
BRANCH_TAKES = {"goto": 0, "goto_w": 0, "ifeq": 1, "ifne": 1, "iflt": 1, "ifge": 1, "ifgt": 1, "ifle": 1,
                "ifnull": 1, "ifnonnull": 1, "if_icmpeq": 2, "if_icmpne": 2, "if_icmplt": 2, "if_icmpge": 2,
                "if_icmpgt": 2, "if_icmple": 2, "if_acmpeq": 2, "if_acmpne": 2}
OFFSET = re.compile(r"^\s+(\d+): ")


def stack_effect(line):
    """(taken, put) of an instruction line of javap -c, or None for one
    this reading does not follow."""
    operation = INSTRUCTION.match(line).group(1)
    if PUSHES_ONE.match(operation):
        return 0, 1
    if ONE_FOR_ONE.match(operation):
        return 1, 1
    if TWO_FOR_ONE.match(operation):
        return 2, 1
    if THREE_FOR_NONE.match(operation):
        return 3, 0
    if ONE_FOR_NONE.match(operation):
        return 1, 0
    if operation in BRANCH_TAKES:
        return BRANCH_TAKES[operation], 0
    if operation.startswith("invoke"):
        call = CALL_DESCRIPTOR.search(line)
        if call is None:
            return None
        taken = arguments_after_text(call.group(1)) + (operation not in ("invokestatic", "invokedynamic"))
        return taken, 0 if call.group(2) == "V" else 1
    return None


def pushed_by(recent, depth):
    """The instruction lines of recent (a method's lines up to and with a
    call, in order) that may have put the value depth places below the top
    of the stack when the call runs, each way the code may come there (both
    arms of a conditional); None where a way cannot be followed (an
    instruction of unknown effect)."""
    offsets = {int(OFFSET.match(line).group(1)): at for at, line in enumerate(recent)}
    comes_from = {at: [] for at in range(len(recent))}
    for at, line in enumerate(recent):
        operation = INSTRUCTION.match(line).group(1)
        if at + 1 < len(recent) and operation not in ENDS_WAY:
            comes_from[at + 1].append(at)
        branch = BRANCH.match(line)
        if branch and int(branch.group(1)) in offsets:
            comes_from[offsets[int(branch.group(1))]].append(at)
    found, seen, pending = [], set(), [(len(recent) - 1, depth)]
    while pending:
        at, depth = pending.pop()
        if (at, depth) in seen:
            continue
        seen.add((at, depth))
        if not comes_from[at]:
            return None  # the method's start, or code before what was read
        for before in comes_from[at]:
            line = recent[before]
            if INSTRUCTION.match(line).group(1) == "dup":
                pending.append((before, 0 if depth <= 1 else depth - 1))
                continue
            effect = stack_effect(line)
            if effect is None:
                return None
            taken, put = effect
            if depth < put:
                found.append(line)
            else:
                pending.append((before, depth + taken - put))
    return found


def datastores(disassembly):
    """The datastore's classes in javap output: each mapped class's name and
    "Datastore", compiled from a file of that name, and the classes nested
    in one of them. Another class whose name ends so is none of them."""
    sources, classes = {}, []
    source = None
    for line in disassembly.splitlines():
        match = SOURCE.match(line)
        if match:
            source = match.group(1)
            continue
        match = CLASS.match(line)
        if match:
            classes.append(match.group(1))
            sources[match.group(1)] = source
            source = None
    top = {name for name in classes if "$" not in name}
    own = {name for name in top if name.endswith("Datastore") and name[:-len("Datastore")] in top
           and sources.get(name) == name.rsplit(".", 1)[-1] + ".java"}
    return own | {name for name in classes if name.split("$", 1)[0] in own and sources.get(name) ==
                  name.split("$", 1)[0].rsplit(".", 1)[-1] + ".java"}


def handles_of(block):
    """{bootstrap method: [setter or getter named by its arguments]} of one
    class's BootstrapMethods in javap -v output."""
    found, current = {}, None
    for line in block:
        match = BOOTSTRAP.match(line)
        if match:
            current = int(match.group(1))
            continue
        match = HANDLE.search(line)
        if match and current is not None:
            found.setdefault(current, []).append(match.group(1))
    return found


def compiled_bypasses(disassembly):
    """(class.method, what) of each value moved around the datastore, each
    method reached by name outside it and each statement text not
    constant, in javap -v -p output."""
    found = []
    own = datastores(disassembly)
    # Each class's method handles: javap prints its bootstrap methods after
    # its code, so the class's lines are read whole first.
    blocks, current = {}, None
    for line in disassembly.splitlines():
        match = CLASS.match(line)
        if match:
            current = match.group(1)
        if current is not None:
            blocks.setdefault(current, []).append(line)
    references = {klass: handles_of(lines) for klass, lines in blocks.items()}
    klass = method = None
    recent = []
    for line in disassembly.splitlines():
        match = CLASS.match(line)
        if match:
            klass, method, recent = match.group(1), None, []
            continue
        match = METHOD.match(line)
        if match:
            method, recent = match.group(1), []
            continue
        match = INSTRUCTION.match(line)
        if not match or klass is None:
            continue
        moved = MOVES.search(line)
        if moved and klass not in own:
            found.append((f"{klass}.{method}", f"calls {moved.group(1)} around the datastore's binders and readers"))
        dynamic = DYNAMIC.search(line)
        if dynamic and klass not in own:
            for target in references.get(klass, {}).get(int(dynamic.group(1)), []):
                found.append((f"{klass}.{method}", f"refers to {target} around the datastore's binders and readers"))
        if REFLECTS.search(line) and klass not in own:
            found.append((f"{klass}.{method}", "reaches a method by its name at run time, which may move a value "
                                               "around the datastore's binders and readers"))
        text = TAKES_TEXT.search(line)
        if text:
            # The text lies below the arguments after it, which may take
            # several instructions each (an array of column names built).
            pushed = pushed_by(recent + [line], arguments_after_text(text.group(1)))
            if not pushed or any(INSTRUCTION.match(p).group(1) not in ("ldc", "ldc_w") for p in pushed):
                found.append((f"{klass}.{method}", "hands a statement a text made at run time, not a constant of "
                                                   "the class: a value goes into its text"))
        recent.append(line)
    return found


def generated_bypasses(templates, zoracmd, mapping):
    """The bypasses javap shows in the classes generated from the templates
    for the mapping; a list of problems when they could not be made."""
    with tempfile.TemporaryDirectory(prefix="kivjavagate") as work:
        source, classes = os.path.join(work, "src"), os.path.join(work, "classes")
        os.makedirs(source)
        os.makedirs(classes)
        shutil.copyfile(mapping, os.path.join(work, "mapping.kiv"))
        environment = dict(os.environ, KIVLANG="JAVA", ZORASNIP=os.path.abspath(templates))
        for variable in ("KIVSNIP", "LUCPPMAIN"):
            environment.pop(variable, None)
        # zoracmd reads an argument that begins with "/" as an option.
        run = subprocess.run([zoracmd, "/F", "/Q", "../mapping.kiv"], cwd=source, env=environment,
                             capture_output=True, text=True)
        files = sorted(os.path.join(folder, name) for folder, _, names in os.walk(source) for name in names
                       if name.endswith(".java"))
        if run.returncode != 0 or not files:
            return [], [f"zoracmd made no Java classes of {mapping} ({run.returncode}):\n{run.stdout}{run.stderr}"]
        # A short-lived compiler: the JIT's top tier would not pay back.
        quick = ["-J-XX:TieredStopAtLevel=1", "-J-XX:+UseSerialGC"]
        # Each class keeps the name of its source file, which tells the
        # datastore's classes from any other named like them.
        run = subprocess.run(["javac", *quick, "-nowarn", "-proc:none", "-g:source", "-encoding", "UTF-8", "-d", classes,
                              *files], capture_output=True, text=True)
        if run.returncode != 0:
            return [], [f"javac refused the classes generated of {mapping}:\n{run.stdout}{run.stderr}"]
        compiled = sorted(os.path.join(folder, name) for folder, _, names in os.walk(classes) for name in names
                          if name.endswith(".class"))
        run = subprocess.run(["javap", *quick, "-v", "-p", *compiled], capture_output=True, text=True)
        if run.returncode != 0:
            return [], [f"javap could not read the compiled classes:\n{run.stderr}"]
        return compiled_bypasses(run.stdout), []


def main(argv):
    parser = argparse.ArgumentParser(description="Checks that generated Java moves every value through its datastore.")
    parser.add_argument("--zoracmd", help="the generator, to read the compiled classes of a mapping")
    parser.add_argument("--mapping", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "samples",
                                                          "orders.kiv"))
    parser.add_argument("root", nargs="?", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), "..",
                                                                "templates", "java"))
    args = parser.parse_args(argv[1:])
    root = args.root
    if not os.path.isdir(root):
        print(f"check-java-value-gate: no folder {root}", file=sys.stderr)
        return 2
    failures = 0
    if args.zoracmd:
        found, problems = generated_bypasses(root, args.zoracmd, args.mapping)
        for problem in problems:
            print(f"check-java-value-gate: {problem}")
            failures += 1
        for where, what in sorted(set(found)):
            print(f"{where}: {what}")
            failures += 1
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
