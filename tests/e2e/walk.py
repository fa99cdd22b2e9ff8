#!/usr/bin/python3
"""Drives the started editor as a user does, over the accessibility bus,
along the main road (see road()): every editor-bar entry of the demo, a new
project with typed and imported objects, a timer with commands, a client
and a refresh profile, a designer page, Check with its error rows mended,
closing with saving. A step that does nothing or shows something wrong is a
failure named with its step and window, with a screenshot in the folder
QZ_WALK_SHOTS, which also keeps a screenshot of each step."""
import os
import subprocess
import sys
import time

import pyatspi

APP = "tqztav21"
NOT_BUILT = os.environ["QZ_NOT_BUILT_TEXT"]
failures = []
log = []
# The objects the walk enters; the shared address gives a Check error.
OBJECTS = (("Licht Küche", "1/2/3"), ("Rollo Süd", "1/2/3"))
# The project the walk makes, and the address that mends the error.
PROJECT = "Rundgang"
MENDED = "1/2/7"
FIXTURES = os.environ.get("QZ_WALK_FIXTURES", "")
# The text the designer's page and text element carry.
TEXT = "Küche Öl €"


def say(text):
    log.append(text)
    print(text, flush=True)


# The step being walked, for failures and screenshot names.
current = {"step": "start", "shots": 0}


def step(name):
    current["step"] = name
    say("== " + name)


def shot(name, window=None):
    """A screenshot of the screen (or of the window's part of it) into the
    folder QZ_WALK_SHOTS; its path, or None without the folder."""
    folder = os.environ.get("QZ_WALK_SHOTS")
    if not folder:
        return None
    current["shots"] += 1
    safe = "".join(c if c.isalnum() or c in "-_" else "_" for c in name)[:60]
    path = os.path.join(folder, "%03d_%s.png" % (current["shots"], safe))
    args = ["import", "-window", "root"]
    if window is not None:
        try:
            e = window.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
            if e.width > 0 and e.height > 0:
                args += ["-crop", "%dx%d+%d+%d" % (e.width, e.height, max(e.x, 0), max(e.y, 0))]
        except Exception:  # gone: the whole screen then
            pass
    subprocess.run(args + [path], check=False, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return path


def fail(text, window=None):
    """A failure, named with its step and window, with a screenshot."""
    where = current["step"]
    if window is not None:
        try:
            where += " / " + (window.name or window.getRoleName())
        except Exception:
            pass
    path = shot("FAIL_" + current["step"])
    failures.append("%s: %s" % (where, text))
    say("FAIL [%s] %s%s" % (where, text, " (screenshot %s)" % path if path else ""))


def the_app(timeout=20.0):
    end = time.time() + timeout
    while time.time() < end:
        desk = pyatspi.Registry.getDesktop(0)
        for i in range(desk.childCount):
            a = desk.getChildAtIndex(i)
            if a is not None and a.name == APP:
                return a
        time.sleep(0.2)
    raise SystemExit("the editor did not appear on the accessibility bus")


def windows():
    return showing_windows(the_app())


def showing_windows(a):
    """The shown windows of a program on the accessibility bus."""
    out = []
    for i in range(a.childCount):
        try:
            w = a.getChildAtIndex(i)
            if w is not None and w.getState().contains(pyatspi.STATE_SHOWING):
                out.append(w)
        except Exception:  # closed while listed
            pass
    return out


def fresh(root):
    # A page shown anew is not in the client-side cache yet.
    try:
        root.clearCache()
    except Exception:
        pass
    return root


def find(root, role=None, name=None, showing=True):
    def ok(acc):
        if acc is None:
            return False
        if role is not None and acc.getRole() != role:
            return False
        if name is not None and acc.name != name:
            return False
        return not showing or acc.getState().contains(pyatspi.STATE_SHOWING)
    return pyatspi.utils.findDescendant(root, ok, breadth_first=True)


def dump(root, depth=0):
    """The showing part of a window, for a failure's log."""
    if root is None or depth > 12:
        return
    if root.getState().contains(pyatspi.STATE_SHOWING):
        say("  " * depth + "%s '%s'" % (root.getRoleName(), root.name))
    for i in range(root.childCount):
        dump(root.getChildAtIndex(i), depth + 1)


def find_all(root, role):
    return pyatspi.utils.findAllDescendants(
        root, lambda a: a is not None and a.getRole() == role and a.getState().contains(pyatspi.STATE_SHOWING))


def texts(root):
    got = []
    for acc in pyatspi.utils.findAllDescendants(root, lambda a: a is not None and a.getRole() == pyatspi.ROLE_LABEL):
        got.append(acc.name)
    return got


def xdo(*args):
    subprocess.run(["xdotool", *args], check=False)


def click(acc, double=False, button=1):
    ext = acc.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    xdo("mousemove", str(ext.x + ext.width // 2), str(ext.y + ext.height // 2))
    time.sleep(0.05)
    xdo("click", "--repeat", "2" if double else "1", str(button))


def centre(acc):
    e = acc.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return e.x + e.width // 2, e.y + e.height // 2


def drag(start, end, steps=12):
    """Presses the left button at start, moves in steps to end, lets go."""
    xdo("mousemove", str(start[0]), str(start[1]))
    time.sleep(0.1)
    xdo("mousedown", "1")
    time.sleep(0.15)
    for k in range(1, steps + 1):
        xdo("mousemove", str(start[0] + (end[0] - start[0]) * k // steps),
            str(start[1] + (end[1] - start[1]) * k // steps))
        time.sleep(0.03)
    time.sleep(0.2)
    xdo("mouseup", "1")
    time.sleep(0.3)


def key(*keys):
    for k in keys:
        xdo("key", k)
        time.sleep(0.05)


def typed(text):
    xdo("type", "--delay", "20", text)


def ident(acc):
    # The main window is the only frame; its title changes with the project.
    try:
        if acc.getRole() == pyatspi.ROLE_FRAME:
            return "main"
        return (acc.getRole(), acc.name, acc.getIndexInParent())
    except Exception:  # gone already
        return ("gone", id(acc))


def new_window(before, timeout=4.0):
    seen = {ident(b) for b in before}
    end = time.time() + timeout
    while time.time() < end:
        for w in windows():
            if ident(w) not in seen:
                return w
        time.sleep(0.1)
    return None


def wait_closed(win, timeout=4.0, gone=None):
    gone = gone or ident(win)
    end = time.time() + timeout
    while time.time() < end:
        if all(ident(w) != gone for w in windows()):
            return True
        time.sleep(0.1)
    return False


def describe(win):
    labels = texts(win)
    if NOT_BUILT in labels:
        return "not built"
    return win.name or "(untitled %s)" % win.getRoleName()


def close(win):
    gone = ident(win)
    key("Escape")
    if not wait_closed(win, gone=gone):
        fail("window %s does not close with Esc" % win.name)


def main_window_or_none():
    for w in windows():
        try:
            if w.getRole() == pyatspi.ROLE_FRAME:
                return w
        except Exception:  # a start-up window gone while listed
            pass
    return None


def leftmost(accs):
    accs = [a for a in accs if a is not None]
    accs.sort(key=lambda a: a.queryComponent().getExtents(pyatspi.DESKTOP_COORDS).x)
    return accs[0] if accs else None


def group_button(main, caption):
    return leftmost(pyatspi.utils.findAllDescendants(
        main, lambda a: a is not None and a.name == caption and a.getRole() in (
            pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_PAGE_TAB, pyatspi.ROLE_TOGGLE_BUTTON)
        and a.getState().contains(pyatspi.STATE_SHOWING)))


def bar_list(main):
    # The bar's list stands left of the desktop, which lists entries too.
    return leftmost([l for l in find_all(main, pyatspi.ROLE_LIST) if l.childCount > 0])


def editor_bar(main):
    # The groups are the tool box's page buttons, the entries the list items.
    groups = os.environ["QZ_BAR_GROUPS"].split("|")
    opened = {}
    for g in groups:
        button = group_button(main, g)
        if button is None:
            fail("editor-bar group %s not found" % g)
            continue
        click(button)
        time.sleep(0.3)
        items = []
        for l in [bar_list(main)]:
            for i in range(l.childCount):
                it = l.getChildAtIndex(i)
                if it is not None and it.getState().contains(pyatspi.STATE_SHOWING) \
                        and it.getRole() == pyatspi.ROLE_LIST_ITEM and it.name:
                    items.append(it)
        # The bar's own list is the one of this group; the desktop list is a list too.
        bar_items = [it for it in items if it.name in os.environ["QZ_BAR_ENTRIES"].split("|")]
        for it in bar_items:
            before = windows()
            name = it.name
            click(it)
            win = new_window(before)
            if win is None:
                fail("editor-bar entry %s does nothing" % name)
                continue
            what = describe(win)
            opened[name] = what
            say("entry %-32s -> %s" % (name, what))
            close(win)
    return opened


def wait_for(fn, timeout=3.0):
    end = time.time() + timeout
    while True:
        got = fn()
        if got is not None or time.time() > end:
            return got
        time.sleep(0.1)


def open_entry(main, group, caption):
    """Opens an editor-bar entry; its window, or None."""
    button = wait_for(lambda: group_button(main, group))
    if button is None:
        fail("no editor-bar group " + group)
        return None
    click(button)
    entry = wait_for(lambda: find(bar_list(main), role=pyatspi.ROLE_LIST_ITEM, name=caption))
    if entry is None:
        fail("no editor-bar entry " + caption)
        return None
    before = windows()
    click(entry)
    return new_window(before)


def value(acc):
    """The text a text field shows."""
    try:
        return acc.queryText().getText(0, -1)
    except Exception:
        return acc.name


def field(win, label):
    """The text field on the row of the label with that text."""
    lab = find(fresh(win), role=pyatspi.ROLE_LABEL, name=label)
    if lab is None:
        return None
    le = lab.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    row = [t for t in find_all(win, pyatspi.ROLE_TEXT)
           if abs(t.queryComponent().getExtents(pyatspi.DESKTOP_COORDS).y - le.y) <= 3
           and t.queryComponent().getExtents(pyatspi.DESKTOP_COORDS).x > le.x]
    return leftmost(row)


def type_into(win, label, text):
    """Replaces the text of the field on the label's row; False (with a
    failure) when there is none or it shows something else afterwards."""
    f = field(win, label)
    if f is None:
        fail("no field %s" % label, win)
        return False
    click(f)
    key("ctrl+a")
    typed(text)
    if wait_for(lambda: True if value(f) == text else None, 2.0) is None:
        fail("the field %s reads %r after typing %r" % (label, value(f), text), win)
        return False
    return True


def menu(win, *path):
    """Clicks through a menu bar: the top menu, then each entry; the last
    entry's click is the action. False (with a failure) when one is missing."""
    parent = win
    for depth, name in enumerate(path):
        item = wait_for(lambda: find(fresh(parent), role=pyatspi.ROLE_MENU_ITEM, name=name))
        if item is None:
            fail("no menu entry %s" % " > ".join(path[:depth + 1]), win)
            key("Escape", "Escape", "Escape")
            return False
        click(item)
        time.sleep(0.3)
        parent = item
    return True


def button(win, name, role=pyatspi.ROLE_PUSH_BUTTON):
    got = wait_for(lambda: find(fresh(win), role=role, name=name))
    if got is None:
        fail("no button %s" % name, win)
    return got


def opens(win, acc, what):
    """Clicks acc in win: the window that opens, or None (a failure, and
    win closed)."""
    before = windows()
    click(acc)
    got = new_window(before)
    if got is None:
        fail("%s opens nothing" % what, win)
        close(win)
    return got


def press(win, name):
    """Clicks the window's button; the window that opens, or None."""
    b = button(win, name)
    if b is None:
        return None
    before = windows()
    click(b)
    return new_window(before)


def confirm(dlg, what, name="OK"):
    """Clicks the dialog's OK; True when it closes."""
    ok = button(dlg, name)
    if ok is None:
        close(dlg)
        return False
    click(ok)
    if not wait_closed(dlg):
        fail("%s stays open after %s" % (what, name), dlg)
        close(dlg)
        return False
    return True


def answer(text_part=None, reply="Return", timeout=3.0):
    """Answers the message box that shows (its text has text_part); the
    message, or None when none shows."""
    box = wait_for(lambda: next((w for w in windows() if w.getRole() == pyatspi.ROLE_ALERT), None), timeout)
    if box is None:
        return None
    msg = " ".join(t for t in texts(box) if t)
    shot("%s_message" % current["step"], box)
    if text_part is not None and text_part not in msg:
        fail("the message reads %r, not %r" % (msg, text_part), box)
    key(reply)
    wait_closed(box)
    return msg


def cells(root):
    return [c.name for c in pyatspi.utils.findAllDescendants(
        fresh(root), lambda a: a is not None and a.getRole() == pyatspi.ROLE_TABLE_CELL)]


def window_named(name, timeout=4.0):
    return wait_for(lambda: next((w for w in windows() if w.name == name), None), timeout)


def settings_add(main, page):
    """Hinzufügen on a page of the project settings: (settings, page,
    the window it opens), or None after closing what opened."""
    settings = open_entry(main, "Projekt", "Projekteinstellungen")
    if settings is None:
        fail("project settings do not open", main)
        return None
    # The shown page and its own button; the other pages have their
    # Hinzufügen too, hidden.
    panel = settings_page(settings, page)
    add = panel and wait_for(lambda: find(panel, role=pyatspi.ROLE_PUSH_BUTTON, name="Hinzufügen"))
    if add is None:
        fail("no Hinzufügen on the page %s" % page, settings)
        dump(settings)
        close(settings)
        return None
    dlg = opens(settings, add, "Hinzufügen on the page %s" % page)
    return (settings, panel, dlg) if dlg is not None else None


def add_client(main):
    # The designs are the page "Client-Designs" under "Clients" (which holds
    # the GUI options).
    got = settings_add(main, "Client-Designs")
    if got is None:
        return
    settings, _, chooser = got
    say("Hinzufügen -> %s" % describe(chooser))
    row = find(chooser, name="Zweit")
    if row is None:
        fail("the design Zweit is not listed")
        close(chooser)
        close(settings)
        return
    click(row)
    time.sleep(0.2)
    ok = find(chooser, role=pyatspi.ROLE_PUSH_BUTTON, name="OK")
    before = windows()
    click(ok)
    if not wait_closed(chooser):
        fail("the design picker stays open after OK")
    # A take-over question may follow; the default answer is fine.
    extra = new_window([w for w in before if not (w == chooser)], timeout=1.5)
    if extra is not None and not (extra == settings):
        say("after adding: %s" % describe(extra))
        key("Return")
        wait_closed(extra)
    time.sleep(0.3)
    if find(settings, name="Zweit") is None:
        fail("the added client is not in the clients list")
    else:
        say("client Zweit added")
    close(settings)


def new_project(main):
    """File, New project: the name asked, the project made and shown."""
    before = windows()
    if not menu(main, "Datei", "Neues Projekt..."):
        return False
    ask = new_window(before)
    if ask is not None and ask.getRole() == pyatspi.ROLE_ALERT:
        say("File > New project asks: %s" % " ".join(texts(ask)))
        key("Return")
        wait_closed(ask)
        ask = new_window(before)
    if ask is None:
        fail("File > New project asks for no name", main)
        return False
    shot("new_project_name", ask)
    field = find(ask, role=pyatspi.ROLE_TEXT)
    if field is None:
        fail("no name field", ask)
        return False
    click(field)
    typed(PROJECT)
    key("Return")
    if not wait_closed(ask):
        fail("the name box stays open", ask)
        return False
    # The caption names the new project; a new project is checked at once.
    if wait_for(lambda: "[%s.qz3]" % PROJECT in (main_window_or_none() or main).name, 5.0) is None:
        fail("the main window does not show the new project", main)
        return False
    time.sleep(0.5)
    shot("new_project", main)
    say("new project %s" % PROJECT)
    return True


def bus_import(win, entry, file, folder):
    """One import of the bus tool's exports through the objects editor's
    File > Import: the file typed into the dialog, the count reported and the
    folder it makes in the tree."""
    before = windows()
    if not menu(win, "Datei", "Importieren", entry):
        return
    dlg = new_window(before)
    if dlg is None:
        fail("Import > %s opens nothing" % entry, win)
        return
    field = find(dlg, role=pyatspi.ROLE_TEXT)
    click(field)
    typed(os.path.join(FIXTURES, file))
    shot("import_" + file, dlg)
    go = button(dlg, "Importieren")
    if go is None:
        close(dlg)
        return
    click(go)
    msg = answer("Import beendet")
    if msg is None:
        fail("importing %s reports nothing" % file, dlg)
    elif "Angelegte Objekte: 0" in msg:
        fail("importing %s made no object: %s" % (file, msg), win)
    if not wait_closed(dlg):
        fail("the import dialog stays open", dlg)
        close(dlg)
    if wait_for(lambda: folder in cells(win) or None) is None:
        fail("after importing %s the tree has no %s" % (file, folder), win)
    else:
        say("imported %s: %s" % (file, (msg or "").replace("\n", " ")))


def imports(win):
    bus_import(win, "Gruppenadressliste (*.txt)...", "printout.txt", "HG 01/Erdgeschoß")
    bus_import(win, "OPC-Export (*.esf)...", "export.esf", "Einzeln, 1/4/1")
    # The CSV exchange: File > CSV > compare, through the file dialog.
    before = windows()
    if not menu(win, "Datei", "CSV-Abgleich", "CSV abgleichen..."):
        return
    dlg = new_window(before)
    name = dlg and find(dlg, role=pyatspi.ROLE_TEXT, name="Dateiname:")
    if name is None:
        fail("CSV > compare opens no file dialog", dlg or win)
        return
    click(name)
    typed(os.path.join(FIXTURES, "objekte.csv"))
    shot("import_csv", dlg)
    key("Return")
    msg = answer("2 Objekte angelegt")
    if msg is None:
        fail("the CSV comparison reports nothing", win)
    if wait_for(lambda: "Tabelle" in cells(win) or None) is None:
        fail("after the CSV comparison the tree has no folder Tabelle", win)
    else:
        say("CSV: %s" % msg)
    shot("objects_imported", win)


def settings_page(settings, page):
    """Shows the project settings' page by its tree node; the page panel."""
    tree = wait_for(lambda: find(settings, role=pyatspi.ROLE_TREE) or find(settings, role=pyatspi.ROLE_TREE_TABLE))
    cell = tree and find(tree, name=page)
    if cell is None:
        fail("no page %s in the project settings" % page, settings)
        return None
    click(cell)
    got = wait_for(lambda: find(fresh(settings), role=pyatspi.ROLE_PANEL, name=page))
    if got is None:
        fail("the page %s does not show" % page, settings)
    return got


def refresh_profile(main):
    """A refresh profile on the project settings' page Aktualisierung."""
    got = settings_add(main, "Aktualisierung")
    if got is None:
        return
    settings, page, dlg = got
    fields = sorted(find_all(dlg, pyatspi.ROLE_TEXT),
                    key=lambda a: a.queryComponent().getExtents(pyatspi.DESKTOP_COORDS).y)
    # Key, caption, time-out, then the periods of lists, queries, pages,
    # page cameras, camera pictures, masks and diagrams.
    for field, text in zip(fields, ["WLAN", "Büro schnell", "600", "5", "5", "2", "3", "4", "5", "60"]):
        click(field)
        key("ctrl+a")
        typed(text)
    access = button(dlg, "Zugriff durch das Client-Programm", pyatspi.ROLE_CHECK_BOX)
    if access is not None:
        click(access)
    shot("refresh_profile", dlg)
    confirm(dlg, "the refresh profile")
    if wait_for(lambda: "Büro schnell" in cells(page) or None) is None:
        fail("the refresh profile is not listed", settings)
    else:
        say("refresh profile Büro schnell")
    shot("refresh_profiles", settings)
    close(settings)


def objects_editor(main):
    win = open_entry(main, "Projekt", "Kommunikations-objekte")
    if win is None:
        fail("the objects editor does not open")
        return
    # Two bus objects by keyboard: New, caption, Tab to the address. They
    # share their group address, so that Check has something to report.
    for caption, address in OBJECTS:
        new = find(win, name="Neu")
        if new is None:
            fail("no New in the objects editor")
            break
        click(new)
        time.sleep(0.4)
        key("ctrl+a")
        typed(caption)
        key("Tab")
        typed(address)
        key("Tab")
        time.sleep(0.3)
    # A bus object's node reads "caption, address".
    missing = [c for c, a in OBJECTS if find(win, name="%s, %s" % (c, a)) is None]
    if missing:
        fail("objects by keyboard: %s not in the tree" % ", ".join(missing))
        dump(win)
    else:
        say("two objects entered by keyboard")
    shot("objects_typed", win)
    imports(win)
    # A watch and a central under the second object, each through the
    # tree's popup menu; their "..." opens the object picker or says that
    # its editor is not built. The popup is not on the bus: from its end,
    # Up goes past sorting to the central, then to the watch.
    owner = "%s, %s" % OBJECTS[-1]
    for ups, panel in ((3, "Überwachtes Objekt"), (2, "Zentralobjekt")):
        node = find(win, name=owner)
        if node is None:
            fail("no %s in the tree" % owner)
            break
        click(node, button=3)
        time.sleep(0.4)
        key(*["Up"] * ups, "Return")
        time.sleep(0.4)
        if wait_for(lambda: find(fresh(win), role=pyatspi.ROLE_LABEL, name=panel)) is None:
            fail("the tree's popup menu added no %s" % panel)
            dump(win)
            continue
        dots = [b for b in find_all(fresh(win), pyatspi.ROLE_PUSH_BUTTON) if b.name == "..."]
        if not dots:
            fail("no ... shown with %s" % panel)
            dump(win)
        for b in dots:
            before = windows()
            click(b)
            w = new_window(before)
            if w is None:
                fail("the ... of %s does nothing" % panel)
                continue
            say("%s ... -> %s" % (panel, describe(w)))
            # The object it names: the other typed one, chosen and taken.
            target = find(fresh(w), name="%s, %s" % OBJECTS[0])
            ok = find(w, role=pyatspi.ROLE_PUSH_BUTTON, name="OK")
            if target is None or ok is None:
                fail("the picker of %s shows no %s, %s or no OK" % ((panel,) + OBJECTS[0]), w)
                close(w)
                continue
            click(target)
            time.sleep(0.2)
            click(ok)
            if not wait_closed(w):
                fail("the picker of %s stays open after OK" % panel, w)
                close(w)
    close(win)


def command(win, add, pick):
    """One command through the command editor: its first object chosen by
    pick(dialog), the value 1 typed; the row it leaves in the list."""
    before = windows()
    click(add)
    dlg = new_window(before)
    if dlg is None:
        fail("Hinzufügen opens no command editor", win)
        return None
    texts_ = find_all(fresh(dlg), pyatspi.ROLE_TEXT)
    if len(texts_) < 3:
        fail("the command editor shows no object field", dlg)
        close(dlg)
        return None
    if not pick(dlg, texts_):
        close(dlg)
        return None
    chosen = value(find_all(fresh(dlg), pyatspi.ROLE_TEXT)[0])
    shot("command_" + chosen, dlg)
    return chosen if confirm(dlg, "the command editor") else None


def pick_object(dlg, fields, target):
    """The command editor's first object through its "..." picker, the value
    1 typed."""
    dots = [b for b in find_all(dlg, pyatspi.ROLE_PUSH_BUTTON) if b.name == "..."]
    if not dots:
        fail("the command editor shows no ...", dlg)
        return False
    before = windows()
    click(dots[0])
    picker = new_window(before)
    if picker is None:
        fail("the object's ... opens no picker", dlg)
        return False
    shot("picker", picker)
    node = wait_for(lambda: find(fresh(picker), name=target))
    ok = find(picker, role=pyatspi.ROLE_PUSH_BUTTON, name="OK")
    if node is None or ok is None:
        fail("the picker shows no %s or no OK" % target, picker)
        close(picker)
        return False
    click(node)
    time.sleep(0.3)
    click(ok)
    if not wait_closed(picker):
        fail("the picker stays open after OK", picker)
        return False
    click(fields[2])
    key("ctrl+a")
    typed("1")
    return True


def timer(main):
    """A timer with a command on switching on (object by the "..." picker)
    and one on switching off (object by quick entry of its address)."""
    win = open_entry(main, "Zeitsteuerung", "Zeitschaltuhren")
    if win is None:
        fail("the timers do not open", main)
        return
    new = button(win, "Neu")
    if new is None:
        close(win)
        return
    click(new)
    time.sleep(0.4)
    field = wait_for(lambda: find(fresh(win), role=pyatspi.ROLE_TEXT))
    click(field)
    key("ctrl+a")
    typed("Uhr Küche")
    key("Tab")
    time.sleep(0.3)
    adds = [b for b in find_all(fresh(win), pyatspi.ROLE_PUSH_BUTTON) if b.name == "Hinzufügen"]
    if len(adds) != 2:
        fail("a timer shows %d Hinzufügen, not one per command list" % len(adds), win)
        close(win)
        return
    target = "%s, %s" % OBJECTS[0]

    def by_picker(dlg, fields):
        return pick_object(dlg, fields, target)

    def by_address(dlg, fields):
        click(fields[1])
        typed("1/4/1")
        key("Tab")
        time.sleep(0.3)
        return True

    for add, pick, want, row in ((adds[0], by_picker, target, target + " auf 1 setzen"),
                                 (adds[1], by_address, "Einzeln, 1/4/1", "Einzeln, 1/4/1 auf 0 setzen")):
        got = command(win, add, pick)
        if got is None:
            continue
        if got != want:
            fail("the command's object reads %r, not %r" % (got, want), win)
        if wait_for(lambda: row in cells(win) or None) is None:
            fail("the timer's list shows no row %r" % row, win)
    if "Uhr Küche" not in cells(win):
        fail("the timer's tree shows no Uhr Küche", win)
    else:
        say("timer Uhr Küche with two commands")
    shot("timer", win)
    close(win)


def row_button(win, label, name="..."):
    """The button with that caption on the row of the label."""
    lab = find(fresh(win), role=pyatspi.ROLE_LABEL, name=label)
    if lab is None:
        return None
    y = lab.queryComponent().getExtents(pyatspi.DESKTOP_COORDS).y
    return leftmost([b for b in find_all(win, pyatspi.ROLE_PUSH_BUTTON) if b.name == name
                     and abs(b.queryComponent().getExtents(pyatspi.DESKTOP_COORDS).y - y) <= 3])


def status(win):
    bar = find(fresh(win), role=pyatspi.ROLE_STATUS_BAR)
    return bar.name if bar is not None else ""


def new_page(win):
    """Neu: the page dialog with caption, title and a background made
    through Neues Bild in the background picker."""
    dlg = press(win, "Neu")
    if dlg is None:
        fail("Neu opens no page dialog", win)
        return False
    if not (type_into(dlg, "Bezeichnung", "Küche") and type_into(dlg, "Titel 1", TEXT)):
        close(dlg)
        return False
    dots = row_button(dlg, "Hintergrundbild")
    if dots is None:
        fail("no ... for the background", dlg)
        close(dlg)
        return False
    images = opens(dlg, dots, "the background's ...")
    if images is None:
        return False
    made = press(images, "Neu")
    if made is None or made.name != "Neues Bild":
        fail("Neu in %s opens no Neues Bild" % images.name, images)
        close(images)
        close(dlg)
        return False
    type_into(made, "Bezeichnung", "Hintergrund Küche")
    shot("new_image", made)
    confirm(made, "Neues Bild")
    node = wait_for(lambda: find(fresh(images), name="Hintergrund Küche"))
    if node is None:
        fail("the new picture is not listed", images)
        close(images)
        close(dlg)
        return False
    click(node)
    time.sleep(0.3)
    shot("background_chosen", images)
    confirm(images, "the picture picker", "Übernehmen")
    chosen = field(dlg, "Hintergrundbild")
    if chosen is None or value(chosen) != "Hintergrund Küche":
        fail("the page's background reads %r" % (chosen and value(chosen)), dlg)
    shot("page_dialog", dlg)
    if not confirm(dlg, "the page dialog"):
        return False
    if wait_for(lambda: "Küche" in cells(win) or None) is None:
        fail("the new page is not in the page tree", win)
        return False
    return True


def element_dialog(win, at):
    """Double-click on the canvas point: the element's dialog."""
    before = windows()
    xdo("mousemove", str(at[0]), str(at[1]))
    time.sleep(0.1)
    xdo("click", "--repeat", "2", "1")
    return new_window(before)


def element_box(win, at):
    """X, Y, width and height as the element's dialog shows them."""
    dlg = element_dialog(win, at)
    if dlg is None:
        fail("a double-click on the element at %d,%d opens nothing" % at, win)
        return None
    got = []
    for label in ("X", "Y", "Breite", "Höhe"):
        f = field(dlg, label)
        try:
            got.append(int(value(f)))
        except (TypeError, ValueError):
            got.append(None)
    shot("element_box", dlg)
    b = find(dlg, role=pyatspi.ROLE_PUSH_BUTTON, name="Abbrechen")
    click(b) if b is not None else key("Escape")
    wait_closed(dlg)
    return tuple(got)


def designer(main):
    """A page with a background, a symbol from the element library bound to
    a command, a text; move, resize, undo; closed and saved."""
    win = open_entry(main, "Visualisierung", "Visualisierung")
    if win is None:
        fail("the designer does not open", main)
        return
    if not new_page(win):
        close(win)
        return
    canvas = wait_for(lambda: next((i for i in find_all(fresh(win), pyatspi.ROLE_IMAGE)
                                    if i.queryComponent().getExtents(pyatspi.DESKTOP_COORDS).width >= 400), None))
    if canvas is None:
        fail("the designer shows no page", win)
        close(win)
        return
    e = canvas.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    at = lambda x, y: (e.x + x, e.y + y)
    shot("page_new", win)
    # The element library: Elemente > Symbole > Symbole > Lampe an.
    lib = next((t for t in find_all(win, pyatspi.ROLE_TREE) if find(t, name="Elemente") is not None), None)
    if lib is None:
        fail("no element library", win)
        close(win)
        return
    for nth in (0, 1):
        folders = [c for c in find_all(fresh(lib), pyatspi.ROLE_TABLE_CELL) if c.name == "Symbole"]
        if len(folders) <= nth:
            fail("the element library has no folder Symbole at depth %d" % (nth + 1), win)
            close(win)
            return
        click(folders[nth])
        key("Right")
        time.sleep(0.3)
    lamp = wait_for(lambda: find(fresh(lib), name="Lampe an"))
    if lamp is None:
        fail("the element library has no Lampe an", win)
        close(win)
        return
    drag(centre(lamp), at(160, 140))
    if not status(win).startswith("Element bei X: 160  Y: 140"):
        fail("the symbol dropped at 160,140 reports %r" % status(win), win)
    shot("symbol_dropped", win)
    dlg = element_dialog(win, at(172, 152))
    if dlg is None:
        fail("a double-click on the symbol opens nothing", win)
    else:
        function = find(dlg, role=pyatspi.ROLE_COMBO_BOX, name="keine")
        if function is None:
            fail("the symbol's dialog has no function keine", dlg)
        else:
            click(function)
            time.sleep(0.4)
            key("Down", "Down", "Return")
            time.sleep(0.3)
        tab = find(fresh(dlg), role=pyatspi.ROLE_PAGE_TAB, name="Befehle")
        if find(fresh(dlg), role=pyatspi.ROLE_COMBO_BOX, name="Befehle") is None or tab is None:
            fail("choosing the function Befehle shows no commands tab", dlg)
        else:
            click(tab)
            time.sleep(0.3)
            target = "%s, %s" % OBJECTS[0]
            new = button(dlg, "Neu")
            if new is not None and command(dlg, new, lambda d, f: pick_object(d, f, target)) is not None:
                row = target + " auf 1 setzen"
                if wait_for(lambda: row in cells(dlg) or None) is None:
                    fail("the symbol's command list shows %r, not %r" % (cells(dlg), row), dlg)
        shot("symbol_commands", dlg)
        confirm(dlg, "the symbol's dialog")
    # A text by the text tool: a frame drawn on the page.
    tool = button(win, "Text", pyatspi.ROLE_CHECK_BOX)
    if tool is None:
        close(win)
        return
    click(tool)
    time.sleep(0.2)
    before = windows()
    drag(at(260, 340), at(380, 365))
    dlg = new_window(before)
    if dlg is None:
        fail("drawing with the text tool opens no dialog", win)
        close(win)
        return
    type_into(dlg, "Text", TEXT)
    shot("text_dialog", dlg)
    confirm(dlg, "the text's dialog")
    chooser = find(fresh(win), role=pyatspi.ROLE_COMBO_BOX)
    if chooser is None or TEXT not in chooser.name:
        fail("the element chooser shows %r, not the text %s" % (chooser and chooser.name, TEXT), win)
    # The symbol moved aside in between: the text's changes that follow
    # make an undo entry of their own.
    drag(at(172, 152), at(192, 152))
    first = element_box(win, at(300, 352))
    say("text at %s" % (first,))
    # Move by 40,40; resize by the lower right corner; one undo takes both
    # back, as a series of changes of one element keeps its oldest line.
    drag(at(300, 352), at(340, 392))
    moved = element_box(win, at(340, 392))
    if first and moved and moved[:2] != (first[0] + 40, first[1] + 40):
        fail("the text moved by 40,40 is at %s, was at %s" % (moved[:2], first[:2]), win)
    shot("text_moved", win)
    if moved and None not in moved:
        corner = at(moved[0] + moved[2] - 1, moved[1] + moved[3] - 1)
        xdo("mousemove", str(corner[0] - 1), str(corner[1] - 1))
        time.sleep(0.1)
        xdo("mousemove", str(corner[0]), str(corner[1]))
        time.sleep(0.2)
        drag(corner, (corner[0] + 40, corner[1] + 20))
        shot("text_resized", win)
        resized = element_box(win, at(moved[0] + 10, moved[1] + 10))
        if not resized or None in resized or resized[2] <= moved[2] or resized[3] <= moved[3]:
            fail("the text resized by its corner is %s, was %s" % (resized, moved), win)
        undo = button(win, "Rückgängig")
        if undo is not None:
            click(undo)
            time.sleep(0.4)
            shot("undone", win)
            back = element_box(win, at(first[0] + 10, first[1] + 10))
            if back != first:
                fail("undo after moving and resizing gives %s, not %s" % (back, first), win)
    say("designer: page, symbol with a command, text moved, resized, undone")
    shot("designer", win)
    close_button = button(win, "Schließen")
    if close_button is not None:
        click(close_button)
        if not wait_closed(win):
            answer()
            if not wait_closed(win):
                fail("the designer does not close", win)
    save(main)
    saved_bytes()


def save(main):
    b = button(main, "Speichern")
    if b is None:
        return
    click(b)
    time.sleep(1.0)
    answer()


def saved_bytes():
    """The project file holds the page's title and the text in Windows-1252."""
    path = os.path.join(os.environ.get("app", ""), "proj", PROJECT + ".qz3")
    try:
        with open(path, "rb") as f:
            lines = f.read().split(b"\r\n")
    except OSError as e:
        fail("the project file cannot be read: %s" % e)
        return
    want = TEXT.encode("cp1252")
    page = [l for l in lines if l.startswith(b"18001|") and want in l]
    others = [l for l in lines if not l.startswith(b"18001|") and want in l]
    if not page:
        fail("no saved page line 18001 holds %r" % want)
    if not others:
        fail("no saved element line holds %r" % want)
    if TEXT.encode("utf-8") in b"\n".join(lines):
        fail("the saved project holds the text as UTF-8")
    if page and others:
        say("saved: %r and %d element line(s) with %r" % (page[0][:60], len(others), want))


def error_table(main):
    def is_list(acc):
        if acc is None or acc.getRole() not in (pyatspi.ROLE_TREE, pyatspi.ROLE_TREE_TABLE, pyatspi.ROLE_TABLE):
            return False
        heads = [acc.getChildAtIndex(i).name for i in range(min(acc.childCount, 8))]
        return "Objekt" in heads and acc.getState().contains(pyatspi.STATE_SHOWING)
    return pyatspi.utils.findDescendant(fresh(main), is_list, breadth_first=True)


def error_rows(main):
    """The error list's rows as {column header: cell text}."""
    table = error_table(main)
    if table is None:
        return None
    heads, cells = [], []
    for i in range(table.childCount):
        c = table.getChildAtIndex(i)
        if c is None:
            continue
        (heads if c.getRole() == pyatspi.ROLE_TABLE_COLUMN_HEADER else cells).append(c.name)
    n = len(heads)
    return [dict(zip(heads, cells[k:k + n])) for k in range(0, len(cells) - n + 1, n)] if n else []


def error_cell(main, message, owner):
    """The message cell of the error list's row with that message and
    object, or None."""
    table = error_table(main)
    if table is None:
        return None
    kids = [table.getChildAtIndex(i) for i in range(table.childCount)]
    heads = [c for c in kids if c is not None and c.getRole() == pyatspi.ROLE_TABLE_COLUMN_HEADER]
    cells_ = [c for c in kids if c is not None and c.getRole() != pyatspi.ROLE_TABLE_COLUMN_HEADER]
    n = len(heads)
    names = [h.name for h in heads]
    if not n or "Meldung" not in names or "Objekt" not in names:
        return None
    m, o = names.index("Meldung"), names.index("Objekt")
    for k in range(0, len(cells_) - n + 1, n):
        if cells_[k + m].name == message and cells_[k + o].name == owner:
            return cells_[k + m]
    return None


def check(main):
    button = find(main, name="Prüfen")
    if button is None:
        fail("no Check button")
        return
    before = windows()
    click(button)
    time.sleep(1.5)
    w = new_window(before, timeout=1.0)
    if w is not None:
        say("Check shows %s" % describe(w))
        key("Return")
        wait_closed(w)
    rows = wait_for(lambda: error_rows(main) or None)
    if rows is None:
        rows = error_rows(main)
    if rows is None:
        fail("no error list after Check")
        return
    say("error list: %d rows" % len(rows))
    # Both objects of the shared address are named in the "Objekt" column.
    duplicate = os.environ["QZ_DUPLICATE_TEXT"]
    named = {r.get("Objekt") for r in rows if r.get("Meldung") == duplicate}
    for c, a in OBJECTS:
        if "%s, %s" % (c, a) not in named:
            fail("the error list does not name %s, %s for its shared address" % (c, a))


def open_error(main, message, owner):
    """Double-click on the error row: the window that opens, or None."""
    cell = wait_for(lambda: error_cell(main, message, owner))
    if cell is None:
        fail("no error row %r for %s" % (message, owner), main)
        return None
    table = error_table(main)
    # A row below the list's visible part is reached by the keyboard.
    te = table.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    ce = cell.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    if ce.y + ce.height > te.y + te.height or ce.y < te.y:
        first = next((c for c in find_all(table, pyatspi.ROLE_TABLE_CELL)), None)
        click(first)
        for _ in range(30):
            key("Down")
            ce = cell.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
            if te.y < ce.y and ce.y + ce.height <= te.y + te.height:
                break
    before = windows()
    click(cell, double=True)
    win = new_window(before)
    if win is None:
        fail("a double-click on the error row %r opens nothing" % message, main)
    else:
        shot("error_opens_" + win.name, win)
    return win


def check_and_mend(main):
    """Check names the shared address; each error row opens the window
    where it is mended; Check again reports no error."""
    check(main)
    duplicate = os.environ["QZ_DUPLICATE_TEXT"]
    owner = "%s, %s" % OBJECTS[1]
    win = open_error(main, duplicate, owner)
    if win is not None:
        shown = field(win, "Bezeichnung")
        if shown is None or value(shown) != OBJECTS[1][0]:
            fail("the error row opens on %r, not on %s" % (shown and value(shown), OBJECTS[1][0]), win)
        elif type_into(win, "Adresse", MENDED):
            key("Tab")
            if wait_for(lambda: "%s, %s" % (OBJECTS[1][0], MENDED) in cells(win) or None) is None:
                fail("the mended address is not in the tree", win)
        close(win)
    # A new project names neither its own number nor its bus address; each
    # row opens the project settings on its page.
    for message, page, label, text in (
            ("Physikalische Adresse ist ungültig (Bereich.Linie.Teilnehmer)", "Bus-Schnittstelle",
             "Physikalische Adresse:", "1.1.250"),
            ("PIN: MSN fehlt oder enthält andere Zeichen als Ziffern", "PIN-Zugang",
             "Eigene Rufnummer (MSN):", "0301234567")):
        win = open_error(main, message, "Projekteinstellungen")
        if win is None:
            continue
        if find(fresh(win), role=pyatspi.ROLE_PANEL, name=page) is None:
            fail("the error row %r opens the settings elsewhere than %s" % (message, page), win)
        elif type_into(win, label, text):
            key("Tab")
        close(win)
    click(button(main, "Prüfen"))
    # A check without errors says so in a message of its own.
    if answer("keine Fehler", timeout=5.0) is None:
        fail("Check without errors shows no message", main)
    time.sleep(0.3)
    rows = error_rows(main)
    bar = status(main)
    shot("check_clean", main)
    if rows:
        fail("after mending Check still lists %s" % ["%s: %s" % (r.get("Objekt"), r.get("Meldung")) for r in rows], main)
    elif "ohne Fehler" not in bar:
        fail("after mending Check reports %r" % bar, main)
    else:
        say("Check: %s" % bar)


def close_with_saving(main):
    # No window manager under Xvfb: File, Exit.
    menu = find(main, role=pyatspi.ROLE_MENU, name="Datei") or find(main, name="Datei")
    if menu is None:
        fail("no file menu")
        return
    click(menu)
    time.sleep(0.4)
    exit_item = None
    for w in windows() + [main]:
        exit_item = find(w, role=pyatspi.ROLE_MENU_ITEM, name="Beenden")
        if exit_item is not None:
            break
    if exit_item is None:
        fail("no Exit in the file menu")
        key("Escape")
        return
    click(exit_item)
    w = new_window([main], timeout=3.0)
    if w is not None:
        say("closing asks: %s" % describe(w))
        yes = find(w, role=pyatspi.ROLE_PUSH_BUTTON, name="Ja") or find(w, role=pyatspi.ROLE_PUSH_BUTTON, name="Yes")
        if yes is not None:
            click(yes)
        else:
            key("Return")


def bar_step(main):
    """Every editor-bar entry of the demo project opens its window."""
    opened = editor_bar(main)
    want = int(os.environ.get("QZ_BAR_COUNT", "36"))
    if len(opened) != want:
        fail("%d of %d editor-bar entries answered" % (len(opened), want))


def objects_step(main):
    if not new_project(main):
        raise SystemExit("no new project: the rest of the road needs it")
    objects_editor(main_window_or_none() or main)


def clients_step(main):
    add_client(main)
    refresh_profile(main)


def road():
    """The main road in the order a user walks it: (step, function of the
    main window)."""
    import walk_send  # the later steps; it uses this running module's helpers
    return [
        ("0 editor bar", bar_step),
        ("1 new project, objects, imports", objects_step),
        ("2 timer with two commands", timer),
        ("3 client and refresh profile", clients_step),
        ("4 designer", designer),
        ("5 logic page", walk_send.after_designer),
        ("6 check, mend, check", check_and_mend),
        ("7-10 transfer, client viewer, help, menus", walk_send.after_check),
    ]


def recover(main):
    """Closes what a failed step left open, so that the next step starts
    from the main window."""
    for _ in range(6):
        left = [w for w in windows() if ident(w) != "main"]
        if not left:
            return
        key("Escape")
        time.sleep(0.4)
    fail("windows left open: %s" % [w.name for w in windows() if ident(w) != "main"])


def run(steps=None):
    main = wait_for(main_window_or_none, 20.0)
    if main is None:
        raise SystemExit("no main window")
    # No window manager: the window is made big enough for every bar entry.
    xdo("search", "--onlyvisible", "--classname", "tqztav21", "windowmove", "0", "0", "windowsize", "1270", "1000")
    time.sleep(0.5)
    ext = main.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    say("main window %dx%d at %d,%d" % (ext.width, ext.height, ext.x, ext.y))
    for name, fn in steps or road():
        step(name)
        began = time.time()
        main = main_window_or_none() or main
        try:
            fn(main)
        except SystemExit:
            raise
        except Exception as e:  # the step broke: a failure, and on to the next
            import traceback
            traceback.print_exc()
            fail("step stopped: %r" % (e,))
        shot(name + "_end")
        recover(main)
        say("   (%.0f s)" % (time.time() - began))
    step("closing with saving")
    close_with_saving(main_window_or_none() or main)


if __name__ == "__main__":
    # Steps in other files import this module's helpers: they share its
    # failures and screenshots instead of loading a second copy.
    sys.modules.setdefault("walk", sys.modules[__name__])
    try:
        run()
    except Exception as e:  # the walk itself broke: that is a failure too
        import traceback
        traceback.print_exc()
        fail("walk stopped: %r" % (e,))
    print("%d failures" % len(failures))
    sys.exit(1 if failures else 0)
