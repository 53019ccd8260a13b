#!/usr/bin/env python3
"""harvestnames.py - the names generated code cannot use, read from the code.

The build runs this script and compiles what it writes into the core
(core/model/harvestednames.hpp declares it), so that the name checks follow
the headers, the runtime and the templates that generated code is built
with, not a list typed once:

  * every macro visible where a generated C++ file is compiled: the
    compiler's own preprocessor (-dM -E) over the includes that the C++
    templates write, with the runtime's include folders, in the project's
    language level and in the GNU dialect a user's compiler defaults to;
  * the namespaces that those headers declare, and the names they declare
    at global scope (types, structure tags, functions, variables, and the
    templates of each);
  * the classes and namespaces of what the runtime's libraries export
    (nm -DC);
  * the locals and parameters that the C++ templates' bodies declare, the
    global names of the two lists above that they write (the runtime's
    types generated bodies name), and the fields of the Java object class;
  * the public classes of the JDK's java.lang, which generated Java code
    names without their package.

Written sorted, one C++ array each, as a source file of its own.
"""
import argparse
import re
import subprocess
import sys
from pathlib import Path

IDENT = r"[A-Za-z_][A-Za-z0-9_]*"


def run(command, stdin=None):
    result = subprocess.run(command, input=stdin, capture_output=True, text=True)
    if result.returncode != 0:
        sys.exit(f"harvestnames: {' '.join(command)} failed:\n{result.stderr}")
    return result.stdout


def template_literals(path):
    """The literal text of a template: what stands between /* and */."""
    # Lines of the template language's own comments ("-- ...") may quote
    # literal text; they are no part of the output.
    text = re.sub(r"^\s*--.*$", "", Path(path).read_text(encoding="utf-8"), flags=re.M)
    return re.findall(r"/\*(.*?)\*/", text, re.S)


def template_includes(cpp_templates):
    """The headers generated C++ files include, leaving out the class's own."""
    includes = []
    for path in sorted(Path(cpp_templates).iterdir()):
        for literal in template_literals(path) if path.is_file() else []:
            for match in re.finditer(r'#include\s+([<"][^>"$]+[>"])', literal):
                if match.group(1) not in includes:
                    includes.append(match.group(1))
    return includes


def include_guard(cpp_templates):
    """The text around the file name in the generated header's guard."""
    for literal in template_literals(Path(cpp_templates) / "acpp.hpp"):
        match = re.search(rf"#define\s+(\w*)\$[^$]*\$(\w*)", literal)
        if match:
            return match.group(1), match.group(2)
    sys.exit(f"harvestnames: no include guard found in {cpp_templates}/acpp.hpp")


def preprocess(cxx, flags, includes, extra):
    probe = "".join(f"#include {header}\n" for header in includes)
    return run([cxx, "-x", "c++", *flags, *extra, "-"], stdin=probe)


def macros(text):
    return {m.group(1) for m in re.finditer(rf"^#define ({IDENT})", text, re.M)}


def strip_preprocessed(text):
    """The preprocessed text without line markers, strings and characters."""
    text = re.sub(r"^#.*$", "", text, flags=re.M)
    return re.sub(r'"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'', '""', text)


# Words after which an identifier and "(" are no declared name.
NOT_DECLARED = {
    "__attribute__", "__asm__", "__asm", "asm", "decltype", "__typeof__", "__typeof", "typeof", "sizeof",
    "alignof", "alignas", "__alignof__", "noexcept", "__declspec", "operator", "throw", "static_assert",
    "_Static_assert", "__extension__", "__restrict", "__restrict__", "requires",
}


def global_names(text):
    """The namespaces and what else the headers declare at global scope.

    A small reader of the preprocessed text: it follows the braces, takes
    the blocks of extern "C" and extern "C++" as global scope, and reads
    each global declaration for its tag (struct X), its typedef name (the
    last name before ";") or its declared function or variable (the first
    name before "(" or before "=", ";" or ","). Names inside classes,
    namespaces and functions are left alone.
    """
    text = strip_preprocessed(text)
    namespaces = set()
    names = set()
    tokens = re.findall(rf'{IDENT}|::|""|[{{}};=(),<>\[\]]|\S', text)
    depth = 0          # braces that are not global scope
    transparent = []   # per open brace: whether it keeps global scope
    statement = []
    typedef_open = False  # inside the braces of a global typedef
    for token in tokens:
        if token == "{":
            keeps = len(statement) >= 2 and statement[-2] == "extern" and statement[-1] == '""'
            keeps = keeps and depth == 0
            if depth == 0 and len(statement) >= 2 and statement[0] == "namespace":
                namespaces.add(statement[1])
            if depth == 0:
                read_declaration(statement, names, brace=True)
                typedef_open = bool(statement) and statement[0] == "typedef"
            transparent.append(keeps)
            if not keeps:
                depth += 1
            statement = []
        elif token == "}":
            if transparent and not transparent.pop():
                depth -= 1
            # typedef struct { ... } name; goes on after its braces.
            statement = ["typedef", "struct"] if depth == 0 and typedef_open else []
            typedef_open = typedef_open and depth > 0
        elif token == ";":
            if depth == 0:
                read_declaration(statement, names, brace=False)
            statement = []
        else:
            statement.append(token)
    return namespaces, names


def read_declaration(tokens, names, brace):
    # A template declares its name as the declaration after its parameter
    # list does (a function template such as the runtime's throwLocated).
    while tokens and tokens[0] == "template":
        tokens = skip_angles(tokens[1:])
    if not tokens or tokens[0] in ("namespace", "using", "static_assert", "_Static_assert"):
        return
    if tokens[0] == "extern" and len(tokens) > 1 and tokens[1] == '""':
        tokens = tokens[2:]
    if not tokens:
        return
    for keyword in ("struct", "class", "union", "enum"):
        if keyword in tokens:
            k = tokens.index(keyword)
            rest = [t for t in tokens[k + 1:] if t not in ("class", "struct")]
            while rest and rest[0] == "__attribute__":
                rest = skip_parens(rest[1:])
            if rest and re.fullmatch(IDENT, rest[0]) and (len(rest) == 1 or rest[1] in (":", "{", ";")):
                names.add(rest[0])
    if brace and (tokens[0] in ("struct", "class", "union", "enum") or tokens[:2] == ["typedef", "struct"]):
        return
    if tokens[0] == "typedef":
        plain = skip_attributes(tokens)
        # typedef int (*name)(int) names the pointer; typedef int name (int)
        # a function type.
        if "(" in plain:
            k = plain.index("(")
            if k + 2 < len(plain) and plain[k + 1] == "*" and re.fullmatch(IDENT, plain[k + 2]):
                names.add(plain[k + 2])
            elif k > 0 and re.fullmatch(IDENT, plain[k - 1]):
                names.add(plain[k - 1])
            return
        last = [t for t in plain if re.fullmatch(IDENT, t)]
        if last:
            names.add(last[-1])
        return
    plain = skip_attributes(tokens)
    for k, token in enumerate(plain):
        if token in ("=", ",", "[") or (token == "(" and k > 0):
            if k > 0 and re.fullmatch(IDENT, plain[k - 1]) and plain[k - 1] not in NOT_DECLARED:
                if k < 2 or plain[k - 2] not in ("::", "operator"):
                    names.add(plain[k - 1])
            return
    if len(plain) >= 2 and re.fullmatch(IDENT, plain[-1]) and plain[-2] != "::":
        names.add(plain[-1])


def skip_parens(tokens):
    depth = 0
    for k, token in enumerate(tokens):
        if token == "(":
            depth += 1
        elif token == ")":
            depth -= 1
            if depth == 0:
                return tokens[k + 1:]
    return []


def skip_angles(tokens):
    """What follows a template's parameter list "<...>"."""
    depth = 0
    for k, token in enumerate(tokens):
        if token == "<":
            depth += 1
        elif token == ">":
            depth -= 1
            if depth == 0:
                return tokens[k + 1:]
        elif depth == 0:
            break
    return []


def skip_attributes(tokens):
    out = []
    k = 0
    while k < len(tokens):
        # A standard attribute: [[noreturn]], [[nodiscard("...")]].
        if tokens[k] == "[" and k + 1 < len(tokens) and tokens[k + 1] == "[":
            end = k + 2
            while end + 1 < len(tokens) and not (tokens[end] == "]" and tokens[end + 1] == "]"):
                end += 1
            k = end + 2
            continue
        if tokens[k] in ("__attribute__", "__asm__", "__asm", "__declspec", "alignas"):
            k += 1
            rest = skip_parens(tokens[k:])
            k = len(tokens) - len(rest)
            continue
        out.append(tokens[k])
        k += 1
    return out


def exported_names(libraries):
    names = set()
    prefixes = ("typeinfo name for ", "typeinfo for ", "vtable for ", "VTT for ", "construction vtable for ",
                "guard variable for ", "non-virtual thunk to ", "virtual thunk to ", "covariant return thunk to ")
    for library in libraries:
        for line in run(["nm", "-DC", "--defined-only", library]).splitlines():
            parts = line.split(" ", 2)
            if len(parts) < 3:
                continue
            symbol = parts[2]
            for prefix in prefixes:
                if symbol.startswith(prefix):
                    symbol = symbol[len(prefix):]
            # Only a scope: a class or namespace of the runtime is what a
            # generated class of the same name meets when the program is
            # linked (their members, vtables and type information share
            # symbols). A free function meets no class, and which of them
            # are exported differs with the build type (inline functions
            # are exported when not optimised), as does the return type a
            # function template's symbol begins with.
            match = re.match(rf"({IDENT})::", symbol)
            if match and not match.group(1).startswith("__"):
                names.add(match.group(1))
    return names


# A declaration in a template's C++ text: a type (with its qualifiers and
# template arguments), then the declared name, then what may follow one.
CPP_DECLARATION = re.compile(
    rf"(?<![\w.>:])({IDENT}(?:::{IDENT})*(?:<[^<>;]*>)?)\s*[&*]?\s+({IDENT})\s*(?=[;=(),{{\[]|$)", re.M)
# What a template's "$...$" stands for while its declarations are read: a
# name made of the mapping's (attribute$Name$) is no fixed local.
PLACEHOLDER = "KivPlaceholder"
NOT_A_TYPE = {"return", "else", "new", "delete", "throw", "case", "goto", "using", "namespace", "class", "struct",
              "typename", "template", "public", "private", "protected", "co_return", "sizeof", "include",
              "define", "ifndef", "endif", "operator", "virtual", "explicit", "friend", "enum", "union", "not",
              "and", "or", "if", "while", "for", "do", "switch", "const", "static", "inline", "extern"}


def template_code(cpp_templates):
    """The C++ code the templates write, a literal at a time: placeholders
    ($...$) as one name, string literals and // comments emptied."""
    for path in sorted(Path(cpp_templates).glob("a*.*")):
        if path.suffix not in (".cpp", ".hpp", ".sqx"):
            continue
        for literal in template_literals(path):
            code = re.sub(r"\$[^$]*\$", PLACEHOLDER, literal)
            code = re.sub(r'"(?:\\.|[^"\\\n])*"', '""', code)
            yield re.sub(r"//.*$", "", code, flags=re.M)


def template_locals(cpp_templates):
    """The names the C++ templates' bodies declare: locals and parameters."""
    names = set()
    for code in template_code(cpp_templates):
        for match in CPP_DECLARATION.finditer(code):
            type_name, name = match.group(1), match.group(2)
            if type_name in NOT_A_TYPE or name in NOT_A_TYPE:
                continue
            # A declared name begins with a lower-case letter in the
            # templates; class and member names written there are the
            # mapping's own ($class->name$ became X).
            if name[0].islower() and PLACEHOLDER not in name:
                names.add(name)
    return names


def template_global_names(cpp_templates, known):
    """The runtime's names among known (what the headers declare at global
    scope and what the runtime exports) that the C++ templates write
    unqualified in their output text: the types generated bodies name
    (IDAQueryStatement, IDAStatementText ...), which a member of the same
    name would hide. The runtime's own names are the scopes it exports and
    the global names of its naming (I and a capital: IString, IDate)."""
    names = set()
    for code in template_code(cpp_templates):
        # A name written after a member access or a qualifier is not looked
        # up in the generated class's scope, nor one written before "::",
        # where lookup takes types and namespaces only.
        unqualified = re.findall(r"(?<![\w.:>])(" + IDENT + r")(?!\w|\s*::)", code)
        names.update(name for name in unqualified if name in known)
    return names


def java_object_fields(java_templates):
    """The fields of the generated Java object class (aobject.java)."""
    text = "".join(template_literals(Path(java_templates) / "aobject.java"))
    text = re.sub(r"\$[^$]*\$", "X", text)
    start = text.find("public class X ")
    end = text.find("public class X", start + 1)
    body = text[start:end if end > 0 else len(text)]
    field = re.compile(rf"^  (?:private|protected|public)(?:\s+(?:static|final|transient|volatile))*\s+"
                       rf"[\w.<>\[\]]+\s+({IDENT})\s*[=;]", re.M)
    return {m.group(1) for m in field.finditer(body)}


def java_lang_names(javac):
    bin_dir = Path(javac).resolve().parent
    jimage = bin_dir / "jimage"
    javap = bin_dir / "javap"
    modules = bin_dir.parent / "lib" / "modules"
    if not jimage.exists() or not javap.exists() or not modules.exists():
        sys.exit(f"harvestnames: the JDK of {javac} lacks jimage, javap or lib/modules; "
                 "the build reads java.lang's classes from them (give -DJava_JAVAC_EXECUTABLE=<JDK>/bin/javac)")
    listing = run([str(jimage), "list", "--include", "regex:/java.base/java/lang/[^/$]*\\.class", str(modules)])
    classes = sorted(set(re.findall(r"^\s*java/lang/([A-Za-z_]\w*)\.class$", listing, re.M)))
    if not classes:
        sys.exit(f"harvestnames: jimage listed no class of java.lang in {modules}")
    described = run([str(javap), "-public"] + [f"java.lang.{name}" for name in classes])
    public = set(re.findall(r"^public\s+(?:[a-z-]+\s+)*?(?:class|interface|enum|record|@interface)\s+java\.lang\.(\w+)",
                            described, re.M))
    return public


def array(name, values, comment):
    # constexpr: the table is built by the compiler, not by code that runs
    # at start-up (which at -O0 under the sanitizers is thousands of checked
    # constructor calls, and the longest compile of the tree).
    lines = [f"// {comment}", f"constexpr std::string_view {name}[] = {{"]
    row = "   "
    for value in sorted(values):
        item = f' "{value}",'
        if len(row) + len(item) > 110:
            lines.append(row)
            row = "   "
        row += item
    lines.append(row)
    lines.append("};")
    lines.append(f"std::span<const std::string_view> {name[1].lower()}{name[2:]}() {{ return {name}; }}")
    return "\n".join(lines) + "\n"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--cxx", required=True)
    parser.add_argument("--std", required=True, help="the project's language level, as 20")
    parser.add_argument("-I", dest="include", action="append", default=[], help="an include folder of the runtime")
    parser.add_argument("--library", action="append", default=[], help="a runtime library whose exports to read")
    parser.add_argument("--cpp-templates", required=True)
    parser.add_argument("--java-templates", required=True)
    parser.add_argument("--javac", required=True)
    parser.add_argument("--output", required=True)
    # An include property that is empty leaves a bare "-I" behind.
    args = parser.parse_args([arg for arg in sys.argv[1:] if arg != "-I"])

    includes = template_includes(args.cpp_templates)
    if not includes:
        sys.exit(f"harvestnames: no #include found in {args.cpp_templates}")
    flags = [f"-I{folder}" for folder in args.include if folder]
    found_macros, found_namespaces, found_globals = set(), set(), set()
    for dialect in (f"-std=c++{args.std}", f"-std=gnu++{args.std}"):
        found_macros |= macros(preprocess(args.cxx, flags, includes, [dialect, "-dM", "-E"]))
        namespaces, names = global_names(preprocess(args.cxx, flags, includes, [dialect, "-E"]))
        found_namespaces |= namespaces
        found_globals |= names
    found_globals -= found_namespaces
    exported = exported_names(args.library) - found_namespaces
    locals_ = template_locals(args.cpp_templates)
    runtime_names = exported | {name for name in found_globals if re.match(r"I[A-Z]", name)}
    written = template_global_names(args.cpp_templates, runtime_names)
    fields = java_object_fields(args.java_templates)
    java_lang = java_lang_names(args.javac)
    guard_prefix, guard_suffix = include_guard(args.cpp_templates)

    text = ["// Written by core/model/harvestnames.py at build time; do not edit.",
            "// The includes of generated C++ files it was read from: " + " ".join(includes),
            '#include "core/model/harvestednames.hpp"', "", "#include <algorithm>", "", "namespace harvestedNames {", ""]
    text.append(array("kCppMacros", found_macros, "Every macro defined where generated C++ code is compiled."))
    text.append(array("kCppNamespaces", found_namespaces, "The namespaces its headers declare at global scope."))
    text.append(array("kCppGlobalNames", found_globals, "What its headers declare at global scope."))
    text.append(array("kRuntimeExports", exported, "The leading names of what the runtime's libraries export."))
    text.append(array("kCppTemplateLocals", locals_, "The locals and parameters the C++ templates declare."))
    text.append(array("kCppTemplateGlobals", written, "The global names the C++ templates write."))
    text.append(array("kJavaObjectFields", fields, "The fields of the generated Java object class."))
    text.append(array("kJavaLangClasses", java_lang, "The public classes of java.lang."))
    text.append("// The generated header's include guard: these around its file name.\n"
                f'std::string_view includeGuardPrefix() {{ return "{guard_prefix}"; }}\n'
                f'std::string_view includeGuardSuffix() {{ return "{guard_suffix}"; }}\n')
    text.append("bool contains(std::span<const std::string_view> names, std::string_view name) {\n"
                "  return std::binary_search(names.begin(), names.end(), name);\n}\n")
    text.append("}  // namespace harvestedNames")
    output = Path(args.output)
    new = "\n".join(text) + "\n"
    if not output.exists() or output.read_text() != new:
        output.write_text(new)


if __name__ == "__main__":
    main()
