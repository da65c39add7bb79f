"""Starts Orca, Debian's own, as `orca` starts it, but so that it can run beside other Orcas of the
same user, and with its debug file written line by line so that a test can read what it says as
it says it.

Orca refuses to start while `pgrep -u UID -x orca` finds another process, and `orca --replace`
kills them all. Here the check looks at nothing, and the process keeps its own name instead of
taking "orca", so that the other Orcas do not find it either. Orca's --debug-file is written
through Python's block buffer, which holds what it said for a long while; this one is flushed at
every line. Everything else, the settings and the session it reads, is Orca's own start-up.

Usage: orca_alongside.py DEBUG-FILE
"""
import runpy
import sys

orca = runpy.run_path("/usr/bin/orca", run_name="orca_alongside")
main = orca["main"]
main.__globals__["otherOrcas"] = lambda: []
main.__globals__["setProcessName"] = lambda name: True
debug = orca["debug"]
debug.debugLevel = debug.LEVEL_ALL
debug.eventDebugLevel = debug.LEVEL_OFF
debug.debugFile = open(sys.argv[1], "w", buffering=1, encoding="utf-8")
sys.argv[1:] = []
sys.exit(main())
