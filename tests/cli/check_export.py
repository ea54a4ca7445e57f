"""Reads an exported file back with standard readers.

check_export.py csv FILE ENCODING DELIMITER EXPECTED.json
    the CSV records must equal the JSON list of lists; DELIMITER is
    "semicolon" or "comma"
check_export.py html FILE ENCODING EXPECTED.json
    the texts of the table cells, row by row, must equal the JSON list of lists
check_export.py rtf FILE EXPECTED.json
    the RTF file is 7-bit text in code page 936 with balanced groups; its
    text pieces (paragraph, tab and cell breaks apart) must equal the JSON
    list of lists, flattened
check_export.py customers FILE ENCODING SHOP.sqlite
    every customer name of the example database is a field of the CSV file
    (semicolon-delimited), in the order of the table
"""
import csv
import json
import re
import sqlite3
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


RTF_BREAKS = {"par", "tab", "cell", "row", "page", "line"}
RTF_SKIPPED = {"fonttbl", "colortbl", "pict", "stylesheet", "info", "*"}


def rtf_pieces(data):
    """The text pieces of an RTF document, or raises ValueError."""
    if any(b >= 128 for b in data):
        raise ValueError("bytes outside ASCII")
    if not data.startswith(b"{\\rtf1\\ansi\\ansicpg936"):
        raise ValueError(f"unexpected header {data[:40]!r}")
    text = data.decode("ascii")
    pieces, current, pending = [], [], bytearray()
    depth, skip_from = 0, None

    def flush_bytes():
        if pending:
            current.append(pending.decode("cp936"))
            pending.clear()

    def end_piece():
        flush_bytes()
        piece = "".join(current).strip()
        if piece:
            pieces.append(piece)
        current.clear()

    i = 0
    while i < len(text):
        c = text[i]
        if c == "{":
            depth += 1
            i += 1
        elif c == "}":
            if skip_from == depth:
                skip_from = None
            depth -= 1
            if depth < 0 or (depth == 0 and text[i + 1:].strip()):
                raise ValueError(f"unbalanced group at {i}")
            i += 1
        elif c == "\\":
            m = re.match(r"\\(?:'([0-9a-fA-F]{2})|([a-z]+)(-?\d+)? ?|(.))", text[i:], re.S)
            hexbyte, word, arg, symbol = m.groups()
            i += m.end()
            if skip_from is not None:
                continue
            if hexbyte:
                pending.append(int(hexbyte, 16))
                continue
            flush_bytes()
            if word == "u":
                current.append(chr(int(arg) % 65536))
                i += 1  # the fallback character
            elif word in RTF_BREAKS:
                end_piece()
            elif word in RTF_SKIPPED or symbol == "*":
                skip_from = depth
            elif symbol in ("\\", "{", "}"):
                current.append(symbol)
        elif c in "\r\n":
            i += 1
        else:
            if skip_from is None:
                flush_bytes()
                current.append(c)
            i += 1
    if depth != 0:
        raise ValueError("groups left open")
    end_piece()
    return pieces


def rtf(path, expected_path):
    with open(expected_path, encoding="utf-8") as f:
        expected = [cell for row in json.load(f) for cell in row]
    with open(path, "rb") as f:
        try:
            got = rtf_pieces(f.read())
        except ValueError as e:
            print(f"{path}: {e}")
            return 1
    if got != expected:
        print(f"read back {got!r}, expected {expected!r}")
        return 1
    return 0


def main(kind, path, *rest):
    if kind == "rtf":
        return rtf(path, rest[0])
    encoding, rest = rest[0], rest[1:]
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
