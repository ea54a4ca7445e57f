#!/usr/bin/env python3
"""Opens what the export filters write in the applications users open them
with: LibreOffice (headless) for the workbook and the table RTF, Chromium
(headless) for the styled HTML. Each prints the file to PDF, which is read
back with pdfinfo and pdftotext and compared with the program's own PDF
export of the same example.

check_clients.py calc KMREPORT EXAMPLES WORK
    list and invoices as .xlsx: Calc prints as many pages as the report has,
    on its paper, with the same words in the same order; in the invoices a
    SUM typed over each invoice's amounts gives the total the report
    printed, and the dates are dates
check_clients.py writer KMREPORT EXAMPLES WORK
    invoices and labels as table RTF: Writer shows the invoices' words in the
    report's order on the report's paper, and every label keeps its three
    lines
check_clients.py chromium KMREPORT EXAMPLES WORK
    grouped as styled HTML: Chromium prints the same words in the same order
"""
import csv
import os
import re
import shutil
import sqlite3
import subprocess
import sys
import zipfile

sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "cli"))
from check_export import cell_ref, read_xlsx  # noqa: E402

TIMEOUT = 240
failures = []


def check(condition, message):
    if not condition:
        failures.append(message)


def run(args, **kwargs):
    result = subprocess.run(args, capture_output=True, text=True, timeout=TIMEOUT, **kwargs)
    if result.returncode != 0:
        raise SystemExit(f"{' '.join(args)}: exit {result.returncode}\n{result.stdout}\n{result.stderr}")
    return result


class Context:
    def __init__(self, kmreport, examples, work):
        self.kmreport, self.examples, self.work = kmreport, examples, os.path.abspath(work)
        shutil.rmtree(self.work, ignore_errors=True)
        os.makedirs(self.work)

    def path(self, name):
        return os.path.join(self.work, name)

    def export(self, example, name, *options):
        out = self.path(name)
        run([self.kmreport, "export", os.path.join(self.examples, example + ".kmf"), "-o", out, *options])
        return out

    def office(self, target, files):
        """LibreOffice converts the files into WORK/target; a profile of
        its own keeps parallel runs apart."""
        profile = "file://" + self.path("office-profile")
        out = self.path(target.split(":")[0])
        run(["soffice", f"-env:UserInstallation={profile}", "--headless", "--norestore",
             "--convert-to", target, "--outdir", out, *files])
        return out


def pages(pdf):
    info = run(["pdfinfo", pdf]).stdout
    size = re.search(r"^Page size:\s+([\d.]+) x ([\d.]+) pts", info, re.M).groups()
    return int(re.search(r"^Pages:\s+(\d+)", info, re.M).group(1)), tuple(round(float(v)) for v in size)


def text(pdf):
    return run(["pdftotext", "-layout", pdf, "-"]).stdout


def same_words(got_pdf, expected_pdf, what):
    got, expected = text(got_pdf).split(), text(expected_pdf).split()
    if got != expected:
        at = next((i for i, (a, b) in enumerate(zip(got, expected)) if a != b), min(len(got), len(expected)))
        failures.append(f"{what}: {len(got)} words, expected {len(expected)}; from word {at}: "
                        f"{got[at:at + 8]} instead of {expected[at:at + 8]}")


def add_formulas(source, target, formulas):
    """Types formulas into the workbook as a user would: cells (reference,
    formula) appended to their rows of the first sheet."""
    with zipfile.ZipFile(source) as book:
        members = {name: book.read(name) for name in book.namelist()}
    sheet = members["xl/worksheets/sheet1.xml"].decode("utf-8")
    for ref, formula in formulas:
        row = cell_ref(ref)[0]
        cell = f'<c r="{ref}"><f>{formula}</f></c>'
        sheet, found = re.subn(rf'(<row r="{row}"[^>]*>.*?)(</row>)', lambda m: m.group(1) + cell + m.group(2),
                               sheet, count=1, flags=re.S)
        if not found:
            raise SystemExit(f"row {row} not in the sheet")
    members["xl/worksheets/sheet1.xml"] = sheet.encode("utf-8")
    with zipfile.ZipFile(target, "w", zipfile.ZIP_DEFLATED) as book:
        for name, data in members.items():
            book.writestr(name, data)


def column_letter(n):
    letters = ""
    while n:
        n, rest = divmod(n - 1, 26)
        letters = chr(65 + rest) + letters
    return letters


def calc(ctx):
    books = {name: ctx.export(name, name + ".xlsx") for name in ("list", "invoices")}
    printed = {name: ctx.export(name, name + ".pdf") for name in books}
    out = ctx.office("pdf", list(books.values()))
    for name in books:
        sheet_pdf = os.path.join(out, name + ".pdf")
        check(pages(sheet_pdf) == pages(printed[name]),
              f"calc {name}: {pages(sheet_pdf)} pages, the report {pages(printed[name])}")
        same_words(sheet_pdf, printed[name], f"calc {name}")

    # Per invoice: a SUM over the amounts above its total, and the date's
    # day number, both typed beside the invoice's first row.
    cells = read_xlsx(books["invoices"])["cells"]
    rows = {}
    for ref, value in cells.items():
        row, column = cell_ref(ref)
        rows.setdefault(row, {})[column] = value
    free = max(column for row in rows.values() for column in row) + 2
    formulas, expected = [], []
    start = None
    for row in sorted(rows):
        first = rows[row].get(1)
        if isinstance(first, str) and first.startswith("Invoice "):
            start = row
            date_column = max(c for c, v in rows[row].items() if isinstance(v, float))
            date = column_letter(date_column) + str(row)
            formulas.append((column_letter(free + 1) + str(row), f"YEAR({date})*10000+MONTH({date})*100+DAY({date})"))
        elif first == "Total":
            column, total = next((c, v) for c, v in rows[row].items() if isinstance(v, float))
            amounts = f"{column_letter(column)}{start + 1}:{column_letter(column)}{row - 1}"
            formulas.append((column_letter(free) + str(start), f"SUM({amounts})"))
            expected.append((start, total))
    check(len(expected) == 20, f"calc invoices: {len(expected)} totals found")
    typed = ctx.path("invoices-sums.xlsx")
    add_formulas(books["invoices"], typed, formulas)
    csv_out = ctx.office("csv:Text - txt - csv (StarCalc):44,34,76,1", [typed])
    with open(os.path.join(csv_out, "invoices-sums.csv"), encoding="utf-8", newline="") as f:
        records = list(csv.reader(f))
    dates = [r for r in records if r and r[0].startswith("Invoice ")]
    for start, total in expected:
        record = records[start - 1]
        got = float(record[free - 1]) if record[free - 1] else None
        check(got is not None and abs(got - total) < 0.005, f"calc invoices row {start}: SUM {got}, total {total}")
    for record in dates:
        shown = next(v for v in record if re.fullmatch(r"\d{4}-\d\d?-\d\d?", v))
        y, m, d = (int(v) for v in shown.split("-"))
        check(record[free] == str(y * 10000 + m * 100 + d), f"calc invoices: {shown} is no date ({record[free]})")


def writer(ctx):
    documents = {name: ctx.export(name, name + ".rtf", "--format", "rtf-table") for name in ("invoices", "labels")}
    printed = ctx.export("invoices", "invoices.pdf")
    out = ctx.office("pdf", list(documents.values()))
    shown = os.path.join(out, "invoices.pdf")
    same_words(shown, printed, "writer invoices")
    # The report's paper. (Writer lays the rows out one below the other and
    # takes no page break right after a row, so pages do not match.)
    check(pages(shown)[1] == pages(printed)[1], f"writer invoices: paper {pages(shown)[1]}, "
                                                f"the report {pages(printed)[1]}")
    # Labels keep their lines: name, city and country each on a line of
    # their own, in the order of the table.
    lines = [line.strip() for line in text(os.path.join(out, "labels.pdf")).splitlines() if line.strip()]
    database = sqlite3.connect(os.path.join(ctx.examples, "data", "shop.sqlite"))
    labels = [list(r) for r in database.execute("SELECT name, city, country FROM customers ORDER BY id")]
    found = [lines[i:i + 3] for i in range(len(lines) - 2) if lines[i:i + 3] in labels]
    check(found == labels, f"writer labels: {len(found)} of {len(labels)} labels with their three lines; "
                           f"first lines {lines[:6]}")


def chromium(ctx):
    page = ctx.export("grouped", "grouped.html")
    printed = ctx.export("grouped", "grouped.pdf")
    shown = ctx.path("grouped-chromium.pdf")
    run(["chromium", "--headless", "--no-sandbox", "--disable-gpu", "--no-first-run",
         "--disable-background-networking", "--disable-component-update", "--disable-sync",
         f"--user-data-dir={ctx.path('chromium-profile')}", "--no-pdf-header-footer",
         f"--print-to-pdf={shown}", "file://" + page])
    same_words(shown, printed, "chromium grouped")


if __name__ == "__main__":
    kind, kmreport, examples, work = sys.argv[1:5]
    {"calc": calc, "writer": writer, "chromium": chromium}[kind](Context(kmreport, examples, work))
    if failures:
        print("\n".join(failures))
        sys.exit(1)
