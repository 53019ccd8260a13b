#!/usr/bin/env python3
"""Checks that the runtime's ABI number changes whenever its public interface does.

Programs link the runtime's libraries (zoracl10.so, trellis.so) by their
ABI number (zoracl10.so.1): a program built against one number does not
start against libraries of another, and the loader says which file it
lacks. That only protects programs if the number goes up with every change
that breaks them, so this check keeps a description of the public interface
beside the sources (runtime/abi/) and compares the built one with it, in
two parts:

- each library's exported interface (runtime/abi/<library>.abi): abidw
  (abigail-tools) describes the functions and variables the library exports
  with their types, read from its debug information, and abidiff compares
  that with the stored description. A function or variable that went away,
  or whose type changed (a return type from long to int keeps the mangled
  name), breaks programs. Symbols of vague linkage (weak: inline functions,
  template instances, virtual tables of classes without a key function)
  are left out where every program that uses one carries its own copy,
  which of them a library holds depending on how it was optimised; a weak
  function whose code lies in a source of the library (a member of a class
  template defined there, which programs deriving from an instance call)
  is kept: no program can make it.
- the layout of every type that the public headers define or the exported
  interface reaches (runtime/abi/layout.txt), the standard library's apart.
  A probe that includes every installed header (STAGE/include/kiv) and
  instantiates the public templates (runtime/abi/instances.cpp) is
  compiled with full type debug information, which also covers the
  classes used only inline and the class templates, which no library holds
  until something instantiates them; the libraries' own descriptions give
  the types their exports reach from private headers. For each class,
  union and enumeration this keeps what a program compiled against it
  depends on: its size, its bases and their offsets, its data members with
  their offsets and types, its virtual functions with their slots, an
  enumeration's values. Every described type is compared whichever side
  reaches it: a member added to a class together with a new function that
  takes it is a changed layout, not an addition. Besides the types, what a
  program compiles in from the headers: each typedef and alias with the
  type it names, the value of each constant (a static constant member, a
  constant of a namespace) as the compiler recorded it in the probe's
  debug information, each macro the installed headers define with its
  text (include guards apart), as the preprocessor saw it, each default
  argument of a function the headers declare (the declaration as written)
  and the body of each function the headers define (inline functions and
  the members of class templates, a digest of its code), each default
  initializer of a data member of a class template, and each function
  declaration that says noexcept: a program calls a function with the
  defaults, runs the inline code its header gave it when it was compiled,
  constructs its instances' members with the initializers it saw, and
  relies on a noexcept function not to throw.

The descriptions are written in an order that depends only on what they
describe (types named by abidw's hashes of them, one translation unit,
sorted), so that a refresh of an unchanged tree changes no line and an
interface change is a diff a reviewer can read.

The stored descriptions are those of the test command's main tree (an
optimised build, not the sanitizer build, whose libraries export
everything).

Exits 1 when:
- the libraries' SONAMEs carry different numbers, or none;
- the number is the described one but the interface differs: bump the
  number (KIV_RUNTIME_ABI in the top-level CMakeLists.txt) when something
  changed or went away; refresh alone when things were only added;
- the number is not the described one: refresh the description;
- a public class template is not instantiated by the instances file.

--refresh writes the description anew, except when something described
changed or went away while the number stayed: then it says to bump first.

    scripts/check-abi.py --stage STAGE [--cxx COMPILER] [--abi-dir DIR] [--refresh]
"""
import argparse
import difflib
import os
import re
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ElementTree
from concurrent.futures import ThreadPoolExecutor

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
ABI_DIR = os.path.join(ROOT, "runtime", "abi")
# The libraries programs link, which carry the runtime's ABI number.
LIBRARIES = ("zoracl10", "trellis")
HEADER_SUFFIXES = (".hpp", ".h")


def fail(message):
    print("check-abi: " + message)
    sys.exit(1)


def abi_number(stage):
    """The number in the SONAME of every runtime library, which must agree."""
    numbers = {}
    for library in LIBRARIES:
        path = os.path.join(stage, "lib", library + ".so")
        if not os.path.exists(path):
            fail(f"{path} is missing: build the runtime first")
        dynamic = subprocess.run(["readelf", "-d", path], check=True, capture_output=True, text=True).stdout
        match = re.search(r"Library soname: \[" + re.escape(library) + r"\.so\.(\d+)\]", dynamic)
        if not match:
            fail(f"{path} carries no ABI number in its SONAME")
        numbers[library] = int(match.group(1))
    if len(set(numbers.values())) != 1:
        fail("the runtime's libraries carry different ABI numbers: " +
             ", ".join(f"{name}.so.{number}" for name, number in numbers.items()))
    return next(iter(numbers.values()))


def public_headers(include):
    headers = []
    for dirpath, _, filenames in os.walk(include):
        headers.extend(os.path.relpath(os.path.join(dirpath, f), include)
                       for f in filenames if f.endswith(HEADER_SUFFIXES))
    if not headers:
        fail(f"{include} holds no headers")
    return sorted(headers)


# A class template's definition: "template <...> class|struct [MACRO] Name"
# followed by its bases or its body (explicit specializations, "template <>",
# define no template).
TEMPLATE = re.compile(r"template\s*<\s*[^>\s][^;{]*?>\s*(?:class|struct)\s+(?:[A-Z_]+\s+)?(\w+)\s*(?:\{|:(?!:)|final)")


def class_templates(include, headers):
    """The names of the class templates the public headers define."""
    names = set()
    for header in headers:
        with open(os.path.join(include, header), encoding="utf-8", errors="replace") as text:
            names.update(TEMPLATE.findall(text.read()))
    return names


def dump_types(include, headers, instances, cxx, work):
    """abidw's description of every type the public headers define, with
    the instances of their class templates that the instances file makes."""
    probe = os.path.join(work, "probe.cpp")
    with open(probe, "w", encoding="utf-8") as out:
        for header in headers:
            out.write(f'#include "{header}"\n')
        out.write(f'#include "{os.path.abspath(instances)}"\n')
        # abidw reads only a library that exports something.
        out.write('extern "C" int kiv_abi_probe() { return 0; }\n')
    library = os.path.join(work, "probe.so")
    # Every type in full, even one the probe does not use, and a class with
    # virtual functions too, which the compiler otherwise describes only
    # where its virtual table is emitted.
    subprocess.run([cxx, "-std=c++20", "-I", include, "-g", "-O0", "-fno-eliminate-unused-debug-types",
                    "-femit-class-debug-always", "-fPIC", "-shared", "-o", library, probe], check=True)
    dump = os.path.join(work, "probe.abi")
    abidw(library, dump, "--load-all-types")
    return canonical(ElementTree.parse(dump).getroot()), library, probe


DIE = re.compile(r"^\s*<(\d+)><[0-9a-f]+>: Abbrev Number: \d+(?: \((DW_TAG_\w+)\))?")
ATTRIBUTE = re.compile(r"^\s*<[0-9a-f]+>\s+(DW_AT_\w+)\s*:\s*(.*)$")
DIE_SCOPES = {"DW_TAG_namespace": None, "DW_TAG_class_type": None, "DW_TAG_structure_type": None,
              "DW_TAG_union_type": None}


def constants(library, scopes):
    """{qualified name: value} of the constants the probe's debug information
    gives a value (a static constant member, a constant of a namespace), in
    the scopes given (the public classes and namespaces): the value each
    program compiled against the headers holds."""
    run = subprocess.run(["readelf", "--wide", "--debug-dump=info", library], capture_output=True, text=True)
    found = {}
    stack = []  # (depth, scope name or None)
    current = None

    def finish(die):
        if die and die["tag"] in ("DW_TAG_variable", "DW_TAG_member") and "value" in die and die.get("name"):
            scope = "::".join(name for _, name in die["scope"] if name)
            if scope in scopes:
                found[f"{scope}::{die['name']}" if scope else die["name"]] = die["value"]

    for line in run.stdout.splitlines():
        match = DIE.match(line)
        if match:
            finish(current)
            depth, tag = int(match.group(1)), match.group(2)
            if tag is None:
                current = None
                continue
            while stack and stack[-1][0] >= depth:
                stack.pop()
            current = {"tag": tag, "scope": list(stack), "depth": depth}
            if tag in DIE_SCOPES:
                stack.append((depth, None))
            continue
        match = ATTRIBUTE.match(line)
        if match and current is not None:
            name, value = match.group(1), match.group(2).strip()
            if name == "DW_AT_name":
                text = value.rsplit("): ", 1)[-1]
                current["name"] = text
                if current["tag"] in DIE_SCOPES and stack and stack[-1][0] == current["depth"]:
                    stack[-1] = (current["depth"], text)
            elif name == "DW_AT_const_value":
                current["value"] = value
    finish(current)
    return found


GUARD = re.compile(r"_(?:HPP|H|HXX|HH|INCLUDED)_?$")

TOKEN = re.compile(r'R"([^(\s]*)\((?:.|\n)*?\)\1"|"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'|[A-Za-z_]\w*|'
                   r"\d[\w.']*|::|->\*?|<<=|>>=|<=>|[-+*/%^&|<>!=]=|&&|\|\||\+\+|--|<<|\.\.\.|\S")
# What may stand between a function's parameters and its body.
AFTER_PARAMETERS = {"const", "volatile", "noexcept", "override", "final", "mutable", "&", "&&", "constexpr"}
SCOPE_WORDS = {"class", "struct", "union", "namespace", "enum"}


def header_tokens(path):
    """The tokens of a header without its comments and preprocessor lines."""
    with open(path, encoding="utf-8", errors="replace") as source:
        text = source.read()
    text = re.sub(r"//[^\n]*|/\*.*?\*/", " ", text, flags=re.S)
    text = re.sub(r"^[ \t]*#(?:[^\n]*\\\n)*[^\n]*", " ", text, flags=re.M)
    return [match.group(0) for match in TOKEN.finditer(text)]


def template_free(statement):
    """A declaration's tokens without its template parameter lists, whose
    "class T" names no class being declared."""
    words, at = [], 0
    while at < len(statement):
        if statement[at] == "template" and at + 1 < len(statement) and statement[at + 1] == "<":
            depth, at = 0, at + 1
            while at < len(statement):
                depth += {"<": 1, ">": -1, ">>": -2}.get(statement[at], 0)
                at += 1
                if depth <= 0:
                    break
            continue
        words.append(statement[at])
        at += 1
    return words


def braced_value(statement):
    """Whether a "{" after these tokens opens a value, not a body: inside
    parentheses (Record{object}) or a member's in an initializer list
    (": low_(0), high_{1}")."""
    depth = 0
    for token in statement:
        depth += {"(": 1, ")": -1}.get(token, 0)
    if depth > 0:
        return True
    if any(word in SCOPE_WORDS for word in template_free(statement)):
        return False  # "class Name : public Base {", "enum class Kind : short {"
    if statement and "(" not in statement and statement[0] != "extern":
        return True  # "Field value_{0}", "= {": a variable's or a member's initializer
    if "(" not in statement:
        return False  # "class Name : public Base {", "enum class Kind : short {"
    return (":" in statement and "->" not in statement and bool(statement)
            and re.match(r"[A-Za-z_]\w*$", statement[-1]) is not None
            and statement[-1] not in AFTER_PARAMETERS)


def is_function_head(statement):
    """Whether the tokens before a "{" end a function's head: parameters,
    then qualifiers, a trailing return type or a member initializer list."""
    if "(" not in statement or not statement or statement[0] in SCOPE_WORDS:
        return False
    if statement[-1] in ("=", ",", "(", "return", "[", "{"):
        return False  # an initializer
    depth, closed = 0, False
    for token in statement:
        if token == "(":
            depth += 1
        elif token == ")":
            depth -= 1
            closed = depth == 0
    if not closed:
        return False
    if statement[-1] == ")" or statement[-1] in AFTER_PARAMETERS:
        return True
    # "-> Type" or ": member(value), other{value}"
    return "->" in statement or ":" in statement


def initializer_of(statement):
    """(declaration, initializer) of a data member's default initializer
    ("Field value_ = 0", "Field value_{0}"), or None where the statement
    declares no data member with one (a function "= default", an alias)."""
    if not statement or statement[0] in ("using", "typedef", "friend", "static_assert", "template"):
        return None
    for at, token in enumerate(statement):
        if token in ("(", "operator"):
            return None
        if token == "=":
            return (statement[:at], statement[at + 1:]) if at else None
        if token == "{":
            return (statement[:at], statement[at:]) if at else None
    return None


def noexcept_function(statement):
    """Whether a declaration declares a function noexcept: "noexcept" after
    its parameters, outside any parentheses."""
    depth, closed = 0, False
    for token in statement:
        if token == "(":
            depth += 1
        elif token == ")":
            depth -= 1
            closed = closed or depth == 0
        elif token == "noexcept" and depth == 0 and closed:
            return True
    return False


def defaults_of(statement):
    """Whether a declaration gives a parameter a default (an "=" inside its
    outermost parentheses)."""
    depth = 0
    for token in statement:
        if token == "(":
            depth += 1
        elif token == ")":
            depth -= 1
        elif token == "=" and depth == 1:
            return True
    return False


def header_code(include, headers):
    """{entry: [line]} of the default arguments the headers give and the
    bodies of the functions they define: "default HEADER: SCOPE::DECLARATION"
    and "inline HEADER: SCOPE::HEAD = DIGEST", SCOPE the namespaces and
    classes around, the declaration's tokens as written. Besides, what a
    program compiles in from a declaration alone: the default initializers
    of the data members of class templates, which a program's instance
    constructs its objects with ("member HEADER: SCOPE::DECLARATION =
    INITIALIZER"), and each function declared noexcept ("noexcept HEADER:
    SCOPE::DECLARATION"), around whose calls a program may keep no way for
    an exception to pass: the library's function that drops noexcept and
    throws ends such a program."""
    import hashlib
    entries = {}
    for header in headers:
        tokens = header_tokens(os.path.join(include, header))
        scopes, templated, statement, at = [], [], [], 0
        while at < len(tokens):
            token = tokens[at]
            at += 1
            if token == "{" and braced_value(statement):
                depth = 1
                statement.append(token)
                while at < len(tokens) and depth:
                    depth += {"{": 1, "}": -1}.get(tokens[at], 0)
                    statement.append(tokens[at])
                    at += 1
                continue
            if token == "{":
                if is_function_head(statement):
                    depth, body = 1, []
                    while at < len(tokens) and depth:
                        depth += {"{": 1, "}": -1}.get(tokens[at], 0)
                        body.append(tokens[at])
                        at += 1
                    scope = "::".join(s for s in scopes if s)
                    head = " ".join(statement)
                    name = f"inline {header}: {scope + '::' if scope else ''}{head}"
                    digest = hashlib.sha1(" ".join(body[:-1]).encode()).hexdigest()[:16]
                    entries[name] = [f"{name} = {digest}"]
                    statement = []
                    continue
                named = None
                words = template_free(statement)
                templated.append(bool(templated and templated[-1]) or
                                 (statement[:1] == ["template"] and any(w in ("class", "struct", "union")
                                                                        for w in words)))
                for index, word in enumerate(words):
                    if word in SCOPE_WORDS:
                        names = [w for w in words[index + 1:] if re.match(r"[A-Za-z_]\w*$", w)
                                 and w not in ("class", "struct") and not re.match(r"[A-Z][A-Z0-9_]*$", w)]
                        named = names[0] if names else ""
                        break
                scopes.append(named)
                statement = []
            elif token == "}":
                if scopes:
                    scopes.pop()
                    templated.pop()
                statement = []
            elif token == ";":
                scope = "::".join(s for s in scopes if s)
                where = f"{header}: {scope + '::' if scope else ''}"
                member = initializer_of(statement) if templated and templated[-1] else None
                if defaults_of(statement):
                    name = f"default {where}{' '.join(statement)}"
                    entries[name] = [name]
                elif noexcept_function(statement):
                    name = f"noexcept {where}{' '.join(statement)}"
                    entries[name] = [name]
                elif member:
                    name = f"member {where}{' '.join(member[0])}"
                    entries[name] = [f"{name} = {' '.join(member[1])}"]
                statement = []
            elif token in ("public", "private", "protected") and at < len(tokens) and tokens[at] == ":":
                at += 1
            else:
                statement.append(token)
    return entries


def macros(probe, include, cxx):
    """{name: text} of the macros the installed headers define, include
    guards apart, as the preprocessor saw them."""
    run = subprocess.run([cxx, "-std=c++20", "-I", include, "-E", "-dD", probe], capture_output=True, text=True,
                         check=True)
    root = os.path.realpath(include) + os.sep
    inside, found = False, {}
    for line in run.stdout.splitlines():
        if line.startswith("# ") and '"' in line:
            inside = os.path.realpath(line.split('"')[1]).startswith(root)
        elif inside and line.startswith("#define "):
            definition = line[len("#define "):]
            name = re.match(r"[A-Za-z_]\w*(?:\([^)]*\))?", definition).group(0)
            text = definition[len(name):].strip()
            if not text and GUARD.search(name):
                continue
            found[name.split("(")[0]] = (name + " = " + text).rstrip()
    return found


# The mangled names of the standard library's functions, which a program
# instantiates from its own headers.
FOREIGN_SYMBOLS = ("_ZNSt", "_ZNKSt", "_ZSt", "_ZN9__gnu_cxx", "_ZNK9__gnu_cxx")
# Files whose code every program that includes them can compile itself.
SOURCE_SUFFIXES = (".cpp", ".cc", ".cxx", ".c")


def library_made_symbols(path):
    """The weak functions a library defines whose code lies in one of its
    sources, not in a header: a member of a class template defined in the
    library's own source (IDAIntegerKind<...>::isLess), which a program
    deriving from an instance calls through its virtual table and cannot
    compile itself. nm -l names the source line of each symbol's code."""
    listing = subprocess.run(["nm", "-l", "-D", "--defined-only", path], check=True, capture_output=True,
                             text=True).stdout
    # nm may place one of two names of the same code (C1 and C2 of an
    # implicit constructor) in the source that uses it: the code counts as
    # the library's own only when it places every name there.
    names, in_source = {}, {}
    for line in listing.splitlines():
        words = line.split()
        if len(words) < 3 or words[1] != "W" or words[2].startswith(FOREIGN_SYMBOLS):
            continue
        names.setdefault(words[0], []).append(words[2])
        placed = len(words) >= 4 and words[3].rsplit(":", 1)[0].endswith(SOURCE_SUFFIXES)
        in_source[words[0]] = in_source.get(words[0], True) and placed
    return {name for address, group in names.items() if in_source[address] for name in group}


def canonical(root):
    """Puts an abidw description in an order of its own that depends only on
    what it describes, so that describing the same library twice, or the
    same sources built in another folder or in other batches, gives the same
    text. The type ids are abidw's hashes of the types (--type-id-style
    hash), not numbers in the order met; the translation units (named by
    unity batch, numbered as the build groups the sources) become one,
    each type kept once by its id; symbols and declarations are sorted."""
    for table in root:
        if table.tag in ("elf-function-symbols", "elf-variable-symbols"):
            symbols = sorted(table, key=lambda symbol: symbol.get("name"))
            for symbol in symbols:
                table.remove(symbol)
            table.extend(symbols)
    units = [child for child in root if child.tag == "abi-instr"]
    if not units:
        return root
    merged = ElementTree.Element("abi-instr", {name: units[0].get(name) for name in ("address-size", "language")
                                              if units[0].get(name) is not None})
    ids = set()
    for unit in units:
        _merge(merged, list(unit), ids)
        root.remove(unit)
    root.append(merged)
    _sort(merged)
    ElementTree.indent(root)
    return root


def _merge(target, children, ids):
    scopes = {child.get("name"): child for child in target if child.tag == "namespace-decl"}
    texts = {ElementTree.tostring(child, encoding="unicode") for child in target
             if child.tag != "namespace-decl" and child.get("id") is None}
    for child in children:
        if child.tag == "namespace-decl":
            scope = scopes.get(child.get("name"))
            if scope is None:
                scope = scopes[child.get("name")] = ElementTree.SubElement(target, child.tag, dict(child.attrib))
            _merge(scope, list(child), ids)
        elif child.get("id") is not None:
            if child.get("id") not in ids:
                ids.add(child.get("id"))
                target.append(child)
        else:
            text = ElementTree.tostring(child, encoding="unicode")
            if text not in texts:
                texts.add(text)
                target.append(child)


def _sort(scope):
    def key(element):
        return (element.tag, element.get("name") or "", element.get("mangled-name") or "", element.get("id") or "")
    # The element's whole text decides only between elements whose names
    # and ids are the same: written out for those alone, since writing out a
    # namespace is writing out all it holds.
    keys = [(key(child), child) for child in scope]
    ties = {}
    for short, _ in keys:
        ties[short] = ties.get(short, 0) + 1
    full = [(short + (ElementTree.tostring(child, encoding="unicode") if ties[short] > 1 else "",), child)
            for short, child in keys]
    children = [child for _, child in sorted(full, key=lambda pair: pair[0])]
    scope[:] = children
    for child in children:
        if child.tag == "namespace-decl":
            _sort(child)


def abidw(path, out, *options):
    subprocess.run(["abidw", "--no-corpus-path", "--no-comp-dir-path", "--type-id-style", "hash", *options,
                    "--out-file", out, path], check=True)


def describe_library(path, out):
    """Writes abidw's description of the interface a library exports to
    out, in its canonical order, without the symbols of vague linkage that
    programs make themselves, and returns its root."""
    abidw(path, out, "--no-show-locs", "--no-elf-needed", "--drop-undefined-syms")
    tree = ElementTree.parse(out)
    root = tree.getroot()
    made = library_made_symbols(path)
    weak = set()
    for table in root.iter():
        if table.tag not in ("elf-function-symbols", "elf-variable-symbols"):
            continue
        # The names of one piece of code (a constructor's C1 and C2) stay
        # or go together: abidiff needs every alias a symbol names.
        for symbol in table:
            group = {symbol.get("name"), *filter(None, (symbol.get("alias") or "").split(","))}
            if group & made:
                made |= group
        for symbol in list(table):
            if symbol.get("binding") == "weak-binding" and symbol.get("name") not in made:
                weak.add(symbol.get("name"))
                table.remove(symbol)
    # Line tables alone (-g1) name the functions but type none of them.
    typed = any(element.get("name") != "void" for element in root.iter("type-decl"))
    if root.find(".//function-decl[@elf-symbol-id]") is None or not typed:
        fail(f"{path} carries no type debug information for what it exports: build it with -g")
    for declaration in root.iter():
        if declaration.get("elf-symbol-id") in weak:
            del declaration.attrib["elf-symbol-id"]
    canonical(root)
    tree.write(out, encoding="unicode")
    return root


# The standard library's types are the compiler's, not the runtime's.
FOREIGN_SCOPES = ("std::", "__gnu_cxx::", "__cxxabiv1::")


def exported_layout(corpus):
    """{qualified name: [lines]} of the classes, unions and enumerations a
    library's exported functions and variables reach, the standard
    library's apart."""
    layout = Layout(corpus, None)
    by_name = {}
    for type_id, name in layout.names.items():
        by_name.setdefault(name, []).append(type_id)
    pending = [element for element in corpus.iter() if element.tag in ("function-decl", "var-decl")
               and element.get("elf-symbol-id")]
    seen, entries = set(), {}
    while pending:
        element = pending.pop()
        for inner in element.iter():
            type_id = inner.get("type-id")
            if type_id is None or type_id in seen:
                continue
            seen.add(type_id)
            target = layout.types.get(type_id)
            if target is None:
                continue
            name = layout.names.get(type_id)
            if target.tag in ("class-decl", "union-decl", "enum-decl") and name is not None:
                if target.get("is-declaration-only") != "yes" and not name.startswith(FOREIGN_SCOPES):
                    entries.setdefault(name, layout.describe(target, name))
                # A declaration reaches the type's definition, kept apart.
                for other in by_name.get(name, ()):
                    if other not in seen and other != type_id:
                        pending.append(layout.types[other])
            pending.append(target)
    return entries


class Layout:
    """The public layout of the types an abidw description defines in the
    headers under one folder, as {qualified name: [lines]}."""

    SCOPES = ("namespace-decl", "class-decl", "union-decl")

    def __init__(self, corpus, include):
        self.include = os.path.realpath(include) + os.sep if include else None
        self.types = {}
        self.names = {}
        self.entries = {}
        # The classes and namespaces the headers under include declare.
        self.scopes = set()
        self._index(corpus, "")
        if include:
            self._collect(corpus, "", None)

    def _index(self, element, scope):
        for child in element:
            name = child.get("name")
            qualified = f"{scope}::{name}" if scope and name else name
            if child.get("id"):
                self.types.setdefault(child.get("id"), child)
                if qualified is not None:
                    self.names.setdefault(child.get("id"), qualified)
            self._index(child, qualified if child.tag in self.SCOPES else scope)

    def type_name(self, type_id, depth=0, signatures=False):
        """The type's name; with signatures, a function type's return and
        parameter types too (a typedef of a function pointer names them)."""
        element = self.types.get(type_id)
        if element is None or depth > 20:
            return "?"
        tag = element.tag
        if tag == "pointer-type-def":
            return self.type_name(element.get("type-id"), depth + 1, signatures) + "*"
        if tag == "reference-type-def":
            kind = "&&" if element.get("kind") == "rvalue" else "&"
            return self.type_name(element.get("type-id"), depth + 1, signatures) + kind
        if tag == "qualified-type-def":
            words = [w for w in ("const", "volatile") if element.get(w) == "yes"]
            return " ".join(words + [self.type_name(element.get("type-id"), depth + 1, signatures)])
        if tag == "array-type-def":
            return f"{self.type_name(element.get('type-id'), depth + 1, signatures)}[{element.get('size-in-bits')} bits]"
        if tag == "function-type":
            if not signatures:
                return "function"
            returned = element.find("return")
            parameters = [self.type_name(p.get("type-id"), depth + 1, True) for p in element.findall("parameter")]
            result = self.type_name(returned.get("type-id"), depth + 1, True) if returned is not None else "?"
            return f"function ({', '.join(parameters)}) -> {result}"
        return self.names.get(type_id, element.get("name", "?"))

    def _public(self, element, inherited):
        path = element.get("filepath") or inherited
        return path is not None and os.path.realpath(path).startswith(self.include)

    def _collect(self, element, scope, inherited_path):
        for child in element:
            name = child.get("name")
            qualified = f"{scope}::{name}" if scope and name else name
            path = child.get("filepath") or inherited_path
            if (child.tag in ("class-decl", "union-decl", "enum-decl") and child.get("is-declaration-only") != "yes"
                    and self._public(child, inherited_path) and qualified not in self.entries):
                self.entries[qualified] = self.describe(child, qualified)
            if child.tag == "typedef-decl" and self._public(child, inherited_path):
                self.entries.setdefault(f"typedef {qualified}",
                                        [f"typedef {qualified} = {self.type_name(child.get('type-id'), signatures=True)}"])
            if child.tag in ("class-decl", "union-decl", "enum-decl", "typedef-decl") and self._public(child, inherited_path):
                self.scopes.add(scope or "")
                if child.tag != "typedef-decl":
                    self.scopes.add(qualified)
            self._collect(child, qualified if child.tag in self.SCOPES else scope, path)

    @staticmethod
    def _offset(bits):
        bits = int(bits)
        return str(bits // 8) if bits % 8 == 0 else f"{bits // 8}+{bits % 8} bits"

    def describe(self, element, qualified):
        kind = element.tag.split("-")[0]
        if kind == "class" and element.get("is-struct") == "yes":
            kind = "struct"
        lines = [f"{kind} {qualified} size {self._offset(element.get('size-in-bits', '0'))}"]
        if element.tag == "enum-decl":
            underlying = element.find("underlying-type")
            if underlying is not None:
                lines.append(f"  underlying {self.type_name(underlying.get('type-id'))}")
            for enumerator in element.findall("enumerator"):
                lines.append(f"  {enumerator.get('name')} = {enumerator.get('value')}")
            return lines
        for base in element.findall("base-class"):
            virtual = " virtual" if base.get("is-virtual") == "yes" else ""
            lines.append(f"  base{virtual} {self.type_name(base.get('type-id'))} at "
                         f"{self._offset(base.get('layout-offset-in-bits', '0'))}")
        for member in element.findall("data-member"):
            if member.get("static") == "yes":
                continue
            variable = member.find("var-decl")
            lines.append(f"  {variable.get('name')} at {self._offset(member.get('layout-offset-in-bits', '0'))}: "
                         f"{self.type_name(variable.get('type-id'))}")
        for function in element.findall("member-function"):
            slot = function.get("vtable-offset")
            if slot is None:
                continue
            declaration = function.find("function-decl")
            lines.append(f"  virtual {declaration.get('mangled-name') or declaration.get('name')} slot {slot}")
        return lines


def read_description(path):
    """(number, {name: [lines]}) of a stored description, or (None, {})."""
    if not os.path.exists(path):
        return None, {}
    number, entries, current = None, {}, None
    with open(path, encoding="utf-8") as stored:
        for line in stored:
            line = line.rstrip("\n")
            if not line or line.startswith("#"):
                continue
            if line.startswith("abi "):
                number = int(line.split()[1])
            elif line.startswith("  ") and current is not None:
                entries[current].append(line)
            elif line.startswith(("default ", "inline ", "noexcept ")):
                # "inline <head> = <digest>", the head perhaps with " = " in
                # it (operator =, a default); "default <declaration>"
                current = line.rsplit(" = ", 1)[0] if line.startswith("inline ") else line
                entries[current] = [line]
            elif line.startswith("member "):
                # "member <declaration> = <initializer>"
                current = line.split(" = ", 1)[0]
                entries[current] = [line]
            elif line.startswith(("typedef ", "constant ", "macro ")):
                # "<kind> <name> = <what it stands for>"
                current = line.split(" = ", 1)[0]
                entries[current] = [line]
            else:
                # "<kind> <name> size <bytes>", the name perhaps with blanks
                current = line[line.index(" ") + 1:line.rindex(" size ")]
                entries[current] = [line]
    return number, entries


def write_description(path, number, entries):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as out:
        out.write("# The layout of what the runtime's public headers define and its exported\n"
                  "# functions reach (the libraries' own descriptions, <library>.abi, hold the\n"
                  "# functions), as programs built against the headers depend on it: written by\n"
                  "# scripts/check-abi.py --refresh, compared by the test\n"
                  "# runtime.AbiNumberFollowsThePublicLayout. Sizes and offsets are in bytes.\n")
        out.write(f"abi {number}\n")
        for name in sorted(entries):
            out.write("\n".join(entries[name]) + "\n")


def abidiff(stored, built, *options):
    """abidiff's exit status and report; 1 and 2 mean it could not compare."""
    run = subprocess.run(["abidiff", "--no-show-locs", "--ignore-soname", *options, stored, built],
                         capture_output=True, text=True)
    if run.returncode & 3:
        fail(f"abidiff could not compare {stored} with {built}:\n{run.stdout}{run.stderr}")
    return run.returncode, run.stdout


# abidiff's summary lines: "Functions changes summary: 1 Removed, 0 Changed
# (2 filtered out), 3 Added functions", and the same of variables and of
# symbols without debug information.
SUMMARY = re.compile(r"changes summary: (\d+) Removed(?:, (\d+) Changed)?")


def breaks(status, report):
    """Whether abidiff's comparison found something removed or changed, not
    only additions; one run tells both (its status alone does not)."""
    if status & 8:  # ABIDIFF_ABI_INCOMPATIBLE_CHANGE
        return True
    summaries = SUMMARY.findall(report)
    if not summaries:
        return True  # a difference the summaries do not count: take it as a change
    return any(int(removed) or int(changed or 0) for removed, changed in summaries)


def show(report, limit=120):
    lines = [line for line in report.splitlines() if line.strip()]
    for line in lines[:limit]:
        print("  " + line)
    if len(lines) > limit:
        print(f"  ... {len(lines) - limit} more lines")


def main():
    parser = argparse.ArgumentParser(description="Checks the runtime's ABI number against its public interface.")
    parser.add_argument("--stage", required=True, help="installed tree (the build tree's stage/)")
    parser.add_argument("--cxx", default=os.environ.get("CXX", "c++"), help="C++ compiler for the probe")
    parser.add_argument("--abi-dir", default=ABI_DIR,
                        help="the stored description: layout.txt, <library>.abi, and instances.cpp")
    parser.add_argument("--refresh", action="store_true", help="write the description anew")
    args = parser.parse_args()
    for tool in ("abidw", "abidiff"):
        if shutil.which(tool) is None:
            fail(f"{tool} is missing: install abigail-tools (scripts/install-deps.sh)")

    number = abi_number(args.stage)
    include = os.path.join(args.stage, "include", "kiv")
    description = os.path.join(args.abi_dir, "layout.txt")
    instances = os.path.join(args.abi_dir, "instances.cpp")
    headers = public_headers(include)
    stored_number, stored = read_description(description)
    with tempfile.TemporaryDirectory(prefix="kiv-abi-") as work:
        # Each library's exported interface, compared by abidiff.
        broken, added, reached = [], [], {}
        # abidw's readings of the libraries and of the probe of the headers
        # are independent and the longest steps: they run side by side.
        with ThreadPoolExecutor(len(LIBRARIES) + 1) as pool:
            corpora = [pool.submit(describe_library, os.path.join(args.stage, "lib", library + ".so"),
                                   os.path.join(work, library + ".abi")) for library in LIBRARIES]
            types = pool.submit(dump_types, include, headers, instances, args.cxx, work)
            corpora = [corpus.result() for corpus in corpora]
            types = types.result()
        for library, corpus in zip(LIBRARIES, corpora):
            built_abi = os.path.join(work, library + ".abi")
            for name, lines in exported_layout(corpus).items():
                reached.setdefault(name, lines)
            stored_abi = os.path.join(args.abi_dir, library + ".abi")
            if not os.path.exists(stored_abi):
                added.append((library, f"{stored_abi} is missing"))
                continue
            status, report = abidiff(stored_abi, built_abi)
            if status and breaks(status, report):
                broken.append((library, report))
            elif status:
                added.append((library, report))

        # The layout of every type the headers define, from the probe, and of
        # every type the exported interface reaches: compared here whichever
        # side reaches it, so a type that a new function reaches keeps the
        # layout it was described with.
        corpus, probe_library, probe = types
        layout = Layout(corpus, include)
        for name, value in constants(probe_library, layout.scopes).items():
            layout.entries[f"constant {name}"] = [f"constant {name} = {value}"]
        for text in macros(probe, include, args.cxx).values():
            layout.entries[f"macro {text}".split(" = ", 1)[0]] = [f"macro {text}"]
        layout.entries.update(header_code(include, headers))
        instantiated = {part.split("<")[0] for name in layout.entries
                        if not name.startswith(("typedef ", "constant ", "macro ", "default ", "inline ",
                                                "member ", "noexcept "))
                        for part in name.split("::") if "<" in part}
        missing = sorted(class_templates(include, headers) - instantiated)
        if missing:
            fail(f"no instance of the public class template(s) {', '.join(missing)}: instantiate them in "
                 f"{instances}, so that their layout is described")
        built = dict(reached)
        built.update(layout.entries)

        changed = sorted(name for name in stored if built.get(name) != stored[name])
        new = sorted(name for name in built if name not in stored)
        if args.refresh:
            if (changed or broken) and stored_number == number:
                for library, report in broken:
                    print(f"check-abi: what {library}.so exports changed or went away:")
                    show(report)
                what = [library + ".so" for library, _ in broken] + changed
                fail(f"{len(what)} described part(s) changed or went away under ABI number {number}, "
                     f"{', '.join(what[:5])}: bump KIV_RUNTIME_ABI in CMakeLists.txt, build, then refresh")
            for library in LIBRARIES:
                shutil.copyfile(os.path.join(work, library + ".abi"), os.path.join(args.abi_dir, library + ".abi"))
            write_description(description, number, built)
            print(f"check-abi: wrote the interface of {', '.join(LIBRARIES)} and the layout of {len(built)} "
                  f"types under ABI number {number} to {os.path.relpath(args.abi_dir)}")
            return 0

    if stored_number is None:
        fail(f"{description} is missing: write it with scripts/check-abi.py --stage {args.stage} --refresh")
    if stored_number != number:
        fail(f"the libraries carry ABI number {number}, the description {stored_number}: refresh it with "
             f"scripts/check-abi.py --stage {args.stage} --refresh")
    bump = (f"programs built against number {number} would run on an interface they do not know. Bump "
            "KIV_RUNTIME_ABI in CMakeLists.txt, build, and refresh the description (scripts/check-abi.py --refresh)")
    for library, report in broken:
        print(f"check-abi: what {library}.so exports changed or went away under ABI number {number}:")
        show(report)
    if changed or new:
        print(f"check-abi: the public layout differs from its description under ABI number {number}:")
        before = [line for name in sorted(stored) for line in stored[name]]
        after = [line for name in sorted(built) for line in built[name]]
        show("\n".join(list(difflib.unified_diff(before, after, "described", "built", n=1, lineterm=""))), 200)
    if broken or changed:
        what = [library + ".so" for library, _ in broken] + changed
        fail(f"{len(what)} part(s) changed or went away ({', '.join(what[:5])}): {bump}")
    if added or new:
        for library, report in added:
            print(f"check-abi: {library}.so exports more than its description:")
            show(report)
        what = [library + ".so" for library, _ in added] + new
        fail(f"{len(what)} part(s) were added ({', '.join(what[:5])}): refresh the description "
             "(scripts/check-abi.py --refresh); the number stays")
    print(f"check-abi: {', '.join(LIBRARIES)} and {len(built)} further public types keep the interface of "
          f"ABI number {number}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
