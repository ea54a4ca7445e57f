#!/usr/bin/env python3
"""kmreport on templates that cannot be used as they are: each error is said
once, clearly, and the command exits with 1 without writing anything.

Usage: kmreport_errors.py KMREPORT EXAMPLES_DIR WORK_DIR"""
import os
import shutil
import subprocess
import sys

KMREPORT, EXAMPLES, WORK = sys.argv[1:4]
failures = []


def check(condition, message):
    if not condition:
        failures.append(message)


def run(*args):
    return subprocess.run([KMREPORT, *args], capture_output=True, text=True)


def write(name, data):
    path = os.path.join(WORK, name)
    with open(path, "wb") as f:
        f.write(data)
    return path


def fails_once(name, result, *parts, output=None):
    """Exit 1, every part in stderr, one error caption, nothing written."""
    err = result.stderr
    check(result.returncode == 1, f"{name}: exit {result.returncode}, expected 1\n{err}")
    for part in parts:
        check(part in err, f"{name}: stderr lacks {part!r}:\n{err}")
    check(err.count("错误:") <= 1, f"{name}: more than one error:\n{err}")
    check(err.count("kmreport:") + err.count("错误:") == 1, f"{name}: not one message:\n{err}")
    if output:
        check(not os.path.exists(output), f"{name}: {output} was written")


shutil.rmtree(WORK, ignore_errors=True)
os.makedirs(WORK)
with open(os.path.join(EXAMPLES, "list.kmf"), "rb") as f:
    LIST = f.read()
out = os.path.join(WORK, "out.kmp")

# The database of a template that was copied without it: prepare says what
# the database answered, for which band, and writes nothing.
copied = write("list.kmf", LIST)
result = run("prepare", copied, "-o", out)
fails_once("unreachable database", result, "计算时发生错误", "Database file not found", "data/shop.sqlite",
           output=out)
lines = result.stderr.splitlines()
check("报表: kmReport1" in lines, f"unreachable database: report name not on a line of its own:\n{result.stderr}")
check(any(line.startswith("对象: ") for line in lines), f"unreachable database: no object named:\n{result.stderr}")
check("" not in lines, f"unreachable database: blank lines:\n{result.stderr}")
result = run("export", copied, "-o", os.path.join(WORK, "out.csv"))
fails_once("unreachable database, export", result, "Database file not found", output=os.path.join(WORK, "out.csv"))

# A class that is not registered: the documented message, exit 1.
unknown = write("unknown.kmf", LIST.replace(b"TkmADOTable", b"TkmADOChart", 1))
for command in (["dump", unknown], ["prepare", unknown, "-o", out], ["convert", unknown]):
    result = run(*command)
    fails_once(f"unregistered class, {command[0]}", result,
               "Report contains the following non-plugged components:\nTkmADOChart\n"
               "You must include these components into your project.", output=out)
    check(result.stdout == "", f"unregistered class, {command[0]}: printed {result.stdout[:80]!r}")
check(not os.path.exists(os.path.join(WORK, "unknown.km3")), "unregistered class: XML form written")

# A damaged component record: the table name's length runs past the end.
at = LIST.index(b"\x09\x00customers\x00")
damaged = write("damaged.kmf", LIST[:at] + b"\xff\x7f" + LIST[at + 2:])
result = run("prepare", damaged, "-o", out)
fails_once("damaged record", result, "These objects could not be read completely:", "(TkmADOTable):", output=out)

# Files that are no templates.
result = run("prepare", WORK, "-o", out)
fails_once("folder", result, f"kmreport: {WORK}: is a folder, not a template", output=out)
result = run("dump", write("empty.kmf", b""))
fails_once("empty file", result, "the file is empty")
# Version, two words, a printer name "x", then a record code no template has.
result = run("dump", write("junk.kmf", b"\x19\x00\x00\x00\x00\x01\x00x\x00\xc8"))
fails_once("unreadable", result, "不支持的KMF格式\nUnknown record code 200")

if failures:
    print("\n\n".join(failures))
    sys.exit(1)
