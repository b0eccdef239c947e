#!/usr/bin/python3
# Independent answers for the name-similarity tests: Python's difflib finds the same
# matching blocks (longest block earliest in a, then in b; recursion on both sides).
# Input: one pair per line, "a<TAB>b".  Output per line: "<common characters> <percent>",
# the percent as the program rounds it (halves to even, which is Python's round()).
import sys
from difflib import SequenceMatcher

for line in sys.stdin.read().split("\n"):
    if not line:
        continue
    a, b = line.split("\t")
    m = SequenceMatcher(None, a, b, autojunk=False)
    common = sum(block.size for block in m.get_matching_blocks())
    if a == b:
        pct = 100
    elif not a or not b:
        pct = 0
    else:
        pct = round(2.0 * common / (len(a) + len(b)) * 100)
    print(common, pct)
