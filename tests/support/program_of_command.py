#!/usr/bin/python3
# Reads a file as the program that uses it reads it and prints the program each of its commands
# would start, one per line: "desktop" (every Exec of a desktop entry, GLib's key-file reader,
# then the entry's field codes and quoting), "nemo" (the Exec of a Nemo action), "uca" (the
# command of each Quenderlock action in Thunar's uca.xml, through an XML parser). Exits 1 when
# the file does not parse.
import sys
import xml.etree.ElementTree as ElementTree

import gi
gi.require_version("GLib", "2.0")
from gi.repository import GLib


def without_field_codes(command):
    out, i = [], 0
    while i < len(command):
        if command[i] == "%" and i + 1 < len(command):
            if command[i + 1] == "%":
                out.append("%")
            i += 2
            continue
        out.append(command[i])
        i += 1
    return "".join(out)


def program(command):
    ok, argv = GLib.shell_parse_argv(command)
    return argv[0]


def main():
    kind, path = sys.argv[1], sys.argv[2]
    programs = []
    try:
        if kind in ("desktop", "nemo"):
            keys = GLib.KeyFile()
            keys.load_from_file(path, GLib.KeyFileFlags.NONE)
            for group in keys.get_groups()[0]:
                if "Exec" in keys.get_keys(group)[0]:
                    command = keys.get_string(group, "Exec")
                    programs.append(program(without_field_codes(command) if kind == "desktop" else command))
        else:
            for action in ElementTree.parse(path).getroot().findall("action"):
                if "Quenderlock shell extension" in (action.findtext("unique-id") or ""):
                    programs.append(program(action.findtext("command")))
    except (GLib.Error, ElementTree.ParseError) as error:
        print(error, file=sys.stderr)
        return 1
    for p in programs:
        sys.stdout.buffer.write(p.encode("utf-8", "surrogateescape") + b"\n")
    return 0


sys.exit(main())
