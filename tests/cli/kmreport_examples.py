#!/usr/bin/env python3
"""The example templates: each is still what the generator writes, and each
loads, prepares and exports to PDF through kmreport without a word on
stderr.

Usage: kmreport_examples.py KMREPORT MAKE_EXAMPLES EXAMPLES_DIR WORK_DIR"""
import glob
import json
import os
import re
import shutil
import subprocess
import sys

KMREPORT, MAKE_EXAMPLES, EXAMPLES, WORK = sys.argv[1:5]
failures = []


def check(condition, message):
    if not condition:
        failures.append(message)


def run(*args):
    result = subprocess.run(list(args), capture_output=True, text=True)
    quiet = result.stderr == "" or args[0] != KMREPORT
    check(result.returncode == 0 and quiet, f"{' '.join(args)}: exit {result.returncode}\n{result.stderr}")
    return result


def saved(path):
    """A template's bytes without the two times that close it (created and
    last changed, eight bytes each)."""
    with open(path, "rb") as f:
        return f.read()[:-16]


shutil.rmtree(WORK, ignore_errors=True)
generated = os.path.join(WORK, "generated")
os.makedirs(generated)
# The order search's customer list is saved open, so the generator reads the
# example database next to the templates.
os.symlink(os.path.join(os.path.abspath(EXAMPLES), "data"), os.path.join(generated, "data"))
run(MAKE_EXAMPLES, generated)

committed = sorted(os.path.basename(p) for p in glob.glob(os.path.join(EXAMPLES, "*.kmf")))
written = sorted(os.path.basename(p) for p in glob.glob(os.path.join(generated, "*.kmf")))
check(committed == written, f"examples {committed}, the generator writes {written}")

for name in committed:
    template = os.path.join(EXAMPLES, name)
    stem = os.path.splitext(name)[0]
    if name in written:
        check(saved(template) == saved(os.path.join(generated, name)),
              f"{name} is not what the generator writes: run km_make_examples")
    prepared = os.path.join(WORK, stem + ".kmp")
    run(KMREPORT, "prepare", template, "-o", prepared)
    if not os.path.exists(prepared):
        continue
    pages = json.loads(run(KMREPORT, "dump", prepared).stdout or "{}").get("pageCount", 0)
    check(pages > 0, f"{name}: no pages prepared")
    pdf = os.path.join(WORK, stem + ".pdf")
    run(KMREPORT, "export", prepared, "-o", pdf)
    if os.path.exists(pdf):
        info = subprocess.run(["pdfinfo", pdf], capture_output=True, text=True).stdout
        found = re.search(r"^Pages:\s+(\d+)$", info, re.MULTILINE)
        check(found and int(found.group(1)) == pages, f"{name}: the PDF does not have {pages} pages:\n{info}")

if failures:
    print("\n\n".join(failures))
    sys.exit(1)
