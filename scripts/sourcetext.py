"""What the source checks share: the files a checkout holds and the code of
a C or C++ source with its comments blanked.

The gate checks (check-file-gate.py, check-connection-gate.py) read the
same files and need the same lexing; keeping it here means a fix to how a
raw string or a digit separator is read reaches both.
"""
import os
import re
import subprocess


def tracked_files(root):
    """The files git tracks below root, as "/"-separated paths relative to
    it; outside a git checkout every file, build*, out, work and .git at the
    top apart."""
    try:
        listed = subprocess.run(["git", "-C", root, "ls-files", "-z"], capture_output=True, check=True).stdout
        paths = [p for p in listed.decode("utf-8", "surrogateescape").split("\0") if p]
    except (OSError, subprocess.CalledProcessError):
        paths = []
        for folder, dirs, files in os.walk(root):
            rel = os.path.relpath(folder, root)
            dirs[:] = [d for d in dirs if not (rel == "." and (d.startswith("build") or d in ("out", "work", ".git")))]
            paths += [os.path.normpath(os.path.join(rel, f)) for f in files]
    return [p.replace(os.sep, "/") for p in paths]


def blank_comments(text, blank_strings):
    """The text with every comment replaced by spaces, line breaks kept so
    that lines still count. String and character literals (raw strings
    included) are blanked too where blank_strings is set, kept as written
    otherwise; either way nothing inside one is read as a comment."""
    out = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            end = text.find("\n", i)
            end = n if end < 0 else end
            out.append(" " * (end - i))
            i = end
        elif text.startswith("/*", i):
            end = text.find("*/", i + 2)
            end = n if end < 0 else end + 2
            out.append(re.sub(r"[^\n]", " ", text[i:end]))
            i = end
        elif c == "R" and text.startswith('R"', i) and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == "_")):
            open_paren = text.find("(", i + 2)
            delimiter = text[i + 2:open_paren]
            end = text.find(")" + delimiter + '"', open_paren)
            end = n if end < 0 else end + len(delimiter) + 2
            out.append(re.sub(r"[^\n]", " ", text[i:end]) if blank_strings else text[i:end])
            i = end
        elif c in "\"'":
            # A digit separator (1'000) is no character literal.
            if c == "'" and i > 0 and text[i - 1].isalnum():
                out.append(c)
                i += 1
                continue
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            j = min(j + 1, n)
            if blank_strings:
                out.append(c + " " * (j - i - 2) + c if j - i >= 2 else text[i:j])
            else:
                out.append(text[i:j])
            i = j
        else:
            out.append(c)
            i += 1
    return "".join(out)
