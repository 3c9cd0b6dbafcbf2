#!/usr/bin/env python3
"""Level files that load the stand-in host where a large network or a long name does,
for measuring its peak memory from outside (/usr/bin/time -v):

  large_files.py chain SECTIONS PATH [STATIONS]  runs BM0 -> BM1 -> ... of STATIONS (5)
                                                 stations each, every start record
                                                 giving its point's height
  large_files.py grid SECTIONS PATH [STATIONS]   runs between neighbours of a grid of
                                                 SECTIONS / 2 benchmarks (rows : columns
                                                 = 1 : 2), each start record giving the
                                                 point's height
  large_files.py name MEGABYTES PATH             one run ending on a point whose name is
                                                 MEGABYTES million bytes long

The turning points between benchmarks are named TP1, TP2, ... in every run, as
level-numbered turning points are. The same file every time (a fixed seed).
"""
import random
import sys


def main():
    kind, size, path = sys.argv[1], int(sys.argv[2]), sys.argv[3]
    stations = int(sys.argv[4]) if len(sys.argv) > 4 else 5
    rnd = random.Random(7)
    with open(path, "w", newline="") as out:
        out.write("a,1,Scale,Network,DL-502 SN 1,\r\n")

        def run(number, start, end, height):
            """A run from `start` (its height in tenths of a millimetre) to `end`."""
            out.write(f"b,2,R{number},{start},{height // 10},\r\n")  # in millimetres
            height = height // 10 * 10
            names = [start] + [f"TP{i}" for i in range(1, stations)] + [end]
            for station in range(stations):
                backsight, foresight = rnd.randint(10000, 20000), rnd.randint(10000, 20000)
                out.write(f"g,00,{backsight},{rnd.randint(2000, 4000)},0,0,0,{names[station]},1\r\n")
                out.write(f"i,00,{foresight},{rnd.randint(2000, 4000)},0,0,0,{names[station + 1]},1\r\n")
                height += backsight - foresight
            return height

        if kind == "chain":
            height = 1000000
            for k in range(size):
                height = max(run(k + 1, f"BM{k}", f"BM{k + 1}", height), 100000)
        elif kind == "grid":
            points = size // 2
            columns = 1
            while columns * columns < 2 * points:
                columns += 1
            rows = points // columns
            heights = [rnd.randint(900000, 1100000) for _ in range(rows * columns)]
            pairs = []
            for r in range(rows):
                for c in range(columns):
                    p = r * columns + c
                    if c + 1 < columns:
                        pairs.append((p, p + 1))
                    if r + 1 < rows:
                        pairs.append((p, p + columns))
            for k, (p, q) in enumerate(pairs[:size]):
                run(k + 1, f"BM{p}", f"BM{q}", heights[p])
        elif kind == "name":
            out.write("b,2,R1,BM1,100000,\r\n")
            out.write("g,00,15000,3000,0,0,0,BM1,1\r\n")
            out.write("i,00,12000,3000,0,0,0," + "N" * (size * 1000 * 1000) + ",1\r\n")
        else:
            sys.exit(__doc__)


if __name__ == "__main__":
    main()
