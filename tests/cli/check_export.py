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
check_export.py xlsx FILE EXPECTED.json
    the workbook's sheet, read with zipfile and ElementTree: the texts of
    its cells by row (empty cells left out) must equal the JSON list of lists
check_export.py xlsxdump FILE
    prints the sheet as JSON: cells (texts as strings, numbers and dates as
    numbers), styles, merges, row heights, column widths, page breaks, page
    set-up (orientation, paper code, print scale, margins in inches) and
    pictures
check_export.py pdf FILE PAGES WIDTHxHEIGHT TEXT...
    pdfinfo must report PAGES pages of WIDTHxHEIGHT points (rounded) and
    pdftotext must find every TEXT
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
import re
import sqlite3
import subprocess
import sys
import zipfile
from xml.etree import ElementTree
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


NS = {"m": "http://schemas.openxmlformats.org/spreadsheetml/2006/main",
      "xdr": "http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing"}


def cell_ref(ref):
    letters, digits = re.match(r"([A-Z]+)(\d+)$", ref).groups()
    column = 0
    for letter in letters:
        column = column * 26 + ord(letter) - 64
    return int(digits), column


def text_of(node):
    return "".join(t.text or "" for t in node.iter("{%s}t" % NS["m"]))


def style_table(book):
    styles = ElementTree.fromstring(book.read("xl/styles.xml"))
    fonts = []
    for font in styles.find("m:fonts", NS):
        f = {}
        for tag in ("b", "i", "u"):
            if font.find("m:" + tag, NS) is not None:
                f[tag] = True
        for tag in ("sz", "name"):
            node = font.find("m:" + tag, NS)
            if node is not None:
                f[tag] = node.get("val")
        color = font.find("m:color", NS)
        if color is not None and color.get("rgb"):
            f["color"] = color.get("rgb")[-6:]
        fonts.append(f)
    fills = []
    for fill in styles.find("m:fills", NS):
        pattern = fill.find("m:patternFill", NS)
        fg = pattern.find("m:fgColor", NS) if pattern is not None else None
        fills.append(fg.get("rgb")[-6:] if fg is not None and fg.get("rgb") else None)
    borders = []
    for border in styles.find("m:borders", NS):
        borders.append("".join(side[0].upper() for side in ("left", "right", "top", "bottom")
                               if border.find("m:" + side, NS) is not None
                               and border.find("m:" + side, NS).get("style")))
    codes = {"49": "@"}
    for fmt in styles.iterfind("m:numFmts/m:numFmt", NS):
        codes[fmt.get("numFmtId")] = fmt.get("formatCode")
    table = []
    for xf in styles.find("m:cellXfs", NS):
        style = {}
        font = fonts[int(xf.get("fontId", 0))]
        if font != fonts[0]:
            style["font"] = font
        fill = fills[int(xf.get("fillId", 0))]
        if fill:
            style["fill"] = fill
        if borders[int(xf.get("borderId", 0))]:
            style["borders"] = borders[int(xf.get("borderId", 0))]
        if xf.get("numFmtId", "0") != "0":
            style["numFmt"] = codes.get(xf.get("numFmtId"), xf.get("numFmtId"))
        alignment = xf.find("m:alignment", NS)
        if alignment is not None:
            style.update({k: v for k, v in alignment.attrib.items()})
        table.append(style)
    return table


def read_xlsx(path):
    with zipfile.ZipFile(path) as book:
        if book.testzip() is not None:
            raise ValueError("damaged zip member")
        shared = []
        if "xl/sharedStrings.xml" in book.namelist():
            shared = [text_of(si) for si in ElementTree.fromstring(book.read("xl/sharedStrings.xml"))]
        styles = style_table(book)
        sheet = ElementTree.fromstring(book.read("xl/worksheets/sheet1.xml"))
        result = {"cells": {}, "styles": {}, "merges": [], "rows": {}, "cols": {}, "breaks": [], "pictures": []}
        for row in sheet.iterfind("m:sheetData/m:row", NS):
            if row.get("ht"):
                result["rows"][row.get("r")] = float(row.get("ht"))
            for c in row.iterfind("m:c", NS):
                ref = c.get("r")
                if c.get("t") == "s":
                    result["cells"][ref] = shared[int(c.find("m:v", NS).text)]
                elif c.get("t") == "inlineStr":
                    result["cells"][ref] = text_of(c)
                elif c.get("t") in (None, "n") and c.find("m:v", NS) is not None:
                    result["cells"][ref] = float(c.find("m:v", NS).text)
                elif c.find("m:v", NS) is not None:
                    raise ValueError(f"cell {ref} holds a value of type {c.get('t')}")
                if c.get("s") and styles[int(c.get("s"))]:
                    result["styles"][ref] = styles[int(c.get("s"))]
        for col in sheet.iterfind("m:cols/m:col", NS):
            for n in range(int(col.get("min")), int(col.get("max")) + 1):
                result["cols"][str(n)] = float(col.get("width"))
        result["merges"] = [m.get("ref") for m in sheet.iterfind("m:mergeCells/m:mergeCell", NS)]
        result["breaks"] = [int(b.get("id")) for b in sheet.iterfind("m:rowBreaks/m:brk", NS)]
        setup = sheet.find("m:pageSetup", NS)
        result["orientation"] = setup.get("orientation") if setup is not None else None
        result["paper"] = int(setup.get("paperSize", 0)) if setup is not None else 0
        result["scale"] = int(setup.get("scale", 100)) if setup is not None else 100
        margins = sheet.find("m:pageMargins", NS)
        result["margins"] = {k: float(margins.get(k)) for k in ("left", "right", "top", "bottom")} \
            if margins is not None else {}
        for name in book.namelist():
            if name.startswith("xl/drawings/drawing") and name.endswith(".xml"):
                for anchor in ElementTree.fromstring(book.read(name)):
                    at = anchor.find("xdr:from", NS)
                    result["pictures"].append([int(at.find("xdr:row", NS).text) + 1,
                                               int(at.find("xdr:col", NS).text) + 1])
        return result


def xlsx_rows(path):
    rows = {}
    for ref, text in read_xlsx(path)["cells"].items():
        if text:
            row, column = cell_ref(ref)
            rows.setdefault(row, []).append((column, text))
    return [[text for _, text in sorted(cells)] for _, cells in sorted(rows.items())]


def pdf(path, pages, size, *texts):
    info = subprocess.run(["pdfinfo", path], capture_output=True, text=True, check=True).stdout
    got_pages = int(re.search(r"^Pages:\s+(\d+)", info, re.M).group(1))
    w, h = re.search(r"^Page size:\s+([\d.]+) x ([\d.]+) pts", info, re.M).groups()
    got_size = f"{round(float(w))}x{round(float(h))}"
    text = subprocess.run(["pdftotext", "-layout", path, "-"], capture_output=True, text=True, check=True).stdout
    missing = [t for t in texts if t not in text]
    if got_pages != int(pages) or got_size != size or missing:
        print(f"{got_pages} pages of {got_size}, expected {pages} of {size}; missing {missing!r} in:\n{text}")
        return 1
    return 0


def picture(path, *expected):
    run = subprocess.run(["identify", "-format", "%m %w %h %z", path], capture_output=True, text=True)
    if run.returncode != 0 or run.stderr or run.stdout.split() != list(expected):
        print(f"identify {path}: {run.stdout!r} {run.stderr!r}, expected {' '.join(expected)}")
        return 1
    return 0


def main(kind, path, *rest):
    if kind == "rtf":
        return rtf(path, rest[0])
    if kind == "xlsxdump":
        print(json.dumps(read_xlsx(path), ensure_ascii=False, sort_keys=True))
        return 0
    if kind == "pdf":
        return pdf(path, *rest)
    if kind == "xlsx":
        with open(rest[0], encoding="utf-8") as f:
            expected = json.load(f)
        got = xlsx_rows(path)
        if got != expected:
            print(f"read back {got!r}, expected {expected!r}")
            return 1
        return 0
    if kind == "html2":
        return html2(path, rest[0], rest[1])
    if kind == "picture":
        return picture(path, *rest)
    return read_text(kind, path, *rest)


def read_text(kind, path, encoding, *rest):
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
