"""Stand-in for a lab server's inference model manager, run as `python -m model_manager.manager`.

It serves no model. Each call appends one JSON line to calls.log in the folder that holds the
package: the action and its arguments, the working folder, the user and the time, so tests can see
which calls a command line made and in what order. A file named fail-<action> in that folder makes
that action fail (exit status 1) after it is recorded.

    python -m model_manager.manager down
    python -m model_manager.manager up
    python -m model_manager.manager select <profile number | auto>
"""

import fcntl
import json
import os
import pwd
import sys
import time

FOLDER = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ACTIONS = {"down": 0, "up": 0, "select": 1}


def record(argv):
    entry = {
        "argv": argv,
        "cwd": os.getcwd(),
        "user": pwd.getpwuid(os.getuid()).pw_name,
        "time": time.time(),
    }
    with open(os.path.join(FOLDER, "calls.log"), "a", encoding="utf-8") as log:
        fcntl.flock(log, fcntl.LOCK_EX)
        log.write(json.dumps(entry) + "\n")


def main(argv):
    record(argv)
    if not argv or argv[0] not in ACTIONS or len(argv) - 1 != ACTIONS[argv[0]]:
        print("usage: python -m model_manager.manager down | up | select <profile|auto>", file=sys.stderr)
        return 2
    action = argv[0]
    if action == "select" and argv[1] != "auto":
        try:
            int(argv[1])
        except ValueError:
            print(f"not a profile number: {argv[1]}", file=sys.stderr)
            return 2
    if os.path.exists(os.path.join(FOLDER, "fail-" + action)):
        print(f"{action} failed", file=sys.stderr)
        return 1
    print(" ".join(["model manager:"] + argv))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
