#!/usr/bin/env python3
"""Odd batch rows over an odd copy of a module table, to check that two builds of
`ledestimate-cli batch` write byte-identical CSV where the arithmetic is at its edges.

    odd_rows.py <table> <rows> <out-dir>

Copies <table> to <out-dir>/Varno.dat, gives some of its modules odd values (missing, zero,
negative, tiny, huge, odd supply types) and writes <out-dir>/odd.csv with <rows> rows: sizes
in every form ParseNumber reads (exponents, blanks, signs, leading zeros, 15+ digits), unknown
and case-changed names, cards, cabinets, edging and typed total powers."""
import csv
import random
import shutil
import sqlite3
import sys

table, rows, out = sys.argv[1], int(sys.argv[2]), sys.argv[3]
rng = random.Random(20261213)
copy = f"{out}/Varno.dat"
shutil.copyfile(table, copy)
db = sqlite3.connect(copy)
names = [r[0] for r in db.execute("select 显示屏名称 from 单元模组参数表 order by rowid")]
odd_numbers = [None, 0, -4, 1e-7, 3.3333333333333335, 1e300, 0.1, 7.5, 1e15, 65535, 2.0 ** 31]
odd_supplies = ["5V40A", "12V10A", "5V1E9A", "", "5V4", "x", "5V-40A", "3V3.5A", "5V40AA"]
for rowid in range(1, len(names) + 1, 7):
    column = rng.choice(["宽度", "高度", "点间距", "电源带载", "边框宽度", "扫描方式", "最大功率"])
    db.execute(f"update 单元模组参数表 set {column} = ? where rowid = ?",
               (rng.choice(odd_numbers), rowid))
    db.execute("update 单元模组参数表 set 电源类型 = ? where rowid = ?",
               (rng.choice(odd_supplies), rowid + 1))
db.commit()
db.close()


def number():
    kind = rng.randrange(12)
    if kind == 0:
        return rng.choice(["0", "-0", "1e3", "2.5E-3", "1d2", " 1 2 ", "007", "1e", "1e+", "-3"])
    if kind == 1:
        return f"{rng.uniform(-10, 10):.17g}"
    if kind == 2:
        return f"{rng.uniform(0, 1e-4):.6e}"
    if kind == 3:
        return f"{rng.uniform(1e13, 1e17):.0f}"
    if kind == 4:
        return rng.choice(["1e308", "1e400", "-1e400", "1e-400", "123456789012345678", "0.1234567890123456789"])
    return f"{rng.uniform(0.5, 40):.{rng.randrange(0, 6)}f}"


def pair():
    return f"{number()} {number()}".replace(" ", " " * rng.randrange(1, 3), 1)


header = ["module", "metres", "pixels", "modules", "edging", "back-cover", "two-phase", "card",
          "card-width", "card-height", "cabinets-per-card", "cabinet", "total-power"]
with open(f"{out}/odd.csv", "w", newline="") as f:
    w = csv.writer(f, lineterminator="\n")
    w.writerow(header)
    for i in range(rows):
        cells = [""] * len(header)
        name = rng.choice(names)
        pick = rng.randrange(20)
        cells[0] = name.lower() if pick == 0 else ("没有这个模组" if pick == 1 else name)
        size = rng.randrange(3)
        cells[1 + size] = pair() if rng.randrange(30) else number()
        if rng.randrange(4) == 0:
            cells[4] = f"{number()} {number()} {number()}"
        cells[5] = rng.choice(["", "", "1", "0", "是"])
        cells[6] = rng.choice(["", "", "", "1"])
        cells[7] = rng.choice(["", "LXY", "NOVA", "DPD", "KLT", "other"])
        if rng.randrange(5) == 0:
            cells[8], cells[9] = number(), number()
        if rng.randrange(6) == 0:
            cells[10] = number()
        if rng.randrange(4) == 0:
            cells[11] = pair()
        if rng.randrange(5) == 0:
            cells[12] = number()
        w.writerow(cells)
