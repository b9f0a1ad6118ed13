# Drives the Run Report through the accessibility interface (AT-SPI), as assistive technology
# would: START pressed, the run awaited by the status text, View > Run Report opened, the table's
# codes read, "Time (ms)" sorted, "4xx" chosen under "Show:", the summary's labels read; then the
# runner's --summary of the same list compared. Exits non-zero, saying why, at the first fault.
import json
import subprocess
import sys
import time

import pyatspi

APP, RUNNER, LIST, SETTINGS, SUMMARY, BASE, REFUSED = sys.argv[1:8]


def fail(message):
    print("FAIL: " + message, flush=True)
    sys.exit(1)


def wait(what, probe, timeout=30):
    end = time.time() + timeout
    while time.time() < end:
        try:
            found = probe()
            if found:
                return found
        except Exception:
            pass
        time.sleep(0.2)
    fail("no " + what)


def find(node, matches, depth=0):
    if node is None or depth > 60:
        return None
    if matches(node):
        return node
    for i in range(node.childCount):
        found = find(node.getChildAtIndex(i), matches, depth + 1)
        if found:
            return found
    return None


def named(role, name):
    return lambda n: n.getRoleName() == role and n.name == name


def application():
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and app.name.lower() == "pollinet":
            return app


def click(node):
    box = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    pyatspi.Registry.generateMouseEvent(box.x + box.width // 2, box.y + box.height // 2, "b1c")
    time.sleep(0.7)


app = wait("application", application)
wait("START button", lambda: find(app, named("push button", "START"))).queryAction().doAction(0)
wait("elapsed time", lambda: find(
    app, lambda n: n.getRoleName() == "label" and n.name.startswith("Elapsed Time: ")))
view = wait("View menu", lambda: find(app, named("menu item", "View")))
view.queryAction().doAction(0)
wait("Run Report entry", lambda: find(app, named("menu item", "Run Report"))).queryAction().doAction(0)
report = wait("Run Report window", lambda: find(app, named("frame", "Run Report")))
table = wait("table", lambda: find(report, lambda n: n.getRoleName() == "table")).queryTable()
columns = [table.getColumnHeader(c).name for c in range(table.nColumns)]
if columns != ["#", "URL", "Status", "Code", "Time (ms)", "Size", "Content Type", "Final URL",
               "Redirects", "Proxy", "Error"]:
    fail("columns %s" % columns)


def rows():
    return [{columns[c]: table.getAccessibleAt(r, c).name for c in range(table.nColumns)}
            for r in range(table.nRows)]


codes = sorted((row["URL"], row["Code"]) for row in rows())
expected = sorted([(BASE + "/a", "200"), (BASE + "/slow", "200"), (BASE + "/missing", "404"),
                   (BASE + "/error", "500"), (REFUSED, "")])
if codes != expected:
    fail("codes %s, not %s" % (codes, expected))
print("each item's code: %s" % codes, flush=True)

click(table.getColumnHeader(columns.index("Time (ms)")))
times = [int(row["Time (ms)"]) for row in rows()]
if times != sorted(times) or rows()[-1]["URL"] != BASE + "/slow":
    fail("not sorted by time: %s" % times)
print("sorted by Time (ms): %s" % times, flush=True)

show = wait("Show: box", lambda: find(report, lambda n: n.getRoleName() == "combo box"))
labels = [r.getTarget(0).name for r in show.getRelationSet()
          if r.getRelationType() == pyatspi.RELATION_LABELLED_BY]
if labels != ["Show:"]:
    fail("the combo box is labelled %s" % labels)
click(show)  # its list opens on "All"
for key in (0xFF54, 0xFF54, 0xFF54, 0xFF0D):  # Down to "4xx", Return
    pyatspi.Registry.generateKeyboardEvent(key, None, pyatspi.KEY_SYM)
    time.sleep(0.3)
shown = [(row["URL"], row["Code"]) for row in rows()]
if show.name != "4xx" or shown != [(BASE + "/missing", "404")]:
    fail("under %s: %s" % (show.name, shown))
print("under 4xx: %s" % shown, flush=True)

wait("Summary tab", lambda: find(report, named("page tab", "Summary"))).queryAction().doAction(0)
time.sleep(0.5)
texts = []


def collect(node, depth=0):
    if depth > 40:
        return
    if node.getRoleName() == "label" and node.name:
        texts.append(node.name)
    for i in range(node.childCount):
        collect(node.getChildAtIndex(i), depth + 1)


collect(report)
if "The run finished: 5 items, 2 OK, 3 FAILED, 0 NEW" not in texts or \
        "Codes: none: 1, 200: 2, 404: 1, 500: 1" not in texts:
    fail("summary %s" % texts)
window_times = next(t for t in texts if t.startswith("Time (ms): "))
print("summary: %s" % [t for t in texts if t.startswith(("The run", "Codes", "Time ("))], flush=True)

subprocess.run([RUNNER, "--settings", SETTINGS, "--quiet", "--summary", SUMMARY, LIST],
               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=60)
summary = json.load(open(SUMMARY))
if (summary["items"], summary["ok"], summary["failed"], summary["by_code"]) != \
        (5, 2, 3, {"none": 1, "200": 2, "404": 1, "500": 1}):
    fail("the runner's summary %s" % summary)
runner_times = summary["time_ms"]
# The slow page's 300 ms is the longest time of both runs, and the median one of the fast pages.
window_max = int(window_times.split("max ")[1])
if not (300 <= runner_times["max"] < 1000 and 300 <= window_max < 1000
        and runner_times["p50"] < 300 and int(window_times.split("p50 ")[1].split(",")[0]) < 300):
    fail("percentiles: window %s, runner %s" % (window_times, runner_times))
print("runner: by_code %s, time_ms %s" % (summary["by_code"], runner_times), flush=True)
print("PASS", flush=True)
