"""Reads an exported file back with standard readers.

check_export.py csv FILE ENCODING DELIMITER EXPECTED.json
    the CSV records must equal the JSON list of lists; DELIMITER is
    "semicolon" or "comma"
check_export.py html FILE ENCODING EXPECTED.json
    the texts of the table cells, row by row, must equal the JSON list of lists
check_export.py html2 FILE ENCODING EXPECTED.json
    the texts of the styled HTML's boxes, in order, must equal the JSON
    list; head, body and every box must be closed, the charset declared
check_export.py picture FILE FORMAT WIDTH HEIGHT DEPTH
    ImageMagick's identify reads the picture without a warning and finds
    that format (BMP3, JPEG, TIFF), size and bits per channel
check_export.py customers FILE ENCODING SHOP.sqlite
    every customer name of the example database is a field of the CSV file
    (semicolon-delimited), in the order of the table
"""
import csv
import json
import sqlite3
import subprocess
import sys
from html.parser import HTMLParser


class Cells(HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.rows, self.cell = [], None

    def handle_starttag(self, tag, attrs):
        if tag == "tr":
            self.rows.append([])
        elif tag == "td":
            self.cell = ""

    def handle_endtag(self, tag):
        if tag == "td" and self.cell is not None:
            self.rows[-1].append(self.cell)
            self.cell = None

    def handle_data(self, data):
        if self.cell is not None:
            self.cell += data


def customers(path, encoding, database):
    names = [n for (n,) in sqlite3.connect(database).execute("SELECT name FROM customers ORDER BY id")]
    with open(path, encoding=encoding, newline="") as f:
        fields = [field for record in csv.reader(f, delimiter=";") for field in record]
    listed = [field for field in fields if field in set(names)]
    if listed != names:
        print(f"{len(listed)} customer names in {path}, {len(names)} in the database")
        return 1
    return 0


class Boxes(HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.texts, self.open, self.box, self.charset = [], [], None, None

    def handle_starttag(self, tag, attrs):
        attrs = dict(attrs)
        if tag == "meta" and "charset=" in (attrs.get("content") or ""):
            self.charset = attrs["content"].split("charset=")[1]
        if tag in ("head", "body", "span"):
            self.open.append(tag)
        if tag == "span" and (attrs.get("class") or "").startswith("STL") and attrs["class"] != "STL_NAV":
            self.box = ""

    def handle_endtag(self, tag):
        if tag not in ("head", "body", "span"):
            return
        if not self.open or self.open.pop() != tag:
            raise ValueError(f"</{tag}> closes nothing")
        if tag == "span" and self.box is not None:
            self.texts.append(self.box)
            self.box = None

    def handle_data(self, data):
        if self.box is not None:
            self.box += data


def html2(path, encoding, expected_path):
    with open(expected_path, encoding="utf-8") as f:
        expected = [text for row in json.load(f) for text in row]
    parser = Boxes()
    with open(path, encoding=encoding, newline="") as f:
        parser.feed(f.read())
    parser.close()
    if parser.open or parser.charset is None or parser.texts != expected:
        print(f"boxes {parser.texts!r}, expected {expected!r}; unclosed {parser.open}; charset {parser.charset}")
        return 1
    return 0


def picture(path, *expected):
    run = subprocess.run(["identify", "-format", "%m %w %h %z", path], capture_output=True, text=True)
    if run.returncode != 0 or run.stderr or run.stdout.split() != list(expected):
        print(f"identify {path}: {run.stdout!r} {run.stderr!r}, expected {' '.join(expected)}")
        return 1
    return 0


def main(kind, path, encoding, *rest):
    if kind == "html2":
        return html2(path, encoding, rest[0])
    if kind == "picture":
        return picture(path, encoding, *rest)
    if kind == "customers":
        return customers(path, encoding, rest[0])
    with open(rest[-1], encoding="utf-8") as f:
        expected = json.load(f)
    with open(path, encoding=encoding, newline="") as f:
        if kind == "csv":
            delimiter = {"semicolon": ";", "comma": ","}[rest[0]]
            got = list(csv.reader(f, delimiter=delimiter))
        else:
            parser = Cells()
            parser.feed(f.read())
            parser.close()
            got = parser.rows
    if got != expected:
        print(f"read back {got!r}, expected {expected!r}")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
