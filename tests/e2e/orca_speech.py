"""Presses keys in pickdemo as a keyboard user with Orca does, and checks what Orca says after each
one: the key's steps below, each with the utterances Orca must speak before the next key (an
utterance is one "SPEECH OUTPUT" of Orca's debug file; a step's words must each be one whole
utterance, or, ending in "...", the start of one).

Usage: orca_speech.py ORCA-DEBUG-FILE WINDOW
Exits 0 when Orca said everything, 1 with what it said otherwise; prints what it heard either way.
"""
import re
import subprocess
import sys
import time

# The demonstration reached by the keyboard alone: Tab to its first button, Enter, then in the
# two-list dialog 3 and 7 go to Selected, 3 comes back, and OK accepts; the demonstration's field
# then reads what was chosen. A step without a key gives the demonstration's window the keyboard.
STEPS = [
    ("Tab", ["Press for qx_selectItems Demo push button."]),
    ("Return", ["Multiple List Selection Dialog dialog...", "Available:", "List with 20 items."]),
    ("Down", ["1."]),
    ("Down", ["2."]),
    ("Down", ["3."]),
    ("alt+Right", ["4.", "Moved 3 to Selected."]),
    ("Down", ["5."]),
    ("Down", ["6."]),
    ("Down", ["7."]),
    ("alt+Right", ["8.", "Moved 7 to Selected."]),
    ("Tab", ["Selected:", "List with 3 items."]),
    ("Down", ["3."]),
    ("alt+Left", ["7.", "Moved 3 to Available."]),
    ("Down", ["Testing."]),
    ("Tab", ["OK push button."]),
    ("Return", []),
    # No window manager gives the keyboard back to the demonstration here, so the test does.
    (None, ["Multi-Selection List Example frame.", "Press for qx_selectItems Demo push button."]),
    ("shift+Tab", ["Selection read only text.", "7, Testing."]),
]

# "SPEECH OUTPUT: 'the words'{voice settings}", with " voice=NAME" before them for another voice.
SPEECH = re.compile(r"SPEECH OUTPUT: '(.*)'(?: voice=\w+)?\{[^{}]*\}\s*$", re.M)


class Log:
    """Orca's debug file, read as it grows."""

    def __init__(self, path):
        self.path = path
        self.offset = 0

    def utterances(self):
        with open(self.path, encoding="utf-8", errors="replace") as f:
            f.seek(self.offset)
            text = f.read()
        # Only whole lines: Orca may be writing the last one.
        end = text.rfind("\n") + 1
        self.offset += len(text[:end].encode("utf-8", errors="replace"))
        return [m.group(1) for m in SPEECH.finditer(text[:end])]


def said(wanted, heard):
    if wanted.endswith("..."):
        return any(u.startswith(wanted[:-3]) for u in heard)
    return wanted in heard


def listen(log, wanted, seconds):
    """What Orca says until it has said every wanted utterance and then nothing for a moment."""
    heard = []
    deadline = time.monotonic() + seconds
    quiet_since = None
    while time.monotonic() < deadline:
        new = log.utterances()
        heard += new
        if new:
            quiet_since = time.monotonic()
        if all(said(w, heard) for w in wanted) and quiet_since and time.monotonic() - quiet_since > 0.5:
            break
        time.sleep(0.1)
    return heard


def main():
    log = Log(sys.argv[1])
    window = sys.argv[2]
    ready = listen(log, ["Screen reader on."], 30)
    if not said("Screen reader on.", ready):
        print("orca: Orca never said it was on; it said " + repr(ready), file=sys.stderr)
        return 1
    # No window manager runs here to give the window the keyboard, so the test gives it itself;
    # the keys wait until Orca has read the window and the focus in it.
    subprocess.run(["xdotool", "windowfocus", "--sync", window], check=True, timeout=10)
    opened = listen(log, ["Multi-Selection List Example frame.", "Selection read only text."], 20)
    print(f"orca: the window: {ready + opened}")
    failed = False
    for key, wanted in STEPS:
        if key:
            subprocess.run(["xdotool", "key", key], check=True, timeout=10)
        else:
            subprocess.run(["xdotool", "windowfocus", "--sync", window], check=True, timeout=10)
        heard = listen(log, wanted, 10)
        missing = [w for w in wanted if not said(w, heard)]
        key = key or "back in the demonstration"
        print(f"orca: {key}: {heard}")
        if missing:
            print(f"orca: after {key} Orca did not say {missing}", file=sys.stderr)
            failed = True
            break
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
