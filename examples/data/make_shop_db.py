#!/usr/bin/env python3
"""Builds shop.sqlite: customers, products, orders and order lines.

The content is fixed (a seeded generator), so the file is the same on every
run. Usage: make_shop_db.py [output path]  (default: shop.sqlite beside this
script)."""
import os
import random
import sqlite3
import sys

CITIES = [("Berlin", "Germany"), ("Hamburg", "Germany"), ("Paris", "France"), ("Lyon", "France"),
          ("Madrid", "Spain"), ("Rome", "Italy"), ("Vienna", "Austria"), ("Prague", "Czechia")]
FIRST = ["Anna", "Ben", "Clara", "David", "Eva", "Felix", "Greta", "Hugo", "Ida", "Jonas", "Karla", "Lukas"]
LAST = ["Schmidt", "Martin", "Garcia", "Rossi", "Novak", "Huber", "Weber", "Dubois", "Lopez", "Bianchi"]
PRODUCTS = ["Pencil", "Notebook", "Stapler", "Ruler", "Eraser", "Marker", "Folder", "Scissors", "Glue", "Tape",
            "Calculator", "Binder", "Envelope", "Paper clip", "Highlighter", "Desk lamp", "Sticky notes",
            "Ink cartridge", "Whiteboard", "Clipboard"]

SCHEMA = """
CREATE TABLE customers (id INTEGER PRIMARY KEY, name TEXT NOT NULL, city TEXT, country TEXT, email TEXT);
CREATE TABLE products (id INTEGER PRIMARY KEY, name TEXT NOT NULL, price REAL NOT NULL, in_stock INTEGER);
CREATE TABLE orders (id INTEGER PRIMARY KEY, customer_id INTEGER NOT NULL REFERENCES customers(id),
                     order_date TEXT NOT NULL, paid INTEGER NOT NULL);
CREATE TABLE order_lines (id INTEGER PRIMARY KEY, order_id INTEGER NOT NULL REFERENCES orders(id),
                          product_id INTEGER NOT NULL REFERENCES products(id), quantity INTEGER NOT NULL,
                          price REAL NOT NULL);
CREATE INDEX customers_by_name ON customers(name);
CREATE INDEX orders_by_customer ON orders(customer_id, order_date);
CREATE INDEX lines_by_order ON order_lines(order_id);
"""


def build(path):
    if os.path.exists(path):
        os.remove(path)
    rnd = random.Random(20240601)
    db = sqlite3.connect(path)
    db.executescript(SCHEMA)
    for i in range(1, 121):
        city, country = rnd.choice(CITIES)
        first, last = rnd.choice(FIRST), rnd.choice(LAST)
        email = None if i % 9 == 0 else f"{first.lower()}.{last.lower()}{i}@example.com"
        db.execute("INSERT INTO customers VALUES (?,?,?,?,?)", (i, f"{first} {last}", city, country, email))
    for i, name in enumerate(PRODUCTS, 1):
        db.execute("INSERT INTO products VALUES (?,?,?,?)", (i, name, round(rnd.uniform(0.5, 80), 2), rnd.randint(0, 500)))
    line = 0
    for i in range(1, 401):
        date = f"2024-{rnd.randint(1, 12):02d}-{rnd.randint(1, 28):02d}"
        db.execute("INSERT INTO orders VALUES (?,?,?,?)", (i, rnd.randint(1, 120), date, rnd.randint(0, 1)))
        for _ in range(rnd.randint(1, 4)):
            line += 1
            product = rnd.randint(1, len(PRODUCTS))
            price = db.execute("SELECT price FROM products WHERE id = ?", (product,)).fetchone()[0]
            db.execute("INSERT INTO order_lines VALUES (?,?,?,?,?)", (line, i, product, rnd.randint(1, 10), price))
    db.commit()
    db.execute("VACUUM")
    db.close()


if __name__ == "__main__":
    build(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "shop.sqlite"))
