#!/usr/bin/python3
"""Drives the started editor as a user does, over the accessibility bus:
clicks every editor-bar entry and records what opens, adds a client in the
project settings, enters two objects with the keyboard, opens each "..." of
the objects editor, runs Check, reads the error list and closes with saving.
Fails on an entry or button that does nothing."""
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
OBJECTS = (("Licht Flur", "1/2/3"), ("Licht Bad", "1/2/3"))


def say(text):
    log.append(text)
    print(text, flush=True)


def fail(text):
    failures.append(text)
    say("FAIL " + text)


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
    a = the_app()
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


def add_client(main):
    settings = open_entry(main, "Projekt", "Projekteinstellungen")
    if settings is None:
        fail("project settings do not open")
        return
    # The page tree: the designs are the page "Client-Designs" under
    # "Clients" (which holds the GUI options).
    tree = wait_for(lambda: find(settings, role=pyatspi.ROLE_TREE) or find(settings, role=pyatspi.ROLE_TREE_TABLE))
    if tree is None:
        fail("no page tree in the project settings")
        close(settings)
        return
    cell = find(tree, name="Client-Designs")
    if cell is None:
        fail("no page Client-Designs in the project settings")
        close(settings)
        return
    click(cell)
    # The shown page and its own button; the other pages have their
    # Hinzufügen too, hidden.
    page = wait_for(lambda: find(fresh(settings), role=pyatspi.ROLE_PANEL, name="Client-Designs"))
    add = page and wait_for(lambda: find(page, role=pyatspi.ROLE_PUSH_BUTTON, name="Hinzufügen"))
    if add is None:
        fail("no Hinzufügen on the clients page")
        dump(settings)
        close(settings)
        return
    before = windows()
    click(add)
    chooser = new_window(before)
    if chooser is None:
        fail("Hinzufügen on the clients page opens nothing")
        close(settings)
        return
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
            close(w)
    close(win)


def error_rows(main):
    """The error list's rows as {column header: cell text}."""
    def is_list(acc):
        if acc is None or acc.getRole() not in (pyatspi.ROLE_TREE, pyatspi.ROLE_TREE_TABLE, pyatspi.ROLE_TABLE):
            return False
        heads = [acc.getChildAtIndex(i).name for i in range(min(acc.childCount, 8))]
        return "Objekt" in heads and acc.getState().contains(pyatspi.STATE_SHOWING)
    table = pyatspi.utils.findDescendant(fresh(main), is_list, breadth_first=True)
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


def run():
    main = wait_for(main_window_or_none, 20.0)
    if main is None:
        raise SystemExit("no main window")
    # No window manager: the window is made big enough for every bar entry.
    xdo("search", "--onlyvisible", "--classname", "tqztav21", "windowmove", "0", "0", "windowsize", "1270", "1000")
    time.sleep(0.5)
    ext = main.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    say("main window %dx%d at %d,%d" % (ext.width, ext.height, ext.x, ext.y))
    opened = editor_bar(main)
    want = int(os.environ.get("QZ_BAR_COUNT", "36"))
    if len(opened) != want:
        fail("%d of %d editor-bar entries answered" % (len(opened), want))
    add_client(main)
    import walk_send
    walk_send.after_designer(main)
    walk_send.after_check(main)
    objects_editor(main)
    check(main)
    close_with_saving(main)


if __name__ == "__main__":
    try:
        run()
    except Exception as e:  # the walk itself broke: that is a failure too
        import traceback
        traceback.print_exc()
        fail("walk stopped: %r" % (e,))
    print("%d failures" % len(failures))
    sys.exit(1 if failures else 0)
