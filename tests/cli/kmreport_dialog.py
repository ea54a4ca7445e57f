#!/usr/bin/env python3
"""Dialog pages on the command line: kmreport prepares a template whose
dialog page holds an edit box and a combo box with the values they hold,
`--set OBJECT.PROPERTY=VALUE` answers the page instead, and the order-search
example runs in batch, checked against the example database.

Usage: kmreport_dialog.py KMREPORT MAKE_SAMPLE_TEMPLATE EXAMPLES_DIR WORK_DIR"""
import json
import os
import sqlite3
import subprocess
import sys

KMREPORT, MAKESAMPLE, EXAMPLES, WORK = sys.argv[1:5]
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


def printed(template, *extra):
    out = os.path.join(WORK, "out.kmp")
    run("prepare", template, "-o", out, *extra)
    report = json.loads(run("dump", out).stdout)
    return [["|".join(o.get("lines", [])) for o in p["objects"]] for p in report["pages"]]


os.makedirs(WORK, exist_ok=True)
sample = os.path.join(WORK, "dialog.kmf")
subprocess.run([MAKESAMPLE, sample, "--dialog"], check=True)

# The values the controls hold, the combo box giving the value part of its
# lookup item.
pages = printed(sample)
check("stored text|N1" in pages[0], f"stored values: {pages[0]}")
# --set answers the page; the other control keeps its value.
pages = printed(sample, "--set", "Edit1.Text=typed on the command line")
check("typed on the command line|N1" in pages[0], f"--set Edit1.Text: {pages[0]}")
pages = printed(sample, "--set", "ComboBox1.ItemIndex=1", "--set", "edit1.text=A=B")
check("A=B|S1" in pages[0], f"--set after the page's own script: {pages[0]}")

# Names the template lacks and values a property refuses are usage errors.
out = os.path.join(WORK, "x.kmp")
for bad, message in [("Edit2.Text=x", "no object Edit2"), ("Edit1.Colour=1", "no property Colour"),
                     ("ComboBox1.ItemIndex=two", "ComboBox1.ItemIndex"), ("Edit1Text=x", "OBJECT.PROPERTY=VALUE")]:
    result = run("prepare", sample, "-o", out, "--set", bad, expect=2)
    check(message in result.stderr, f"--set {bad}: {result.stderr}")
check(not os.path.exists(out), "a refused --set wrote a report")

# The example: a date range and a customer chosen from the database.
template = os.path.join(EXAMPLES, "order-search.kmf")
db = sqlite3.connect(os.path.join(EXAMPLES, "data", "shop.sqlite"))


def order_rows(pages):
    return [row for page in pages for row in zip(page, page[1:], page[2:], page[3:])
            if row[0].isdigit() and row[1].startswith("2024-")]


pages = printed(template)
expected = db.execute("SELECT COUNT(*) FROM orders").fetchone()[0]
check(len(order_rows(pages)) == expected, f"order-search: {len(order_rows(pages))} orders, {expected} in the table")
customer, name = db.execute("SELECT id, name FROM customers WHERE id = 57").fetchone()
pages = printed(template, "--set", f"Customer.Text={customer}", "--set", "DateFrom.Date=2024-3-1",
                "--set", "DateTo.Date=2024-9-30", "--set", "Heading.Text=Chosen orders")
ids = [int(r[0]) for r in order_rows(pages)]
expected = [i for (i,) in db.execute(
    "SELECT id FROM orders WHERE customer_id = ? AND order_date BETWEEN '2024-03-01' AND '2024-09-30' "
    "ORDER BY order_date, id", (customer,))]
check(ids == expected and ids, f"order-search --set: orders {ids}, expected {expected}")
check(all(r[2] == name for r in order_rows(pages)), "order-search --set: another customer printed")
# The page header: the logo (no text), the heading and the period.
texts = [t for t in pages[0] if t]
check(texts[0] == "Chosen orders" and texts[1] == "2024-3-1 - 2024-9-30", f"order-search title: {texts[:2]}")

# The same in an export.
csv = os.path.join(WORK, "orders.csv")
run("export", template, "-o", csv, "--option", "UTF8=true", "--set", f"Customer.Text={customer}")
with open(csv, encoding="utf-8-sig") as f:
    text = f.read()
count = db.execute("SELECT COUNT(*) FROM orders WHERE customer_id = ?", (customer,)).fetchone()[0]
check(f"Orders: {count}" in text, f"order-search export: {text[:200]}")

if failures:
    print("\n".join(failures))
    sys.exit(1)
