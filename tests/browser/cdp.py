#!/usr/bin/python3
"""Drives headless Chromium over the DevTools pipe for the preview tests.

Usage: cdp.py <chromium> <commands.json> <result.json> [<site folder>]

With a site folder, the folder is served on a loopback port with the pages
declared as Windows-1252 (what they are; they carry no declaration of
their own), and "{site}" in every command stands for its address.

The commands are a JSON list, run in order in one browser tab:
  {"open": url}                 load a page and wait for it
  {"eval": expression}          the value of a JavaScript expression
  {"click": expression}         a real mouse click on the middle of the element
                                the expression gives; waits for the next page
  {"screenshot": path}          a PNG of the page
  {"crawl": url, "facts": expr} from url, every page reachable through the
                                "links" list that expr returns for each page
Every result is written, in order, to result.json; script errors of each
page are collected under "errors"."""
import base64
import functools
import http.server
import threading
import json
import os
import subprocess
import sys
import tempfile
import time


class Browser:
    def __init__(self, exe):
        self.to_r, self.to_w = os.pipe()
        self.from_r, self.from_w = os.pipe()
        os.set_inheritable(self.to_r, True)
        os.set_inheritable(self.from_w, True)
        self.buf = b""
        self.next_id = 0
        self.events = []
        self.base = "file:"
        profile = os.environ.get("QZ_CDP_PROFILE") or tempfile.mkdtemp(prefix="qzcdp")
        flags = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run", "--no-default-browser-check",
                 "--disable-background-networking", "--disable-component-update", "--disable-sync",
                 "--remote-debugging-pipe", "--hide-scrollbars", "--window-size=1024,768",
                 "--user-data-dir=" + profile]
        # The sandbox refuses to start for root only.
        if os.geteuid() == 0:
            flags.append("--no-sandbox")
        self.proc = subprocess.Popen(
            [exe] + flags + ["about:blank"],
            close_fds=False, stdin=subprocess.DEVNULL,
            stdout=subprocess.DEVNULL, stderr=open(os.environ.get("QZ_CDP_LOG", os.devnull), "w"),
            preexec_fn=lambda: (os.dup2(self.to_r, 3), os.dup2(self.from_w, 4)))
        os.close(self.to_r)
        os.close(self.from_w)
        targets = self.call("Target.getTargets")["targetInfos"]
        page = [t for t in targets if t["type"] == "page"][0]
        self.session = self.call("Target.attachToTarget", {"targetId": page["targetId"], "flatten": True})["sessionId"]
        for domain in ("Page.enable", "Runtime.enable", "Log.enable"):
            self.call(domain, session=True)

    def read_message(self, timeout=20.0):
        end = time.time() + timeout
        while b"\0" not in self.buf:
            if time.time() > end:
                raise TimeoutError("browser did not answer")
            chunk = os.read(self.from_r, 1 << 16)
            if not chunk:
                raise EOFError("browser closed the pipe")
            self.buf += chunk
        raw, self.buf = self.buf.split(b"\0", 1)
        return json.loads(raw)

    def call(self, method, params=None, session=False):
        self.next_id += 1
        msg = {"id": self.next_id, "method": method, "params": params or {}}
        if session:
            msg["sessionId"] = self.session
        os.write(self.to_w, json.dumps(msg).encode() + b"\0")
        while True:
            m = self.read_message()
            if m.get("id") == self.next_id:
                if "error" in m:
                    raise RuntimeError(method + ": " + json.dumps(m["error"]))
                return m.get("result", {})
            self.events.append(m)

    def wait_event(self, name, timeout=10.0):
        end = time.time() + timeout
        while time.time() < end:
            for i, e in enumerate(self.events):
                if e.get("method") == name:
                    del self.events[: i + 1]
                    return e
            self.events.append(self.read_message(end - time.time()))
        raise TimeoutError(name)

    ERRORS = ("Runtime.exceptionThrown", "Runtime.consoleAPICalled", "Log.entryAdded")

    @staticmethod
    def error_text(e):
        """The text of a script error, of console.error or of a console error
        entry (a resource that failed to load); None for anything else."""
        m, p = e.get("method"), e.get("params", {})
        if m == "Runtime.exceptionThrown":
            d = p["exceptionDetails"]
            return d.get("exception", {}).get("description", "") or d.get("text", "")
        if m == "Runtime.consoleAPICalled" and p.get("type") == "error":
            return " ".join(str(a.get("value", a.get("description", ""))) for a in p.get("args", []))
        if m == "Log.entryAdded" and p["entry"].get("level") == "error":
            # The browser's own request for a site icon is no fault of a page.
            if p["entry"].get("url", "").endswith("/favicon.ico"):
                return None
            return p["entry"].get("text", "") + " " + p["entry"].get("url", "")
        return None

    def errors(self):
        out = [t for t in (self.error_text(e) for e in self.events) if t is not None]
        self.events = [e for e in self.events if e.get("method") not in self.ERRORS]
        return out

    def eval(self, expr):
        r = self.call("Runtime.evaluate", {"expression": expr, "returnByValue": True, "awaitPromise": True},
                      session=True)
        if "exceptionDetails" in r:
            raise RuntimeError("eval: " + json.dumps(r["exceptionDetails"]))
        return r["result"].get("value")

    def settle(self):
        # Pictures decode after load; wait until every one is complete.
        self.eval("new Promise(r => { const t = Date.now(); (function w() {"
                  " if ([...document.images].every(i => i.complete) || Date.now() - t > 3000) r(0);"
                  " else setTimeout(w, 20); })(); })")

    def open(self, url):
        self.events = [e for e in self.events if e.get("method") != "Page.loadEventFired"]
        self.call("Page.navigate", {"url": url}, session=True)
        self.wait_event("Page.loadEventFired")
        self.settle()

    def click(self, expr):
        before = self.eval("location.href")
        box = self.eval("(() => { const e = (" + expr + "); e.scrollIntoView(); const r = e.getBoundingClientRect();"
                        " return [r.left + r.width / 2, r.top + r.height / 2]; })()")
        for kind in ("mouseMoved", "mousePressed", "mouseReleased"):
            self.call("Input.dispatchMouseEvent", {"type": kind, "x": box[0], "y": box[1], "button": "left",
                                                   "clickCount": 1}, session=True)
        end = time.time() + 5
        while time.time() < end:
            try:
                href = self.eval("document.readyState == 'complete' ? location.href : ''")
            except RuntimeError:
                href = ""
            if href and href != before:
                self.settle()
                return href
            time.sleep(0.05)
        return before

    def screenshot(self, path):
        data = self.call("Page.captureScreenshot", {"format": "png"}, session=True)["data"]
        with open(path, "wb") as f:
            f.write(base64.b64decode(data))
        return path

    def crawl(self, start, facts):
        seen, queue, pages = set(), [start], {}
        while queue:
            url = queue.pop(0).split("#")[0]
            if url in seen:
                continue
            seen.add(url)
            self.open(url)
            f = self.eval(facts)
            f["errors"] = self.errors()
            pages[url] = f
            queue.extend(l for l in f.get("links", []) if l.startswith(self.base))
        return pages

    def close(self):
        try:
            self.call("Browser.close")
        except Exception:
            pass
        try:
            self.proc.wait(5)
        except subprocess.TimeoutExpired:
            self.proc.kill()


class Site(http.server.SimpleHTTPRequestHandler):
    extensions_map = {".html": "text/html; charset=windows-1252", ".gif": "image/gif", ".png": "image/png",
                      ".jpg": "image/jpeg", ".jpeg": "image/jpeg", "": "application/octet-stream"}

    def log_message(self, *args):
        pass


def serve(folder):
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), functools.partial(Site, directory=folder))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server, "http://127.0.0.1:%d" % server.server_address[1]


def main():
    exe, commands, result = sys.argv[1:4]
    text = open(commands).read()
    server, site = (None, None)
    if len(sys.argv) > 4:
        server, site = serve(sys.argv[4])
        text = text.replace("{site}", site)
    b = Browser(exe)
    if site:
        b.base = site
    out = []
    try:
        for c in json.loads(text):
            if "open" in c:
                b.open(c["open"])
                out.append({"errors": b.errors()})
            elif "eval" in c:
                out.append(b.eval(c["eval"]))
            elif "click" in c:
                out.append(b.click(c["click"]))
            elif "screenshot" in c:
                out.append(b.screenshot(c["screenshot"]))
            elif "crawl" in c:
                out.append(b.crawl(c["crawl"], c["facts"]))
    finally:
        b.close()
        if server:
            server.shutdown()
    json.dump(out, open(result, "w"))


if __name__ == "__main__":
    main()
