"""A desktop for the settings program's tests: Xvfb with openbox, an accessibility bus of the
session's own, a virtual printer on a local spool folder, and the program itself on them.
Windows are read through the window manager's properties (xprop), controls through AT-SPI."""
import os
import re
import shutil
import signal
import subprocess
import tempfile
import time

SKIP = 77  # CTest's skip code: the desktop tools are not installed
TOOLS = ("Xvfb", "openbox", "xprop", "xdotool", "dbus-run-session")


def missing_tools():
    missing = [t for t in TOOLS if not shutil.which(t)]
    try:
        import gi
        gi.require_version("Atspi", "2.0")
        from gi.repository import Atspi  # noqa: F401
    except (ImportError, ValueError):
        missing.append("python3-gi with Atspi 2.0")
    return missing


def wait_for(what, condition, timeout=60.0):
    """Polls condition until it returns something true; fails after timeout seconds (a bound
    for a broken run, generous enough for a loaded machine, never a measurement)."""
    end = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > end:
            raise AssertionError("timed out waiting for " + what)
        time.sleep(0.05)


class Desktop:
    """Xvfb and openbox on a free display of a given size."""

    def __init__(self, width=1280, height=1024):
        read, write = os.pipe()
        self.xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write), "-screen", "0", f"{width}x{height}x24", "-nolisten", "tcp"],
            pass_fds=(write,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write)
        with os.fdopen(read) as pipe:
            number = pipe.readline().strip()
        if not number:
            raise AssertionError("Xvfb did not start")
        self.display = ":" + number
        self.env = dict(os.environ, DISPLAY=self.display)
        self.wm = subprocess.Popen(["openbox", "--sm-disable"], env=self.env,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        wait_for("openbox", lambda: "window id" in self.xprop("-root", "_NET_SUPPORTING_WM_CHECK"))

    def close(self):
        for p in (self.wm, self.xvfb):
            p.terminate()
            try:
                p.wait(10)
            except subprocess.TimeoutExpired:
                p.kill()
                p.wait()

    def run(self, *args):
        # Window titles come back as UTF-8 text.
        return subprocess.run(list(args), env=dict(self.env, LC_ALL="C.UTF-8"), capture_output=True, text=True,
                              timeout=30).stdout

    def xprop(self, *args):
        return self.run("xprop", *args)

    def stacking(self):
        """The managed windows from bottom to top."""
        out = self.xprop("-root", "_NET_CLIENT_LIST_STACKING")
        return [int(w, 16) for w in re.findall(r"0x[0-9a-f]+", out)]

    def title(self, window):
        out = self.xprop("-id", str(window), "_NET_WM_NAME")
        m = re.search(r'= "(.*)"', out)
        return m.group(1) if m else ""

    def transient_for(self, window):
        out = self.xprop("-id", str(window), "WM_TRANSIENT_FOR")
        m = re.search(r"window id # (0x[0-9a-f]+)", out)
        return int(m.group(1), 16) if m else None

    def allowed_actions(self, window):
        return self.xprop("-id", str(window), "_NET_WM_ALLOWED_ACTIONS")

    def window_states(self, window):
        return self.xprop("-id", str(window), "_NET_WM_STATE")

    def windows_named(self, title):
        return [w for w in self.stacking() if self.title(w) == title]

    def click(self, x, y):
        self.run("xdotool", "mousemove", "--sync", str(x), str(y), "click", "1")

    def key(self, *keys):
        self.run("xdotool", "key", "--delay", "50", *keys)

    def screenshot(self, window, path):
        """The window with its frame, as the screen shows it."""
        frame = self.frame_of(window)
        subprocess.run(["import", "-window", str(frame), path], env=self.env, check=True,
                       capture_output=True, timeout=30)

    def geometry(self, window):
        """x, y, width and height of a window on the screen."""
        info = self.run("xwininfo", "-id", str(window))
        def field(name):
            return int(re.search(name + r":\s+(-?\d+)", info).group(1))
        return field("Absolute upper-left X"), field("Absolute upper-left Y"), field("Width"), field("Height")

    def frame_of(self, window):
        """The outermost window below the root around a client window: its frame."""
        while True:
            tree = self.run("xwininfo", "-children", "-id", str(window))
            parent = re.search(r"Parent window id: (0x[0-9a-f]+)", tree)
            root = re.search(r"Root window id: (0x[0-9a-f]+)", tree)
            if not parent or not root or parent.group(1) == root.group(1):
                return window
            window = int(parent.group(1), 16)


class SpoolFolder:
    """A local spool folder with one printer on the first USB port and its virtual printer."""

    def __init__(self, bin_dir, models_dir, model="ZT-408", printer="Front"):
        self.root = tempfile.mkdtemp(prefix="tq-desktop-")
        self.bin_dir = bin_dir
        self.printer = printer
        for sub in ("spool/drivers/3", "vp", "tmp", "run"):
            os.makedirs(os.path.join(self.root, sub), exist_ok=True)
        os.chmod(os.path.join(self.root, "run"), 0o700)
        settings = f"{model}_Settings.Dat"
        with open(os.path.join(models_dir, settings), encoding="utf-16") as model_file:
            text = model_file.read()
        with open(os.path.join(self.root, "spool/drivers/3", settings), "w", encoding="utf-16",
                  newline="") as out:
            out.write(text)
        with open(os.path.join(self.root, "spool/printers.ini"), "w", newline="") as ini:
            ini.write(f"[{printer}]\r\nDriver=Ostravel {model}\r\nPort=USB001\r\nAttributes=0\r\n")
        work = os.path.join(self.root, "vp", "a.sock.d")
        os.makedirs(os.path.join(work, "state"))
        os.makedirs(os.path.join(work, "out"))
        self.socket = os.path.join(self.root, "vp", "a.sock")
        self.vprinter = subprocess.Popen(
            [os.path.join(bin_dir, "tq-vprinter"), "--socket", self.socket, "--model", model,
             "--settings", os.path.join(self.root, "spool/drivers/3", settings),
             "--state", os.path.join(work, "state"), "--out", os.path.join(work, "out"),
             "--tenth-ms", "1"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        wait_for("the virtual printer", lambda: os.path.exists(self.socket))

    def environment(self, desktop, language="en_US.UTF-8", scale=None):
        env = dict(desktop.env)
        for name in ("TQ_SPOOLER", "TQ_TQPRW_LIBRARY", "TQ_DEBUG", "LC_ALL", "LC_MESSAGES", "TQ_MESSAGEBOX",
                     "QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "QT_SCALE_FACTOR"):
            env.pop(name, None)
        env.update({"TQ_SPOOL_DIR": os.path.join(self.root, "spool"),
                    "TQ_VPRINTER_DIR": os.path.join(self.root, "vp"),
                    "TMPDIR": os.path.join(self.root, "tmp"),
                    "XDG_RUNTIME_DIR": os.path.join(self.root, "run"),
                    "TQ_DEBUG_LOG": os.path.join(self.root, "debug.log"),
                    "LANG": language, "QT_QPA_PLATFORM": "xcb",
                    "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1", "QT_ACCESSIBILITY": "1"})
        if scale:
            env["QT_SCALE_FACTOR"] = str(scale)
        return env

    def start(self, desktop, *arguments, **kw):
        with open(os.path.join(self.root, "stderr.txt"), "a") as errors:
            return subprocess.Popen([os.path.join(self.bin_dir, "TQPrinterSettings"), self.printer, *arguments],
                                    env=self.environment(desktop, **kw), stdout=subprocess.DEVNULL, stderr=errors)

    def close(self):
        self.vprinter.send_signal(signal.SIGTERM)
        try:
            self.vprinter.wait(10)
        except subprocess.TimeoutExpired:
            self.vprinter.kill()
            self.vprinter.wait()
        shutil.rmtree(self.root, ignore_errors=True)


def stop(program):
    if program.poll() is None:
        program.terminate()
        try:
            program.wait(10)
        except subprocess.TimeoutExpired:
            program.kill()
            program.wait()
