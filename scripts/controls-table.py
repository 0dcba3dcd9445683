#!/usr/bin/env python3
"""Prints the controls table of the README from assets/bindings/default.yaml and labels.yaml.

  scripts/controls-table.py                  print the table
  scripts/controls-table.py --check README.md  exit 1 when the README's table differs
  scripts/controls-table.py --write README.md  put the table between the README's markers

The "what it does" column and the keys' names come from labels.yaml, as the game's F1 help and
button badges take them. Standard library only: both files keep to a small part of YAML
(sections, `name: value`, one-line `{...}` maps and `[...]` lists), and anything else is refused
with its line.
"""
import argparse
import difflib
import os
import re
import sys

BEGIN = "<!-- controls:begin -->"
END = "<!-- controls:end -->"
ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DEFAULT_BINDINGS = os.path.join(ROOT, "assets", "bindings", "default.yaml")
DEFAULT_LABELS = os.path.join(ROOT, "assets", "bindings", "labels.yaml")


class BindingsError(Exception):
    pass


def split_comment(line):
    """The line without its comment, and the comment's text ('' when none)."""
    quote = None
    for i, c in enumerate(line):
        if quote:
            if c == quote:
                quote = None
        elif c in "'\"":
            quote = c
        elif c == "#" and (i == 0 or line[i - 1] in " \t"):
            return line[:i].rstrip(), line[i + 1:].strip()
    return line.rstrip(), ""


def scalar(text):
    text = text.strip()
    if len(text) >= 2 and text[0] == text[-1] and text[0] in "'\"":
        return text[1:-1]
    return text


def value(text, where):
    text = text.strip()
    if text.startswith("{") or text.startswith("["):
        close = "}" if text[0] == "{" else "]"
        if not text.endswith(close) or any(c in text[1:-1] for c in "{}[]"):
            raise BindingsError(f"{where}: only one-line, unnested maps and lists are read")
        items = [s.strip() for s in text[1:-1].split(",") if s.strip()]
        if close == "]":
            return [scalar(s) for s in items]
        out = {}
        for item in items:
            k, sep, v = item.partition(":")
            if not sep:
                raise BindingsError(f"{where}: expected 'name: value' in {text}")
            out[scalar(k)] = scalar(v)
        return out
    return scalar(text)


def read_bindings(path):
    """{section: [(name, value, comment)]}; a nested section's value is its own list."""
    sections = {}
    stack = []  # (indent, entries) of the open sections
    with open(path, encoding="utf-8") as f:
        for number, raw in enumerate(f, 1):
            where = f"{path}:{number}"
            body, comment = split_comment(raw.rstrip("\n"))
            if not body.strip():
                continue
            indent = len(body) - len(body.lstrip(" "))
            m = re.fullmatch(r"([A-Za-z0-9_./-]+|\"[^\"]*\")\s*:(?:\s+(.*))?", body.strip())
            if not m:
                raise BindingsError(f"{where}: expected 'name: value'")
            name, rest = scalar(m.group(1)), m.group(2)
            while stack and stack[-1][0] >= indent:
                stack.pop()
            if not stack and indent != 0:
                raise BindingsError(f"{where}: indented line outside a section")
            if rest is None:
                entries = []
                if stack:
                    stack[-1][1].append((name, entries, comment))
                else:
                    sections[name] = entries
                stack.append((indent, entries))
            elif not stack:
                raise BindingsError(f"{where}: a top-level entry must be a section")
            else:
                stack[-1][1].append((name, value(rest, where), comment))
    return sections


def words(name):
    """'rightStickLeft' -> 'right stick left', 'uPTruckLift' -> 'u p truck lift'."""
    out = re.sub(r"(?<=[a-z0-9])(?=[A-Z])|(?<=[A-Z])(?=[A-Z][a-z])", " ", name)
    return re.sub(r"[_ ]+", " ", out).strip().lower()


def pad_button(name):
    return name.upper() if len(name) == 1 else words(name)


def pad_axis(source):
    """A stick axis as 'which way is + / which way is -', matching the keys' order."""
    inverted = source.startswith("-")
    m = re.fullmatch(r"(left|right)([XY])", source.lstrip("-"))
    if not m:
        return words(source)
    # X grows to the right, Y downward.
    plus, minus = ("right", "left") if m.group(2) == "X" else ("down", "up")
    if inverted:
        plus, minus = minus, plus
    return f"{m.group(1)} stick {plus} / {minus}"


def cell(text):
    return text.replace("|", "\\|")


def chord_heads(names):
    """{member: head} for every `X..._A` / `X..._B` under a head `X_AB` (longest head wins)."""
    heads = [n for n in names if n.endswith("_AB")]
    out = {}
    for n in names:
        if n in heads or not (n.endswith("_A") or n.endswith("_B")):
            continue
        under = [h for h in heads if n.startswith(h[:-3])]
        if under:
            out[n] = max(under, key=len)
    return out


def read_labels(path):
    """({action: words}, {key: shown name}) of a labels file."""
    sections = read_bindings(path)
    return ({n: v for n, v, _ in sections.get("actions", [])},
            {n: v for n, v, _ in sections.get("keys", [])})


def table(sections, labels):
    actions, names = labels

    def said(name):
        if not actions.get(name):
            raise BindingsError(f"'{name}' has no action in the labels file")
        return actions[name]

    def code(key):
        return f"`{names.get(key, key)}`"

    entries = {name: (v, c) for name, v, c in sections.get("keys", [])}
    keys = {name: v for name, (v, _) in entries.items()}
    heads = chord_heads(list(entries))

    pad_of, pad_keys = {}, []
    gamepad = {name: v for name, v, _ in sections.get("gamepad", [])}
    buttons = gamepad.get("buttons", [])
    for button, held, comment in buttons if isinstance(buttons, list) else []:
        held = held if isinstance(held, list) else [held]
        # A chord on a pad button belongs to the binding it ends with.
        target = held[-1]
        if target in keys:
            pad_of.setdefault(target, []).append(pad_button(button))
        else:
            pad_keys.append((button, target, comment))
    pad_axes = gamepad.get("axes", {})
    pad_axes = pad_axes if isinstance(pad_axes, dict) else {}

    rows = []
    for name, spec, comment in sections.get("axes", []):
        if not isinstance(spec, dict):
            continue
        keys_text = f"{code(spec.get('positive', ''))} / {code(spec.get('negative', ''))}"
        if "altPositive" in spec or "altNegative" in spec:
            alt = f"{code(spec.get('altPositive', ''))} / {code(spec.get('altNegative', ''))}"
            keys_text += f", {alt}"
        pad = pad_axis(pad_axes[name]) if name in pad_axes else ""
        rows.append((f"`{name}` axis", keys_text, pad, said(name)))
    for name, (key, comment) in entries.items():
        if name in heads:
            keys_text = f"`{names.get(keys[heads[name]], keys[heads[name]])}+{names.get(key, key)}`"
        else:
            keys_text = code(key)
        rows.append((f"`{name}`", keys_text, ", ".join(pad_of.get(name, [])), said(name)))
    for button, key, comment in pad_keys:
        rows.append((code(key), code(key), pad_button(button), actions.get(key) or words(key)))
    for element, key, comment in sections.get("hotkeys", []):
        rows.append((f"`{element}` button", code(key), "", said(element)))

    lines = ["| action | key(s) | gamepad | what it does |", "|---|---|---|---|"]
    lines += ["| " + " | ".join(cell(c) for c in row) + " |" for row in rows]
    return lines


def find_block(lines, path):
    """The indices of the begin and end marker lines."""
    begins = [i for i, l in enumerate(lines) if l.strip() == BEGIN]
    ends = [i for i, l in enumerate(lines) if l.strip() == END]
    if len(begins) != 1 or len(ends) != 1 or begins[0] > ends[0]:
        raise BindingsError(f"{path}: needs one '{BEGIN}' line and, after it, one '{END}' line")
    return begins[0], ends[0]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    mode = parser.add_mutually_exclusive_group()
    mode.add_argument("--check", metavar="README", help="exit 1 when README's table differs")
    mode.add_argument("--write", metavar="README", help="replace README's table")
    parser.add_argument("--bindings", default=DEFAULT_BINDINGS, help="the bindings file")
    parser.add_argument("--labels", default=DEFAULT_LABELS, help="the labels file")
    args = parser.parse_args()

    try:
        generated = table(read_bindings(args.bindings), read_labels(args.labels))
        readme = args.check or args.write
        if not readme:
            print("\n".join(generated))
            return 0
        with open(readme, encoding="utf-8") as f:
            lines = f.read().split("\n")
        begin, end = find_block(lines, readme)
        if args.write:
            lines[begin + 1:end] = generated
            with open(readme, "w", encoding="utf-8") as f:
                f.write("\n".join(lines))
            return 0
        current = lines[begin + 1:end]
        while current and not current[0].strip():
            current.pop(0)
        while current and not current[-1].strip():
            current.pop()
        if current == generated:
            return 0
        script = os.path.relpath(os.path.abspath(__file__))
        print(f"{readme}: the controls table is out of date with {os.path.relpath(args.bindings)}"
              f" and {os.path.relpath(args.labels)}.\n"
              f"Regenerate it with: {script} --write {readme}\n", file=sys.stderr)
        sys.stderr.writelines(difflib.unified_diff(
            [l + "\n" for l in current], [l + "\n" for l in generated],
            f"{readme} (now)", "generated from the bindings"))
        return 1
    except (OSError, BindingsError) as e:
        print(f"controls-table: {e}", file=sys.stderr)
        return 1


if __name__ == "__main__":
    sys.exit(main())
