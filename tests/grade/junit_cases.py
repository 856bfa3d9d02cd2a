"""Reads a JUnit XML file with Python's XML parser and prints one line a test
case: suite, case, then "pass" or "fail" and the failure's text, tab
separated, line ends in the text as \\n. The grading test compares these
lines with the other reports."""
import sys
import xml.etree.ElementTree as ET

root = ET.parse(sys.argv[1]).getroot()
assert root.tag == "testsuites", root.tag
for suite in root.findall("testsuite"):
    cases = suite.findall("testcase")
    failed = [c for c in cases if c.find("failure") is not None]
    assert int(suite.get("tests")) == len(cases)
    assert int(suite.get("failures")) == len(failed)
    for case in cases:
        failure = case.find("failure")
        verdict = "pass" if failure is None else "fail\t" + (failure.text or "").replace("\n", "\\n")
        print(suite.get("name") + "\t" + case.get("name") + "\t" + verdict)
