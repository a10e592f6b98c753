#!/usr/bin/env python3
"""Reads a semicolon-separated CSV file as a spreadsheet-minded program would and prints its rows as JSON."""
import csv
import json
import sys

with open(sys.argv[1], newline="", encoding="utf-8-sig") as source:
    rows = list(csv.reader(source, delimiter=";", strict=True))
json.dump(rows, sys.stdout)
