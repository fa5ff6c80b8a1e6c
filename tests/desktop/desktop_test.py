#!/usr/bin/env python3
"""The settings program on a desktop: Xvfb with the openbox window manager, the accessibility
tree on a session bus of the test's own, a virtual printer. Boxes and the waiting window stand
in front of the dialog that shows them, every control has a name, Enter sets, Qt's buttons speak
the program's language, the main window fits a 2x screen.

    desktop_test.py BIN_DIR MODELS_DIR [unittest options]

Exits with 77 (skipped) when the desktop tools are not installed. TQ_DESKTOP_SHOTS=FOLDER saves
the 2x screenshots of the main window there."""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import desktop  # noqa: E402
from desktop import wait_for  # noqa: E402

BIN_DIR = MODELS_DIR = None
Atspi = None

# Controls a user works with: each must carry a name a screen reader can say.
CONTROL_ROLES = {"push button", "toggle button", "check box", "radio button", "combo box", "slider",
                 "list", "list box", "table", "tree", "text", "entry", "spin button", "progress bar",
                 "scroll pane", "link"}


def program_texts(language="en_US.UTF-8"):
    """The program's texts in a language, Field -> text, as its --dump prints them."""
    env = {k: v for k, v in os.environ.items() if k not in ("LC_ALL", "LC_MESSAGES")}
    env["LANG"] = language
    out = subprocess.run([os.path.join(BIN_DIR, "TQPrinterSettings"), "--dump"], env=env, capture_output=True,
                         text=True, timeout=30).stdout
    return dict(line.split("=", 1) for line in out.splitlines() if "=" in line)


# A head cleaning holds the program about 15 s (the local scheme's working time).
CLEANING_WAIT = 90


class Program:
    """One run of the settings program on the test's desktop, seen through AT-SPI and xprop."""

    def __init__(self, screen, spool, *arguments, **kw):
        self.screen = screen
        # Qt gives the accessibility tree logical pixels; the screen counts device pixels.
        self.scale = float(kw.get("scale") or 1)
        self.process = spool.start(screen, *arguments, **kw)

    def stop(self):
        desktop.stop(self.process)

    def application(self):
        root = Atspi.get_desktop(0)
        for i in range(root.get_child_count()):
            app = root.get_child_at_index(i)
            if app is not None and app.get_process_id() == self.process.pid:
                return app
        return None

    @staticmethod
    def showing(acc):
        return acc.get_state_set().contains(Atspi.StateType.SHOWING)

    def controls(self, acc=None, inside_window=None):
        """Every showing accessible below acc (the application), depth first."""
        acc = acc or self.application()
        found = []
        if acc is None:
            return found
        for i in range(acc.get_child_count()):
            child = acc.get_child_at_index(i)
            if child is None or not self.showing(child):
                continue
            found.append(child)
            found.extend(self.controls(child))
        return found

    def find(self, role, name=None, prefix=None):
        for acc in self.controls():
            if acc.get_role_name() != role:
                continue
            label = acc.get_name() or ""
            if (name is not None and label == name) or (prefix is not None and label.startswith(prefix)):
                return acc
        return None

    def wait_find(self, role, name=None, prefix=None):
        return wait_for(f"{role} {name or prefix!r}", lambda: self.find(role, name, prefix))

    def top_windows(self):
        return [w for w in self.application_windows()]

    def application_windows(self):
        app = self.application()
        if app is None:
            return []
        return [app.get_child_at_index(i) for i in range(app.get_child_count())
                if app.get_child_at_index(i) is not None and self.showing(app.get_child_at_index(i))]

    def click(self, acc):
        box = acc.get_extents(Atspi.CoordType.SCREEN)
        self.screen.click(int((box.x + box.width / 2) * self.scale), int((box.y + box.height / 2) * self.scale))

    def window(self, title_prefix):
        """The managed X window whose title starts with title_prefix, or None."""
        for w in self.screen.stacking():
            if self.screen.title(w).startswith(title_prefix):
                return w
        return None

    def wait_window(self, title_prefix):
        return wait_for("window " + title_prefix, lambda: self.window(title_prefix))


def unnamed(program, window):
    """The controls of an AT-SPI window without a name (a combo box may be named by a label)."""
    missing = []
    for acc in program.controls(window):
        if acc.get_role_name() not in CONTROL_ROLES or (acc.get_name() or "").strip():
            continue
        if acc.get_role_name() == "combo box" and any(
                r.get_relation_type() == Atspi.RelationType.LABELLED_BY for r in acc.get_relation_set()):
            continue
        missing.append(acc.get_role_name())
    return missing


class DesktopTest(unittest.TestCase):
    width, height = 1280, 1024

    @classmethod
    def setUpClass(cls):
        cls.screen = desktop.Desktop(cls.width, cls.height)

    @classmethod
    def tearDownClass(cls):
        cls.screen.close()

    def start(self, **kw):
        spool = desktop.SpoolFolder(BIN_DIR, MODELS_DIR)
        self.addCleanup(spool.close)
        program = Program(self.screen, spool, **kw)
        self.addCleanup(program.stop)
        self.main = program.wait_window("Front ")
        return program

    def open_item(self, program, title):
        """Opens an item's dialog and waits until its first read is over (its waiting window gone)."""
        program.click(program.wait_find("push button", prefix=title))
        dialog = program.wait_window(title)
        wait_for(title + " in front", lambda: self.screen.stacking()[-1:] == [dialog])
        return dialog

    def to_maintenance_page(self, program, maintenance="Ink maintenance"):
        program.click(program.wait_find("push button", name=maintenance))

    def assert_in_front(self, window, owner, what):
        order = self.screen.stacking()
        self.assertIn(window, order, what)
        self.assertGreater(order.index(window), order.index(owner), what + " stands above its dialog")
        self.assertEqual(self.screen.transient_for(window), owner, what + " belongs to its dialog")
        if "_NET_WM_STATE_ABOVE" in self.screen.window_states(owner):
            self.assertIn("_NET_WM_STATE_ABOVE", self.screen.window_states(window), what + " stays on top too")

    def new_window(self, known, title=None, timeout=60.0):
        """A managed window of the program not among known (the newest), waited for."""
        def fresh():
            for w in reversed(self.screen.stacking()):
                if w not in known and (title is None or self.screen.title(w).startswith(title)):
                    return w
            return None
        return wait_for("a new window " + (title or ""), fresh, timeout)


class MessagesInFront(DesktopTest):
    def test_set_in_an_item_dialog_shows_its_box_in_front(self):
        program = self.start()
        dialog = self.open_item(program, "Print density")
        program.click(program.wait_find("radio button", name="Dark"))
        self.screen.key("Return")  # Enter presses Set
        box = self.new_window({self.main, dialog}, "Information")
        self.assert_in_front(box, dialog, "the set box")
        program.wait_find("label", name=program_texts()["SetPrinterSuccessI"])
        self.screen.key("Return")

    def test_cleaning_shows_its_waiting_window_and_finish_box_in_front(self):
        program = self.start()
        self.to_maintenance_page(program)
        dialog = self.open_item(program, "Head cleaning")
        program.click(program.wait_find("push button", name="OK"))
        waiting = self.new_window({self.main, dialog})
        self.assert_in_front(waiting, dialog, "the waiting window")
        # A cleaning of known length: a named bar and the seconds left.
        bar = program.wait_find("progress bar", prefix="")
        self.assertTrue(bar.get_name())
        box = self.new_window({self.main, dialog, waiting}, "Information", CLEANING_WAIT)
        self.assert_in_front(box, dialog, "the finish box")
        program.wait_find("label", name=program_texts()["CleanFinish"])
        self.screen.key("Return")


class KeyboardAndNames(DesktopTest):
    # Item -> dialog, each opened from the main window's maintenance or base page.
    DIALOGS = [("base", "Print density"), ("base", "Power-on options"), ("maintenance", "Head cleaning"),
               ("maintenance", "Print head alignment"), ("maintenance", "Ink drying time"),
               ("maintenance", "Page count and ink")]

    def test_every_control_of_every_window_has_a_name(self):
        program = self.start()
        app = wait_for("the main window's tree", lambda: program.find("push button", prefix="Print density"))
        main = [w for w in program.application_windows()]
        for window in main:
            self.assertEqual(unnamed(program, window), [], "main window")
        for page, title in self.DIALOGS:
            with self.subTest(dialog=title):
                if page == "maintenance" and not program.find("push button", prefix="Head cleaning"):
                    self.to_maintenance_page(program)
                dialog = self.open_item(program, title)
                windows = wait_for("the dialog's tree", lambda: [
                    w for w in program.application_windows() if w.get_role_name() == "dialog"])
                for window in windows:
                    self.assertEqual(unnamed(program, window), [], title)
                self.assertNotIn("MAXIMIZE", self.screen.allowed_actions(dialog), title + " has no maximise")
                self.assertIn("_NET_WM_ICON", self.screen.xprop("-id", str(dialog)), title + " has an icon")
                self.screen.key("Escape")
                wait_for(title + " closed", lambda: program.window(title) is None)
                self.main = program.wait_window("Front ")
        self.assertNotIn("MAXIMIZE", self.screen.allowed_actions(self.main))
        del app

    def test_group_dialogs_name_their_lists(self):
        # Enter in the paper-type dialog sets, which opens the chosen type's parameters.
        program = self.start()
        dialog = self.open_item(program, "Paper type")
        for entry, group in (("Continuous paper", "Continuous paper"), ("Cut-sheet invoice", "Cut-sheet invoice")):
            with self.subTest(group=group):
                program.click(program.wait_find("list item", name=entry))
                self.screen.key("Return")
                window = self.new_window({self.main, dialog}, group)
                self.assert_in_front(window, dialog, group)
                trees = wait_for("the group's tree", lambda: [
                    w for w in program.application_windows() if w.get_name() == group])
                wait_for(group + " named", lambda: unnamed(program, trees[0]) == [])
                self.assertNotIn("MAXIMIZE", self.screen.allowed_actions(window), group + " has no maximise")
                self.screen.key("Escape")
                wait_for(group + " closed", lambda: window not in self.screen.stacking())

    def enter_sets(self, title, slider_name):
        program = self.start()
        self.to_maintenance_page(program)
        dialog = self.open_item(program, title)
        slider = program.wait_find("slider", prefix=slider_name)
        # From the keyboard: the slider takes the focus and moves a step, a change to set.
        before = slider.get_current_value()
        self.assertTrue(slider.grab_focus())
        wait_for("the slider's focus", lambda: slider.get_state_set().contains(Atspi.StateType.FOCUSED))
        self.screen.key("Right" if before < slider.get_maximum_value() else "Left")
        wait_for("the slider moved", lambda: slider.get_current_value() != before)
        self.screen.key("Return")
        box = self.new_window({self.main, dialog})
        self.assert_in_front(box, dialog, "the box after Enter")
        return program

    def test_enter_sets_in_the_alignment_dialog(self):
        program = self.enter_sets("Print head alignment", "")
        program.wait_find("label", name=program_texts()["SetPrinterSuccessI"])

    def test_enter_sets_in_the_drying_time_dialog(self):
        program = self.enter_sets("Ink drying time", "")
        program.wait_find("label", name=program_texts()["InkFinish"])


class QtButtonsInTheProgramsLanguage(DesktopTest):
    CASES = [("zh_CN.UTF-8", "墨水维护", "深度清洗", {"确定", "取消"}),
             ("ja_JP.UTF-8", "インクメンテナンス", "強力クリーニング", {"OK", "キャンセル"})]

    def test_question_boxes_use_the_languages_buttons(self):
        for language, maintenance, deep, buttons in self.CASES:
            with self.subTest(language=language):
                program = self.start(language=language)
                self.to_maintenance_page(program, maintenance)
                dialog = self.open_item(program, deep)
                known = {self.main, dialog}
                texts = program_texts(language)
                program.click(program.wait_find("push button", name=texts["ParametersBtnOK"]))
                box = self.new_window(known)
                self.assert_in_front(box, dialog, "the question")
                alert = wait_for("the question", lambda: program.find("alert", prefix=""))
                names = {a.get_name() for a in program.controls(alert) if a.get_role_name() == "push button"}
                self.assertEqual(names, buttons)
                self.screen.key("Escape")  # no deep cleaning
                program.stop()


class ScaledScreen(DesktopTest):
    width, height = 1920, 1080

    def assert_on_screen(self, window, what):
        x, y, w, h = self.screen.geometry(self.screen.frame_of(window))
        self.assertGreaterEqual(y, 0, what + ": title bar on the screen")
        self.assertLessEqual(y + h, self.height, what + ": bottom on the screen")

    def test_the_highest_dialogs_fit_a_2x_screen(self):
        # The picture dialogs and the counter are the highest windows after the main window.
        spool = desktop.SpoolFolder(BIN_DIR, MODELS_DIR)
        self.addCleanup(spool.close)
        program = Program(self.screen, spool, "99", scale=2)
        self.addCleanup(program.stop)
        for title in ("Change ink box", "Page count and ink"):
            with self.subTest(dialog=title):
                self.main = program.wait_window("Front ")
                dialog = self.open_item(program, title)
                self.assert_on_screen(dialog, title)
                self.screen.key("Escape")
                wait_for(title + " closed", lambda: program.window(title) is None)

    def test_main_window_fits_a_2x_screen(self):
        for page in ("100", "99"):
            with self.subTest(page=page):
                spool = desktop.SpoolFolder(BIN_DIR, MODELS_DIR)
                self.addCleanup(spool.close)
                program = Program(self.screen, spool, page, scale=2)
                self.addCleanup(program.stop)
                main = program.wait_window("Front ")
                wait_for("the main window laid out", lambda: program.find("push button", prefix="Print density")
                         or program.find("push button", prefix="Head cleaning"))
                self.assert_on_screen(main, "the main window")
                shots = os.environ.get("TQ_DESKTOP_SHOTS")
                if shots:
                    self.screen.screenshot(main, os.path.join(shots, f"main-window-2x-page{page}.png"))
                program.stop()


def main():
    global BIN_DIR, MODELS_DIR, Atspi
    missing = desktop.missing_tools()
    if missing:
        print("skipped: not installed: " + ", ".join(missing))
        return desktop.SKIP
    if os.environ.get("TQ_DESKTOP_BUS") != "own":
        # A session bus of the test's own carries the accessibility bus, whose socket lies in
        # XDG_RUNTIME_DIR: a folder of the run's own keeps runs side by side from sharing it.
        runtime = tempfile.mkdtemp(prefix="tq-desktop-bus-")
        try:
            env = dict(os.environ, TQ_DESKTOP_BUS="own", XDG_RUNTIME_DIR=runtime)
            return subprocess.run(["dbus-run-session", "--", sys.executable, *sys.argv], env=env).returncode
        finally:
            shutil.rmtree(runtime, ignore_errors=True)
    BIN_DIR, MODELS_DIR = sys.argv[1], sys.argv[2]
    import gi
    gi.require_version("Atspi", "2.0")
    from gi.repository import Atspi as atspi
    Atspi = atspi
    Atspi.init()
    Atspi.get_desktop(0).get_child_count()  # starts the accessibility bus before any program
    result = unittest.main(argv=[sys.argv[0], *sys.argv[3:]], exit=False).result
    return 0 if result.wasSuccessful() else 1


if __name__ == "__main__":
    sys.exit(main())
