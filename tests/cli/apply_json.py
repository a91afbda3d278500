#!/usr/bin/env python3
"""tess32 apply --json, read the way a script reads it: Python's json module.

Usage: apply_json.py TESS32
"""
import json
import os
import resource
import signal
import subprocess
import sys
import tempfile

failures = []


def check(what, got, expected):
    if got != expected:
        failures.append(f"{what}: got {got!r}, expected {expected!r}")


def limit_file_size():
    # Writes past 4096 bytes fail with EFBIG instead of killing the run.
    signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
    resource.setrlimit(resource.RLIMIT_FSIZE, (4096, 4096))


def run(tess32, folder, args, limit=False):
    env = dict(os.environ, XDG_CONFIG_HOME=os.path.join(folder, "config"))
    result = subprocess.run([tess32, "apply", "--json"] + args, cwd=folder, env=env, capture_output=True,
                            stdin=subprocess.DEVNULL, preexec_fn=limit_file_size if limit else None)
    return result.returncode, json.loads(result.stdout), result.stderr


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def main():
    tess32 = sys.argv[1]
    with tempfile.TemporaryDirectory() as folder:
        work = os.path.join(folder, "w")
        written = os.path.join(work, "1-written.txt")
        unchanged = os.path.join(work, "2-unchanged.txt")
        binary = os.path.join(work, "3-binary.bin")
        named = os.path.join(work, "4-caf\u00e9.txt")
        big = os.path.join(work, "5-big.txt")
        write(written, b"cat and dog")
        write(unchanged, b"nothing here")
        write(binary, b"cat\0cat")
        write(named, b"cat \xff")
        write(big, b"cat " * 1000)

        paths = [written, unchanged, binary, named]
        code, report, stderr = run(tess32, folder, ["--warn-binary", "-r", "cat", "lion", "-r", "dog", "\xe9"]
                                   + paths)
        files = report["files"]
        check("paths in the order given", [f["path"].encode("latin-1") for f in files],
              [os.fsencode(p) for p in paths])
        by_name = {os.path.basename(os.fsdecode(f["path"].encode("latin-1"))): f for f in files}
        check("written", (by_name["1-written.txt"]["status"], by_name["1-written.txt"]["found"],
                          by_name["1-written.txt"]["replaced"]), ("written", 2, 2))
        check("unchanged", (by_name["2-unchanged.txt"]["status"], by_name["2-unchanged.txt"]["found"]),
              ("unchanged", 0))
        check("binary skipped", by_name["3-binary.bin"]["status"], "skipped")
        check("binary: why", "binary" in by_name["3-binary.bin"].get("reason", ""), True)
        check("name bytes", by_name["4-caf\u00e9.txt"]["status"], "written")

        rows = report["rows"]
        check("rows", [(r["source"], r["target"]) for r in rows], [("cat", "lion"), ("dog", "\xc3\xa9")])
        check("row counts", [(r["found"], r["replaced"]) for r in rows], [(2, 2), (1, 1)])
        check("target bytes", rows[1]["target"].encode("latin-1"), "\xe9".encode())
        check("file bytes", open(written, "rb").read(), "lion and \xe9".encode())

        totals = report["totals"]
        check("totals", (totals["files"], totals["written"], totals["unchanged"], totals["skipped"],
                         totals["failed"]), (4, 2, 1, 1, 0))
        check("total found", (totals["found"], totals["replaced"]), (3, 3))
        check("exit code", (code, report["exit_code"]), (0, 0))
        check("preview", report["preview"], False)

        # A write that fails names the system's error.
        code, report, stderr = run(tess32, folder, ["--yes", "-r", "cat", "lion", big], limit=True)
        failed = report["files"][0]
        check("failed", (failed["status"], failed.get("error")), ("failed", "[27] EFBIG"))
        check("failed: totals", report["totals"]["failed"], 1)
        check("failed: exit code", report["exit_code"], code)

        # A file named but not there was not worked on: a failure, which says why.
        missing = os.path.join(work, "gone.txt")
        code, report, _ = run(tess32, folder, ["-r", "cat", "x", missing])
        gone = report["files"][0]
        check("missing", (gone["status"], "not been found" in gone.get("reason", ""), gone.get("error")),
              ("failed", True, "[2] ENOENT"))
        check("missing: exit code", (report["exit_code"], code), (1, 1))

        # A preview writes nothing and says so; its exit code is 0.
        write(written, b"cat")
        code, report, _ = run(tess32, folder, ["--preview", "-r", "cat", "x", written])
        check("preview flag", report["preview"], True)
        check("preview status", [(f["status"], f["replaced"]) for f in report["files"]], [("unchanged", 1)])
        check("preview exit", (code, report["exit_code"]), (0, 0))

        # A run that cannot start still gives one document, with its code.
        code, report, _ = run(tess32, folder, ["-r", "cat", "x", "--tree", os.path.join(folder, "none.dir")])
        check("refused run", (code, report["exit_code"], report["files"]), (1, 1, []))

    if failures:
        print("\n".join(failures))
        print("0 passed, %d failed" % len(failures))
        return 1
    print("1 passed, 0 failed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
