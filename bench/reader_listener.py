"""Listens on the AT-SPI bus as a screen reader does, for every object, window and focus event,
so that Qt's bridge sends them all, and reads nothing back, so that what the benchmarks time is
the application's side alone. Prints "listening" once it is registered, and runs until killed.
"""
import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

heard = 0


def count(event):
    global heard
    heard += 1


listener = Atspi.EventListener.new(count)
for kind in ("object:", "window:", "focus:"):
    listener.register(kind)
print("listening", flush=True)
GLib.MainLoop().run()
