#!/usr/bin/env python3
"""A first session driven only through the accessibility bus (AT-SPI), as a screen reader
or an automation tool drives the workbench, on a virtual display under openbox: from
start-up, rock salt set into the Cell window's fields and committed, the intensities, the
powder pattern, the textured model ("All PF and XRD"), the sample image loaded and
integrated. A picture of the whole screen after each step, and a log of what the bus
showed (message boxes, the states of the windows), go to the output folder.

    tools/a11yscenario.py [BUILD_DIR] [OUT_DIR]      (defaults: build, a11y-shots)

A developer tool, not a test: a step that finds nothing to press is logged and the
scenario goes on. Needs xvfb, openbox, dbus, at-spi2-core, python3-pyatspi, imagemagick.
"""

import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import a11ybus  # noqa: E402

SCREEN = os.environ.get("VELMOR_SCREEN", "1920x1080x24")


class Scenario:
    def __init__(self, session, out):
        self.s = session
        self.out = out
        self.shot = 0
        self.log = open(os.path.join(out, "scenario.log"), "w")

    def say(self, text):
        print(text)
        self.log.write(text + "\n")
        self.log.flush()

    def picture(self, name):
        """Screen picture, after the dialogs' texts are logged."""
        time.sleep(1.0)  # let the windows paint
        path = os.path.join(self.out, f"{self.shot:02d}-{name}.png")
        self.s.screenshot(path)
        self.say(f"  picture {os.path.basename(path)}")
        self.shot += 1

    def dialogs(self):
        return self.s.dialogs()

    def answer(self, button, text=None, timeout=15):
        """Waits for a dialog, logs its labels, types text into its field, presses button."""
        try:
            dialog = a11ybus.wait_until(lambda: next(iter(self.dialogs()), None), timeout, 0.2,
                                        "a dialog")
        except TimeoutError:
            self.say(f"  no dialog came (wanted to press {button!r})")
            return False
        labels = [n.name for n in self.s.find_all(dialog, role="label") if n.name]
        self.say(f"  dialog {dialog.name!r}: {' | '.join(labels)}")
        if text is not None:
            self.s.set_text(self.s.find(dialog, role="text"), text)
        self.s.press(self.s.find(dialog, name=button, role="push button"))
        return True

    def close_messages(self):
        """Logs and closes message boxes left open (an error the step caused)."""
        for dialog in self.dialogs():
            labels = [n.name for n in self.s.find_all(dialog, role="label") if n.name]
            self.say(f"  message {dialog.name!r}: {' | '.join(labels)}")
            for name in ("OK", "Ok", "Close", "No"):
                hits = self.s.find_all(dialog, name=name, role="push button")
                if hits:
                    self.s.press(hits[0])
                    break
        time.sleep(0.3)

    def press(self, window, name):
        hits = self.s.find_all(window, name=name, role="push button")
        if not hits:
            self.say(f"  no button {name!r} in {window.name!r}")
            return False
        self.s.press(hits[0])
        return True

    def set_fields(self, window, texts):
        for name, text in texts.items():
            hits = self.s.find_all(window, name=name, role="text")
            if not hits:
                self.say(f"  no field {name!r} in {window.name!r}")
                continue
            self.s.set_text(hits[0], text)

    def arrange(self, item):
        """A Window menu item ("Crystal", "Experiment and Model"), where the menu exists."""
        hits = [n for n in self.s.find_all(self.s.app, name=item, role="menu item")]
        if not hits:
            self.say(f"  no menu item {item!r}: the windows stay where they are")
            return
        self.s.press(hits[0])
        time.sleep(0.5)

    def focus(self, window, field_name):
        """Moves the keyboard focus into a window, which activates (raises) it."""
        hits = self.s.find_all(window, name=field_name)
        if hits:
            try:
                hits[0].queryComponent().grabFocus()
            except Exception as e:
                self.say(f"  focus on {field_name!r}: {e}")

    def windows(self):
        """The workbench's windows and whether the bus reports them showing."""
        area = self.s.find(self.s.app, name="Workbench windows", role="layered pane")
        states = []
        for i in range(area.childCount):
            w = area.getChildAtIndex(i)
            st = w.getState()
            ext = w.queryComponent().getExtents(self.s.pyatspi.DESKTOP_COORDS)
            flag = "showing" if st.contains(self.s.pyatspi.STATE_SHOWING) else "hidden"
            if flag == "showing" and ext.height <= 30:
                flag = "minimised"  # only its title bar is left
            states.append(f"{w.name} {flag} {ext.width}x{ext.height}+{ext.x}+{ext.y}")
        self.say("  windows: " + "; ".join(states))

    def wait_file(self, path, since, timeout=60):
        try:
            a11ybus.wait_until(
                lambda: os.path.exists(path) and os.path.getmtime(path) >= since, timeout, 0.3,
                os.path.basename(path))
            return True
        except TimeoutError:
            self.say(f"  {os.path.basename(path)} not written within {timeout} s")
            return False

    def run(self):
        s = self.s
        self.say(f"display {s.display}, screen {SCREEN}")
        self.say("1. start-up")
        self.windows()
        self.picture("startup")

        self.say("2. rock salt set into the Cell window's fields, Ok")
        self.arrange("Crystal")
        cell = s.window("Cell")
        self.focus(cell, "a =")
        self.set_fields(cell, {
            "Space Group # =": "225", "a =": "5.64", "b =": "5.64", "c =": "5.64",
            "ztxt(1)": "11", "simbtxt(1)": "Na",
            "xcortxt(1)": "0", "ycortxt(1)": "0", "zcortxt(1)": "0",
            "ztxt(2)": "17", "simbtxt(2)": "Cl",
            "xcortxt(2)": "0.5", "ycortxt(2)": "0.5", "zcortxt(2)": "0.5",
        })
        self.press(cell, "Ok")
        time.sleep(1)
        group = s.find_all(cell, name="Space Group Num", role="text")
        if group:
            self.say(f"  committed space group: {s.text(group[0]).strip()!r}")
        self.close_messages()
        # The Edit Cell page: the atom grid with its occupancy and B columns.
        tabs = s.find_all(cell, name="Edit Cell", role="page tab")
        if tabs:
            s.press(tabs[0])
            time.sleep(0.5)
        self.windows()
        self.picture("cell-committed")

        self.say("3. Calculate Intensities")
        lattice = s.window("Reciprocal Lattice")
        listing = os.path.join(s.data, "datahkl.dat")
        since = time.time() - 1
        self.press(lattice, "Calculate Intensities")
        self.answer("OK", text="Rock salt")
        if self.wait_file(listing, since):
            with open(listing) as f:
                lines = f.read().splitlines()
            self.say(f"  datahkl.dat: title {lines[0]!r}, density {lines[2].strip()}, "
                     f"{len(lines) - 5} lines")
        self.close_messages()
        self.windows()
        self.picture("intensities")

        self.say("4. Calculate XRD Powder pattern, Yes to the detector model")
        self.arrange("Experiment and Model")
        model = os.path.join(s.data, "xrd3d.dat")
        since = time.time() - 1
        self.press(lattice, "Calculate XRD Powder pattern")
        self.answer("Yes")
        self.wait_file(model, since)
        time.sleep(2)
        self.close_messages()
        self.windows()
        self.picture("powder")

        self.say("5. PF & IPF: preferred pole 1 1 1, All PF and XRD")
        self.arrange("Crystal")
        poles = s.window("PF & IPF")
        self.set_fields(poles, {"txth": "1", "txtk": "1", "txtl": "1"})
        self.press(poles, "Pref Pole")
        time.sleep(1)
        since = time.time() - 1
        self.press(poles, "All PF and XRD")
        self.wait_file(model, since, timeout=120)
        time.sleep(3)
        self.close_messages()
        self.windows()
        self.picture("textured-model")

        self.say("6. the sample image loaded (Apply - Load ASC)")
        self.arrange("Experiment and Model")
        config = s.window("Configuration")
        self.set_fields(config, {"filetxt": os.path.join(s.data, "Platinum_2D_XRD.asc")})
        self.press(config, "Apply - Load   ASC")
        time.sleep(4)
        self.close_messages()
        self.windows()
        self.picture("sample-loaded")

        self.say("7. Integrate")
        hybrid = s.window("Hybrid")
        self.press(hybrid, "Integrate")
        time.sleep(4)
        self.close_messages()
        self.windows()
        self.picture("integrated")

        self.say("8. Lambda 0 applied: refused; a press behind its box does nothing")
        self.set_fields(config, {"Lambda (A)": "0"})
        self.press(config, "Apply Config")
        time.sleep(1)
        boxes = len(self.dialogs())
        try:
            self.press(lattice, "Calculate XRD Powder pattern")
        except Exception as e:  # the disabled button may not answer the bus at all
            self.say(f"  the press behind the box was not taken: {e}")
        time.sleep(2)
        self.say(f"  boxes before the press behind: {boxes}, after: {len(self.dialogs())}")
        self.picture("lambda-refused")
        self.close_messages()
        self.close_messages()
        lam = s.find_all(config, name="Lambda (A)", role="text")
        if lam:
            self.say(f"  Lambda (A) shows {s.text(lam[0]).strip()!r}")

        self.say("9. Cascade: every window at a usable size")
        self.arrange("Cascade")
        time.sleep(1)
        self.windows()
        self.picture("cascade")
        s.dump(out=os.path.join(self.out, "tree.txt"))


def main():
    root = os.path.abspath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
    build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "build"))
    out = os.path.abspath(sys.argv[2] if len(sys.argv) > 2 else "a11y-shots")
    missing = a11ybus.missing_programs()
    if a11ybus.shutil.which("import") is None:
        missing.append("import (imagemagick)")
    if missing:
        print("cannot run: missing " + ", ".join(missing), file=sys.stderr)
        return 2
    os.makedirs(out, exist_ok=True)
    with a11ybus.Session(build, screen=SCREEN) as s:
        Scenario(s, out).run()
    print(f"pictures in {out}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
