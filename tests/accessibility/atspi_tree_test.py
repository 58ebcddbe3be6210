#!/usr/bin/python3
"""What a screen reader finds in the real program, read through the desktop's accessibility bus.

Run inside a session bus of its own (atspi_test.sh): it starts the accessibility bus, switches the
desktop's accessibility on as a screen reader does, runs the program and walks the tree of each
window: every control's role and name, every hot spot focusable and pressed within a second
(its window opening afterwards), the hit list's lines opened by their action, and each
information page's document with its content and the text of its first heading.

  atspi_tree_test.py PROGRAM RESOURCES_DIR
"""
import html
import os
import re
import subprocess
import sys
import tempfile
import time

PROGRAM, RESOURCES = sys.argv[1], sys.argv[2]
WORD = "الكتاب"

# Each window by its accessible name, and the controls it holds: role and name, in the order of
# their creation. Hot spots are push buttons.
WINDOWS = {
    "menu": ("القائمة الرئيسية", [
        ("push button", "قراءة الكتاب"), ("push button", "البحث في الكتاب"),
        ("push button", "عن المؤلف"), ("push button", "عن المؤسسة"),
        ("push button", "إصدارات المؤسسة"), ("push button", "إغلاق"),
        ("push button", "تصغير"), ("push button", "خروج")]),
    "reader": ("نافذة القراءة", [
        ("list", "فهرس الفصول"), ("text", "نص الكتاب"), ("text", "كلمة البحث"),
        ("push button", "بحث"), ("push button", "إغلاق"), ("push button", "تصغير"),
        ("push button", "رجوع"), ("push button", "طباعة")]),
    "search": ("نافذة البحث", [
        ("text", "كلمة البحث"), ("list", "نتائج البحث"), ("push button", "ابحث"),
        ("push button", "إغلاق"), ("push button", "تصغير")]),
    "page": ("صفحة المعلومات", [
        ("push button", "إغلاق"), ("push button", "تصغير"), ("push button", "رجوع"),
        ("document web", None)]),
}
PAGES = [("عن المؤلف", "FIRST1.htm"), ("عن المؤسسة", "FIRST2.htm"),
         ("إصدارات المؤسسة", "FIRST3.htm")]

failures = []


def check(condition, message):
    if not condition:
        failures.append(message)
        print("FAIL:", message, flush=True)
    return condition


def wait_for(condition, timeout=10.0, step=0.1):
    end = time.monotonic() + timeout
    while True:
        value = condition()
        if value or time.monotonic() > end:
            return value
        time.sleep(step)


def start_accessibility_bus():
    """The bus a desktop session starts, with accessibility switched on as Orca does."""
    launcher = subprocess.Popen(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"],
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def owned():
        out = subprocess.run(
            ["dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus",
             "/org/freedesktop/DBus", "org.freedesktop.DBus.NameHasOwner",
             "string:org.a11y.Bus"], capture_output=True, text=True).stdout
        return "boolean true" in out

    if not wait_for(owned, 10):
        sys.exit("the accessibility bus did not start")
    for prop in ("IsEnabled", "ScreenReaderEnabled"):
        subprocess.run(["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus",
                        "/org/a11y/bus", "org.freedesktop.DBus.Properties.Set",
                        "string:org.a11y.Status", f"string:{prop}", "variant:boolean:true"],
                       check=True, capture_output=True)
    return launcher


launcher = start_accessibility_bus()
import pyatspi  # noqa: E402  (it connects to the bus started above)

runtime = tempfile.mkdtemp(prefix="quillmere-atspi-")
os.chmod(runtime, 0o700)
env = dict(os.environ, XDG_RUNTIME_DIR=runtime)
env.pop("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", None)
stderr = open(os.path.join(runtime, "stderr.txt"), "w+")
program = subprocess.Popen([PROGRAM], env=env, stderr=stderr)


def application():
    for app in pyatspi.Registry.getDesktop(0):
        try:
            if app is not None and app.get_process_id() == program.pid:
                return app
        except Exception:
            pass
    return None


def children(node):
    return [c for c in (node.getChildAtIndex(i) for i in range(node.childCount)) if c]


def showing(node):
    return node.getState().contains(pyatspi.STATE_SHOWING)


def window(app, name, timeout=10.0):
    return wait_for(lambda: next((w for w in children(app) if w.name == name and showing(w)),
                                 None), timeout)


def gone(app, name, timeout=10.0):
    return wait_for(lambda: not any(w.name == name and showing(w) for w in children(app)),
                    timeout)


def controls(win):
    """The window's controls: its direct children but the picture, an editor or a browser seen
    through the stand-in that holds it."""
    found = []
    for child in children(win):
        node = child
        while node.getRoleName() in ("filler", "panel") and node.childCount == 1:
            node = node.getChildAtIndex(0)
        if node.getRoleName() in ("filler", "panel") and node.childCount == 0 and not node.name:
            continue  # the skin picture
        found.append(node)
    return found


def hot_spot(win, name):
    return next(c for c in children(win) if c.getRoleName() == "push button" and c.name == name)


def press(node, action_name=None):
    """Runs the node's (first, or named) action; returns the time the call took."""
    actions = node.queryAction()
    index = 0
    if action_name:
        names = [actions.getName(i) for i in range(actions.nActions)]
        index = names.index(action_name)
    began = time.monotonic()
    try:
        actions.doAction(index)
    except Exception as error:  # no answer in time: the bus gives up after about 25 s
        check(False, f"{node.name}: the action got no answer ({error})")
    return time.monotonic() - began


def check_window(key, win):
    name, expected = WINDOWS[key]
    check(win.getRoleName() == "frame", f"{key}: the window is a {win.getRoleName()}, not a frame")
    found = [(c.getRoleName(), c.name) for c in controls(win)]
    for role, control in expected:
        if control is None:
            continue
        check((role, control) in found, f"{key}: no {role} named {control!r} in {found}")
    for node in controls(win):
        if node.getRoleName() == "push button":
            state = node.getState()
            check(state.contains(pyatspi.STATE_FOCUSABLE), f"{key}: {node.name} is not focusable")
            check(node.queryAction().nActions >= 1, f"{key}: {node.name} has no action")
        # A page's document is named by the page's own title once it has loaded.
        if node.getRoleName() != "document web":
            check(bool(node.name), f"{key}: a {node.getRoleName()} without a name")


def page_text(resource, element):
    """The text of the page's first element of that kind (title, heading), None without one."""
    with open(os.path.join(RESOURCES, "HTM", resource), encoding="cp1256") as page:
        text = page.read()
    found = re.search(rf"<({element})[^>]*>(.*?)</\1>", text, re.S | re.I)
    if not found:
        return None
    return " ".join(html.unescape(re.sub(r"<[^>]+>", "", found.group(2))).split())


def find(node, role, depth=0):
    if node.getRoleName() == role:
        return node
    if depth > 12:
        return None
    for child in children(node):
        hit = find(child, role, depth + 1)
        if hit:
            return hit
    return None


def text_of(node):
    try:
        text = node.queryText()
        return text.getText(0, text.characterCount)
    except NotImplementedError:
        return node.name


try:
    app = wait_for(application, 15)
    if not app:
        sys.exit("the program never appeared on the accessibility bus")
    splash = window(app, "شاشة البداية")
    check(splash is not None, "no splash window named for a screen reader")

    menu = window(app, WINDOWS["menu"][0])
    if not check(menu is not None, "no menu window"):
        sys.exit(1)
    check_window("menu", menu)
    check(hot_spot(menu, "قراءة الكتاب").getState().contains(pyatspi.STATE_FOCUSED),
          "the menu does not open with the focus on its first entry")

    # The reader, opened by its entry's action: the call returns before the window's loop runs.
    took = press(hot_spot(menu, "قراءة الكتاب"))
    check(took < 1.0, f"pressing the reader's entry took {took:.1f} s")
    reader = window(app, WINDOWS["reader"][0])
    if check(reader is not None, "the reader did not open"):
        check_window("reader", reader)
        took = press(hot_spot(reader, "إغلاق"))
        check(took < 1.0, f"pressing the reader's close took {took:.1f} s")
        check(gone(app, WINDOWS["reader"][0]), "the reader did not close")

    took = press(hot_spot(menu, "البحث في الكتاب"))
    check(took < 1.0, f"pressing the search's entry took {took:.1f} s")
    search = window(app, WINDOWS["search"][0])
    if check(search is not None, "the search did not open"):
        check_window("search", search)
        field = next(c for c in controls(search) if c.name == "كلمة البحث")
        check(field.getState().contains(pyatspi.STATE_FOCUSED),
              "the search does not open with the focus in its word field")
        field.queryEditableText().setTextContents(WORD)
        press(hot_spot(search, "ابحث"))
        hits = next(c for c in controls(search) if c.getRoleName() == "list")
        wait_for(lambda: hits.childCount > 0, 20)
        if check(hits.childCount >= 2, f"the search found {hits.childCount} lines"):
            line = hits.getChildAtIndex(1)
            check(line.getRoleName() == "list item", f"a hit is a {line.getRoleName()}")
            check(WORD in line.name, f"the hit line reads {line.name!r}")
            names = [line.queryAction().getName(i) for i in range(line.queryAction().nActions)]
            if check("activate" in names, f"a hit line's actions are {names}"):
                took = press(line, "activate")
                check(took < 1.0, f"activating a hit line took {took:.1f} s")
                reader = window(app, WINDOWS["reader"][0])
                if check(reader is not None, "activating a hit line did not open the reader"):
                    text = next(c for c in controls(reader) if c.name == "نص الكتاب")
                    selection = text.queryText().getSelection(0) if \
                        text.queryText().getNSelections() else (0, 0)
                    selected = text.queryText().getText(*selection)
                    check(WORD in selected or selected.replace("\u0651", "") == WORD,
                          f"the opened hit selects {selected!r}")
                    press(hot_spot(reader, "إغلاق"))
                    check(gone(app, WINDOWS["reader"][0]), "the reader did not close")
        press(hot_spot(search, "إغلاق"))
        check(gone(app, WINDOWS["search"][0]), "the search did not close")

    for entry, resource in PAGES:
        press(hot_spot(menu, entry))
        page = window(app, WINDOWS["page"][0])
        if not check(page is not None, f"{entry}: the page did not open"):
            continue
        check_window("page", page)
        browser = next((c for c in children(page) if c.name == "الصفحة"), None)
        check(browser is not None, f"{entry}: no control named for the page")
        # The page loads while the window shows: its document, named by its title, then fills.
        title = page_text(resource, "title")
        document = wait_for(lambda: (lambda d: d if d and d.name == title and d.childCount > 0
                                     else None)(find(page, "document web")), 20)
        if check(document is not None, f"{entry}: no document titled {title!r} with content"):
            expected = page_text(resource, "h[1-6]")
            heading = find(document, "heading")
            if expected is None:
                check(heading is None, f"{entry}: a heading the page does not have")
            elif check(heading is not None, f"{entry}: the page shows no heading"):
                got = " ".join(text_of(heading).split())
                check(got == expected, f"{entry}: the first heading reads {got!r}, not {expected!r}")
        took = press(hot_spot(page, "رجوع"))
        check(took < 1.0, f"{entry}: pressing back took {took:.1f} s")
        check(gone(app, WINDOWS["page"][0]), f"{entry}: the page did not close")

    press(hot_spot(menu, "خروج"))
    try:
        code = program.wait(15)
    except subprocess.TimeoutExpired:
        code = None
    check(code == 0, f"the program ended with {code}")
finally:
    if program.poll() is None:
        program.kill()
        program.wait()
    launcher.terminate()
    stderr.seek(0)
    errors = stderr.read()
    if errors.strip():
        print("the program's standard error:\n" + errors)

if failures:
    print(f"{len(failures)} failures")
    sys.exit(1)
print("the accessible tree of every window is as a screen reader needs it")
