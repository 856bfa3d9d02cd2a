"""Reads a JUnit XML file with Python's XML parser and prints one line a test
case: suite, case, then "pass", or "fail" or "error" and the element's text,
tab separated, line ends in the text as \\n. The grading test compares these
lines with the other reports. The counts on each suite and on the root must
agree with the cases."""
import sys
import xml.etree.ElementTree as ET

root = ET.parse(sys.argv[1]).getroot()
assert root.tag == "testsuites", root.tag
totals = {"tests": 0, "failures": 0, "errors": 0}
for suite in root.findall("testsuite"):
    cases = suite.findall("testcase")
    counts = {"tests": len(cases),
              "failures": sum(c.find("failure") is not None for c in cases),
              "errors": sum(c.find("error") is not None for c in cases)}
    for key, n in counts.items():
        assert int(suite.get(key)) == n, (suite.get("name"), key)
        totals[key] += n
    assert suite.get("skipped") == "0"
    assert float(suite.get("time")) >= 0
    for case in cases:
        assert float(case.get("time")) >= 0
        found = [(kind, case.find(kind)) for kind in ("failure", "error") if case.find(kind) is not None]
        verdict = "pass" if not found else found[0][0] + "\t" + (found[0][1].text or "").replace("\n", "\\n")
        print(suite.get("name") + "\t" + case.get("name") + "\t" + verdict)
for key, n in totals.items():
    assert int(root.get(key)) == n, key
