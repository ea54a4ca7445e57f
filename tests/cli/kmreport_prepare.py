#!/usr/bin/env python3
"""kmreport prepare and dump on the example templates, checked against the
example database itself.

Usage: kmreport_prepare.py KMREPORT EXAMPLES_DIR WORK_DIR"""
import json
import os
import re
import sqlite3
import subprocess
import sys

KMREPORT, EXAMPLES, WORK = sys.argv[1:4]
DB = sqlite3.connect(os.path.join(EXAMPLES, "data", "shop.sqlite"))
failures = []


def check(condition, message):
    if not condition:
        failures.append(message)


def run(*args, expect=0):
    result = subprocess.run([KMREPORT, *args], capture_output=True, text=True)
    if result.returncode != expect:
        raise SystemExit(f"kmreport {' '.join(args)}: exit {result.returncode}, expected {expect}\n"
                         f"{result.stdout}\n{result.stderr}")
    return result


def prepare(name, *extra):
    out = os.path.join(WORK, name + ".kmp")
    run("prepare", os.path.join(EXAMPLES, name + ".kmf"), "-o", out, *extra)
    return out


def dump(path):
    return json.loads(run("dump", path).stdout)


def texts(page):
    return ["|".join(o.get("lines", [])) for o in page["objects"]]


def rows(page):
    """Text objects grouped by their y position, each row ordered by x."""
    by_y = {}
    for o in page["objects"]:
        by_y.setdefault(o["y"], []).append(o)
    return [["|".join(o.get("lines", [])) for o in sorted(r, key=lambda o: o["x"])]
            for _, r in sorted(by_y.items())]


os.makedirs(WORK, exist_ok=True)

# A plain list: every customer once, in table order, with the heading from
# the dictionary and a page number on every page.
report = dump(prepare("list"))
names = [n for (n,) in DB.execute("SELECT name FROM customers ORDER BY id")]
listed = [r[1] for p in report["pages"] for r in rows(p) if len(r) == 5 and r[0].isdigit()]
check(listed == names, f"list: {len(listed)} names listed, {len(names)} in the table")
check("Customers" in texts(report["pages"][0]), "list: heading from the dictionary")
summary = [r for p in report["pages"] for r in rows(p) if r and r[0] == "Customers listed:"]
check(summary == [["Customers listed:", str(len(names))]], f"list: summary {summary}")
# The sub-report in the summary: customers per country.
countries = [r for p in report["pages"] for r in rows(p) if len(r) == 2 and r[1].isdigit() and r[0] != "Customers listed:"]
expected = [[c, str(n)] for c, n in DB.execute("SELECT country, COUNT(*) FROM customers GROUP BY country ORDER BY country")]
check(countries == expected, f"list: countries {countries}")
for i, page in enumerate(report["pages"], 1):
    check(f"Page {i}" in texts(page), f"list: page {i} lacks its number")
check(report["pages"][0]["width"] > 0 and report["pages"][0]["paper"]["width"] == 2100, "list: page size")

# --var sets a dictionary variable to an expression.
report = dump(prepare("list", "--var", "Heading='Kunden ' + 'A-Z'"))
check("Kunden A-Z" in texts(report["pages"][0]), "list: --var did not set the heading")

# Groups: a footer per country with its count, in country order, and the total.
report = dump(prepare("grouped"))
footers = [r for p in report["pages"] for r in rows(p) if r and r[0].startswith("Customers in")]
expected = [(f"Customers in {c}:", str(n)) for c, n in
            DB.execute("SELECT country, COUNT(*) FROM customers GROUP BY country ORDER BY country")]
check([tuple(r) for r in footers] == expected, f"grouped: footers {footers}")
summary = [r for p in report["pages"] for r in rows(p) if r and r[0] == "All customers:"]
check(summary == [["All customers:", "120"]], f"grouped: summary {summary}")

# Master-detail: every invoice's lines and a total equal to the database's.
report = dump(prepare("invoices"))
totals = [r[1] for p in report["pages"] for r in rows(p) if r and r[0] == "Total"]
expected = [f"{t:g}" for (t,) in DB.execute(
    "SELECT ROUND(SUM(quantity * price), 2) FROM order_lines WHERE order_id <= 20 GROUP BY order_id ORDER BY order_id")]
check([f"{float(t.replace(',', '')):g}" for t in totals] == expected, f"invoices: totals {totals} != {expected}")
check(all(re.fullmatch(r"\d{1,3}(,\d{3})*\.\d\d", t) for t in totals), f"invoices: totals not as money: {totals}")
invoices = [t for p in report["pages"] for t in texts(p) if t.startswith("Invoice ")]
check(len(invoices) == 20, f"invoices: {len(invoices)} invoices")

# Two passes: "Page N of M" on every page.
report = dump(prepare("page-of-pages"))
n = report["pageCount"]
check(n > 1, "page-of-pages: one page only")
for i, page in enumerate(report["pages"], 1):
    check(f"Page {i} of {n}" in texts(page), f"page-of-pages: page {i} lacks 'Page {i} of {n}'")
lines = [r for p in report["pages"] for r in rows(p) if len(r) == 3 and r[0].isdigit()]
check(len(lines) == DB.execute("SELECT COUNT(*) FROM order_lines").fetchone()[0], "page-of-pages: line count")

# Labels: three per row, the fourth below the first.
report = dump(prepare("labels"))
first = report["pages"][0]["objects"]
check(first[0]["y"] == first[1]["y"] == first[2]["y"] and first[3]["y"] > first[0]["y"]
      and first[3]["x"] == first[0]["x"], "labels: not three per row")
check(sum(len(p["objects"]) for p in report["pages"]) == 120, "labels: one label per customer")

# Cross-tab: a column per quarter with the database's sums.
report = dump(prepare("crosstab"))
table = [r for p in report["pages"] for r in rows(p)]
table = table[next((i for i, r in enumerate(table) if r and r[0] == "Product"), 0):]
check(table[0] == ["Product", "Q1", "Q2", "Q3", "Q4"], f"crosstab: header {table[0]}")
expected = [[name] + [str(q) for q in qs] for name, *qs in DB.execute(
    "SELECT p.name, "
    + ", ".join(f"SUM(CASE WHEN CAST(substr(o.order_date, 6, 2) AS INTEGER) BETWEEN {3 * q - 2} AND {3 * q} "
                f"THEN l.quantity ELSE 0 END)" for q in range(1, 5))
    + " FROM order_lines l JOIN orders o ON o.id = l.order_id JOIN products p ON p.id = l.product_id "
      "GROUP BY p.name ORDER BY p.name")]
check(table[1:len(expected) + 1] == expected, "crosstab: cells differ from the database")

# A damaged prepared report is refused with a clear message.
good = os.path.join(WORK, "list.kmp")
with open(good, "rb") as f:
    data = f.read()
broken = os.path.join(WORK, "broken.kmp")
with open(broken, "wb") as f:
    f.write(data[: len(data) // 2])
result = run("dump", broken, expect=1)
check("Damaged" in result.stderr or "damaged" in result.stderr, f"broken file: {result.stderr}")

# Usage errors.
run("prepare", os.path.join(EXAMPLES, "list.kmf"), expect=2)
run("prepare", os.path.join(WORK, "missing.kmf"), "-o", os.path.join(WORK, "x.kmp"), expect=1)

if failures:
    print("\n".join(failures))
    sys.exit(1)
