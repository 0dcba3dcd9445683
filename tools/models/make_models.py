"""Writes every committed model: python3 tools/models/make_models.py [REPO_ROOT]."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import fixtures  # noqa: E402
import vehicles  # noqa: E402
import world  # noqa: E402

MODULES = [fixtures, vehicles, world]


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.getcwd()
    for module in MODULES:
        for rel, model in module.build().items():
            path = os.path.join(root, rel)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            model.write(path)
            print("wrote", rel, os.path.getsize(path), "bytes")


if __name__ == "__main__":
    main()
