#!/usr/bin/env python3
"""Fails when code outside platform/ converts between std::string and QString
by any other way than the platform's ToQ/FromQ (project text, Windows-1252)
or PathToQ/PathFromQ (file names).

Qt's own conversions assume UTF-8 or Latin-1; project text is Windows-1252,
so each of them garbles umlauts or the euro sign somewhere. A line that
really carries an ASCII identifier or UTF-8 data matches an entry of ALLOWED
below, each with its reason.

Usage: check_textconv.py <source root> | --self-test
"""
import os
import re
import sys

FOLDERS = ["core", "forms", "editors", "shell", "client", "help", "compiler", "stub", "bench"]

FORBIDDEN = re.compile(
    r"\b(toStdString|fromStdString|toUtf8|fromUtf8|toLatin1|fromLatin1|fromLocal8Bit|toLocal8Bit|qPrintable|"
    r"toStdU16String|fromStdU16String|toStdU32String|fromStdU32String|toStdWString|fromStdWString)\b"
    r"|\bQString\s*\([^()\"]*\.(c_str|data)\(\)"
    r"|\bQLatin1String(View)?\s*\([^()\"]*\.(c_str|data)\(\)"
    r"|\bQUtf8StringView\b"
)

# A file name is the file system's bytes, not project text: a Qt call that
# takes or gives one goes through PathToQ/PathFromQ, never ToQ/FromQ (which
# would show "R\u00c3\u00bcckkopplung" for "R\u00fcckkopplung").
PATH_TAKERS = (
    r"\bQ(File|FileInfo|Dir)::\w+|\bQ(File|FileInfo|Dir|ImageReader|ImageWriter|PdfWriter|SaveFile|LockFile|"
    r"TemporaryFile|Movie|Settings|Pixmap|Icon|Image|DirIterator|FileSystemWatcher)\b(\s+\w+)?|"
    r"\b(setOutputFileName|setFileName|setDirectory|selectFile|setWorkingDirectory|fromLocalFile|"
    r"addApplicationFont|addPath|mkpath|mkdir)|\.(load|save)"
)
PATH_GIVERS = (
    r"toLocalFile|outputFileName|selectedFiles|getOpenFileName|getSaveFileName|getExistingDirectory|"
    r"applicationDirPath|applicationFilePath|absoluteFilePath|absolutePath|canonicalFilePath|canonicalPath|"
    r"filePath|homePath|currentPath|tempPath|writableLocation"
)
PATH_FAULT = re.compile(
    r"(" + PATH_TAKERS + r")\s*[({][^;]*\bToQ\(" + r"|\bFromQ\([^;]*\b(" + PATH_GIVERS + r")\b"
)

# (file name ending, pattern found on the line, reason)
ALLOWED = [
    ("", r"objectName\(\)\.toStdString\(\)",
     "object names are ASCII component names set in code; they serve as help keys"),
    ("", r"setObjectName\(QString::from(Latin1|Utf8|StdString)\(",
     "object names are ASCII component names set in code"),
    ("bench/client/bench_visu.cpp", r"readAllStandardOutput\(\)\.toStdString\(\)",
     "a peer's output is bytes (QByteArray), copied as they are"),
    ("help/helpwindow.cpp", r"editSearch->text\(\)\.toUtf8\(\)",
     "the help pages are UTF-8 HTML; the search text is matched against them as UTF-8"),
    ("help/helpwindow.cpp", r"ToQ\(cp1252\)\.toUtf8\(\)",
     "language texts go into a UTF-8 help page; they pass ToQ first"),
    ("help/helpwindow.cpp", r"url\.host\(\)\.toStdString\(\)|p = path\.toStdString\(\)",
     "host and fully encoded URL path are ASCII"),
    ("help/helpwindow.cpp", r"QByteArray::fromStdString\(result\.body\)",
     "a downloaded page is bytes for the browser, not text"),
]

COMMENT = re.compile(r"^\s*//")


def allowed(rel, line):
    for suffix, pattern, _ in ALLOWED:
        if rel.endswith(suffix) and re.search(pattern, line):
            return True
    return False


def is_fault(rel, line):
    if COMMENT.match(line):
        return False
    return bool(PATH_FAULT.search(line)) or (bool(FORBIDDEN.search(line)) and not allowed(rel, line))


def scan(root):
    faults = []
    for folder in FOLDERS:
        base = os.path.join(root, folder)
        for dirpath, _, files in os.walk(base):
            for name in sorted(files):
                if not name.endswith((".cpp", ".h")):
                    continue
                path = os.path.join(dirpath, name)
                rel = os.path.relpath(path, root)
                with open(path, encoding="utf-8", errors="replace") as f:
                    for number, line in enumerate(f, 1):
                        if is_fault(rel, line):
                            faults.append(f"{rel}:{number}: {line.strip()}")
    return faults


# Lines the check must find or pass, one per form.
SELF_TEST = [
    ("editors/a.cpp", "e->setText(QString::fromStdString(line.GetStr(3)));", True),
    ("editors/a.cpp", "return e->text().toStdString();", True),
    ("forms/a.cpp", "std::string s = edit->text().toUtf8().toStdString();", True),
    ("shell/a.cpp", "label->setText(QString::fromUtf8(caption.c_str()));", True),
    ("client/a.cpp", "QString t = QString::fromLatin1(d.c_str());", True),
    ("client/a.cpp", "std::string t = q.toLatin1().constData();", True),
    ("shell/a.cpp", "QIcon icon(QString::fromLocal8Bit(path.c_str()));", True),
    ("help/a.cpp", "std::printf(\"%s\", qPrintable(name));", True),
    ("editors/a.cpp", "QString caption = QString(text.c_str());", True),
    ("editors/a.cpp", "row->setText(0, ToQ(p.GetCommandText(c)));", False),
    ("editors/a.cpp", "QImageReader reader(PathToQ(path));", False),
    ("editors/a.cpp", "App().FollowHelp(\"user\", w->objectName().toStdString());", False),
    ("forms/controls.cpp", "object->setObjectName(QString::fromUtf8(name));", False),
    ("editors/a.cpp", "// toStdString() would take UTF-8", False),
    ("help/helpwindow.cpp", "const std::string text = editSearch->text().toUtf8().toStdString();", False),
    ("editors/a.cpp", "const std::string text = editSearch->text().toUtf8().toStdString();", True),
    ("editors/a.cpp", "printer.setOutputFileName(ToQ(path));", True),
    ("editors/a.cpp", "printer.setOutputFileName(PathToQ(path));", False),
    ("editors/a.cpp", "return QUrl::fromLocalFile(ToQ(RealPath(text)));", True),
    ("editors/a.cpp", "QImage picture(ToQ(file));", True),
    ("editors/a.cpp", "if (!image.save(ToQ(target), \"PNG\"))", True),
    ("editors/a.cpp", "QFile::remove(ToQ(path));", True),
    ("editors/a.cpp", "QIcon(PathToQ(file)).pixmap(16)", False),
    ("editors/a.cpp", "return FromQ(u.isLocalFile() ? u.toLocalFile() : u.toString());", True),
    ("editors/a.cpp", "path = FromQ(dlg.selectedFiles().first());", True),
    ("editors/a.cpp", "path = PathFromQ(dlg.selectedFiles().first());", False),
    ("editors/a.cpp", "label->setText(ToQ(caption));", False),
    ("editors/a.cpp", "text.remove(ToQ(prefix));", False),
]


def self_test():
    wrong = [f"{rel}: {line} (expected {'fault' if fault else 'pass'})"
             for rel, line, fault in SELF_TEST if is_fault(rel, line) != fault]
    for w in wrong:
        print(w)
    return 1 if wrong else 0


def main():
    if sys.argv[1:] == ["--self-test"]:
        return self_test()
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..")
    faults = scan(root)
    for f in faults:
        print(f)
    if faults:
        print(f"{len(faults)} conversion(s) between std::string and QString outside ToQ/FromQ "
              "(project text) and PathToQ/PathFromQ (file names)", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
