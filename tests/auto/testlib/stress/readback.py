#!/usr/bin/env python3
"""Reads one report of the stress scenario back with a consumer of its format
and prints what it found, one fact per line:

    message <text>    a message text as the consumer decoded it
    problem <why>     something a consumer would reject or misread

usage: readback.py <format> <report file> [<tapread.pl> | <junit schema>]

Formats: txt, xml, lightxml, junitxml, tap, teamcity. Nothing here shares code
with the library: XML is read with a real parser (and JUnit validated against
the schema by xmllint), TAP with Perl's TAP::Parser, TeamCity with a strict
reader of the service-message grammar.
"""
import re
import subprocess
import sys
import xml.etree.ElementTree as ElementTree


def problem(why):
    print("problem " + why.replace("\n", "\\n"))


def message(text):
    for line in text.split("\n"):
        line = line.strip()
        if line:
            print("message " + line)


def read_plain(path):
    labels = ("********* ", "Config: ", "PASS   : ", "FAIL!  : ", "XFAIL  : ",
              "XPASS  : ", "SKIP   : ", "YXWARN : ", "YXDEBUG: ", "YXINFO : ",
              "WARNING: ", "   Loc: ", "Totals: ")
    with open(path, "rb") as f:
        text = f.read().decode("utf-8")
    if not text.endswith("\n"):
        problem("the report does not end with a line feed")
    for line in text.split("\n")[:-1]:
        if not line.startswith(labels):
            problem("line without a known label: " + line[:80])
        elif line.startswith("YXWARN : "):
            # "YXWARN : Class::function(tag) text"
            message(line.split(") ", 1)[1] if ") " in line else "")
    if "\nTotals: " not in text:
        problem("no totals line")


def read_xml(path, light):
    with open(path, "rb") as f:
        data = f.read()
    if light:
        # A light XML report is a sequence of elements without a root.
        data = b"<root>" + data + b"</root>"
    try:
        root = ElementTree.fromstring(data)
    except ElementTree.ParseError as e:
        problem("not well-formed: %s" % e)
        return
    for element in root.iter("Message"):
        description = element.find("Description")
        message(description.text if description is not None and description.text else "")


def read_junit(path, schema):
    run = subprocess.run(["xmllint", "--noout", "--schema", schema, path],
                         stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    if run.returncode != 0:
        problem("not valid against the JUnit schema: " + run.stdout.decode(errors="replace")[:400])
    try:
        root = ElementTree.parse(path).getroot()
    except ElementTree.ParseError as e:
        problem("not well-formed: %s" % e)
        return
    for tag in ("system-out", "system-err"):
        for element in root.iter(tag):
            message(element.text or "")


def read_tap(path, tapread):
    run = subprocess.run(["perl", tapread, path], stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    if run.returncode != 0:
        problem("TAP::Parser failed: " + run.stderr.decode(errors="replace"))
        return
    planned = ran = None
    for fact in run.stdout.decode("utf-8").split("\n"):
        kind, _, rest = fact.partition(" ")
        if kind in ("error", "unknown"):
            problem("TAP %s: %s" % (kind, rest))
        elif kind == "plan":
            planned = rest
        elif kind == "run":
            ran = rest
        elif kind == "yaml":
            _, path_, value = rest.split(" ", 2)
            if re.fullmatch(r"extensions\.messages\[\d+\]\.message", path_):
                message(value)
    if planned is None or planned != ran:
        problem("plan %s does not match the %s tests run" % (planned, ran))


SERVICE_MESSAGE = re.compile(r"##teamcity\[([A-Za-z]+)((?: [A-Za-z]+='(?:[^'|]|\|.)*')*)\]")
ATTRIBUTE = re.compile(r" ([A-Za-z]+)='((?:[^'|]|\|.)*)'")
ESCAPES = {"'": "'", "n": "\n", "r": "\r", "|": "|", "[": "[", "]": "]"}


def unescape(value):
    out = []
    i = 0
    while i < len(value):
        c = value[i]
        if c == "|":
            nxt = value[i + 1]
            if nxt == "0" and value[i + 2:i + 3] == "x":
                out.append(chr(int(value[i + 3:i + 7], 16)))
                i += 7
                continue
            if nxt not in ESCAPES:
                raise ValueError("unknown escape |" + nxt)
            out.append(ESCAPES[nxt])
            i += 2
            continue
        if c in "[]\n\r":
            raise ValueError("unescaped %r" % c)
        out.append(c)
        i += 1
    return "".join(out)


def read_teamcity(path):
    with open(path, "rb") as f:
        text = f.read().decode("utf-8")
    if not text.endswith("\n"):
        problem("the report does not end with a line feed")
    open_tests = []
    for line in text.split("\n")[:-1]:
        match = SERVICE_MESSAGE.fullmatch(line)
        if not match:
            problem("not a service message: " + line[:80])
            continue
        name, attributes = match.group(1), dict(ATTRIBUTE.findall(match.group(2)))
        try:
            values = {key: unescape(value) for key, value in attributes.items()}
        except ValueError as e:
            problem("%s in %s" % (e, line[:80]))
            continue
        if name == "testStarted":
            if open_tests:
                problem("testStarted inside the running test " + open_tests[-1])
            open_tests.append(values.get("name", ""))
        elif name == "testFinished":
            if not open_tests or open_tests.pop() != values.get("name"):
                problem("testFinished without its testStarted: " + line[:80])
        elif name in ("testStdOut", "testStdErr"):
            for entry in values.get("out", "").split("\n"):
                message(entry.split(": ", 1)[1] if ": " in entry else entry)
    if open_tests:
        problem("tests never finished: " + ", ".join(open_tests))


def main():
    fmt, path = sys.argv[1], sys.argv[2]
    extra = sys.argv[3] if len(sys.argv) > 3 else None
    if fmt == "txt":
        read_plain(path)
    elif fmt in ("xml", "lightxml"):
        read_xml(path, fmt == "lightxml")
    elif fmt == "junitxml":
        read_junit(path, extra)
    elif fmt == "tap":
        read_tap(path, extra)
    elif fmt == "teamcity":
        read_teamcity(path)
    else:
        problem("unknown format " + fmt)


if __name__ == "__main__":
    main()
