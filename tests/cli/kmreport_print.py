#!/usr/bin/env python3
"""kmreport print on the example templates: into PDF files ("file"), and on
the CUPS queue that ./test.sh starts ("cups").

Usage: kmreport_print.py file|cups KMREPORT EXAMPLES_DIR WORK_DIR"""
import glob
import os
import re
import subprocess
import sys
import time

MODE, KMREPORT, EXAMPLES, WORK = sys.argv[1:5]
failures = []


def check(condition, message):
    if not condition:
        failures.append(message)


def run(*args, expect=0, env=None):
    result = subprocess.run([KMREPORT, *args], capture_output=True, text=True,
                            env={**os.environ, **(env or {})})
    if result.returncode != expect:
        failures.append(f"kmreport {' '.join(args)}: exit {result.returncode}, expected {expect}\n"
                        f"{result.stdout}{result.stderr}")
    return result


def page_numbers(pdf):
    """The "Page N" footer of every page, as pdftotext reads them."""
    text = subprocess.run(["pdftotext", "-layout", pdf, "-"], capture_output=True, text=True).stdout
    pages = text.split("\f")
    if pages and not pages[-1].strip():
        pages.pop()
    numbers = []
    for page in pages:
        m = re.search(r"Page (\d+)", page)
        numbers.append(int(m.group(1)) if m else None)
    return numbers


def page_count(pdf):
    info = subprocess.run(["pdfinfo", pdf], capture_output=True, text=True).stdout
    m = re.search(r"Pages:\s+(\d+)", info)
    return int(m.group(1)) if m else -1


def page_pictures(pdf):
    """Each page drawn small, as bytes, to tell equal pages apart."""
    prefix = os.path.join(WORK, "picture")
    for old in glob.glob(prefix + "*"):
        os.remove(old)
    subprocess.run(["pdftoppm", "-gray", "-r", "20", pdf, prefix], check=True)
    return [open(f, "rb").read() for f in sorted(glob.glob(prefix + "*.pgm"))]


os.makedirs(WORK, exist_ok=True)
kmp = os.path.join(WORK, "list.kmp")
run("prepare", os.path.join(EXAMPLES, "list.kmf"), "-o", kmp)

if MODE == "file":
    def printed(*args, name="out.pdf"):
        out = os.path.join(WORK, name)
        if os.path.exists(out):
            os.remove(out)
        run("print", *args, "-o", out)
        return page_numbers(out) if os.path.exists(out) else None

    everything = printed(kmp)
    check(everything and everything == list(range(1, len(everything) + 1)) and len(everything) >= 3,
          f"all pages: {everything}")
    check(printed(kmp, "--pages", "2-3", "--copies", "2") == [2, 2, 3, 3], "2-3, two copies not collated")
    check(printed(kmp, "--pages", "2-3", "--copies", "2", "--collate") == [2, 3, 2, 3], "2-3, two copies collated")
    check(printed(kmp, "--odd") == [n for n in everything if n % 2], "odd pages")
    check(printed(kmp, "--pages", "2-", "--even") == [n for n in everything if n % 2 == 0], "even pages from 2")
    check(printed(os.path.join(EXAMPLES, "list.kmf"), "--pages", "1") == [1], "a template is prepared first")

    # Nothing to print, and wrong arguments.
    out = os.path.join(WORK, "nothing.pdf")
    result = run("print", kmp, "--pages", "7-5", "-o", out, expect=1)
    check("nothing was printed" in result.stderr and not os.path.exists(out), "a list naming no page")
    for args in (["--pages", "1,x"], ["--copies", "0"], ["--odd", "--even"], ["--printer", "PDF"], ["--frobnicate"]):
        run("print", kmp, *args, "-o", out, expect=2)
    run("print", expect=2)
    # Without a printer the pages have nowhere to go.
    result = run("print", kmp, expect=1, env={"CUPS_SERVER": os.path.join(WORK, "no-such-socket")})
    check("no printer" in result.stderr, f"no printer: {result.stderr}")
else:
    out_dir = os.environ.get("KM_TEST_CUPS_OUT", "")
    if not os.environ.get("KM_TEST_CUPS_PRINTER"):
        raise SystemExit("KM_TEST_CUPS_PRINTER is not set: ./test.sh starts the CUPS server")
    queue = os.environ["KM_TEST_CUPS_PRINTER"]
    # Jobs are told apart by when they were written: cups-pdf names a file
    # after the job's title and number, which a file left by an earlier
    # scheduler may already bear.
    started = time.time() - 1
    run("print", kmp, "--printer", queue, "--pages", "2-3", "--copies", "2")
    deadline = time.time() + 90
    new = []
    while time.time() < deadline:
        new = sorted(f for f in glob.glob(os.path.join(out_dir, "*.pdf")) if os.path.getmtime(f) >= started)
        if new and page_count(new[0]) > 0:
            break
        time.sleep(0.25)
    check(len(new) == 1, f"one job on {queue}: {new}")
    if new:
        pictures = page_pictures(new[0])
        check(len(pictures) == 4, f"four pages printed: {len(pictures)}")
        if len(pictures) == 4:
            check(pictures[0] == pictures[1] and pictures[2] == pictures[3] and pictures[0] != pictures[2],
                  "each page twice in a row")
        for f in new:
            os.remove(f)
    result = run("print", kmp, "--printer", "no-such-printer", expect=1)
    check(queue in result.stderr, f"the printers are named: {result.stderr}")

if failures:
    print("\n".join(failures))
    sys.exit(1)
print("ok")
