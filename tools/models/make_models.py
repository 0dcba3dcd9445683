"""Writes every committed model: python3 tools/models/make_models.py [REPO_ROOT]."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import fixtures  # noqa: E402
import vehicles  # noqa: E402
import world  # noqa: E402

MODULES = [fixtures, vehicles, world]


def check(rel, model):
    """A scene draws a node with everything under it: a part under another part would draw
    twice, once in the wrong place."""
    for i, (name, mesh, _, parent) in enumerate(model.nodes):
        p = parent
        while p is not None:
            if model.nodes[p][1] is not None and mesh is not None:
                sys.exit("%s: part '%s' hangs under part '%s'" % (rel, name, model.nodes[p][0]))
            p = model.nodes[p][3]


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.getcwd()
    for module in MODULES:
        for rel, model in module.build().items():
            if rel.startswith("assets/"):  # the test fixture nests parts on purpose
                check(rel, model)
            path = os.path.join(root, rel)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            model.write(path)
            print("wrote", rel, os.path.getsize(path), "bytes")


if __name__ == "__main__":
    main()
