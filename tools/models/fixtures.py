"""The small model the tests read (tests/engine/fixtures/models/parts.glb): a two-level tree,
a textured paint, a steel with a normal image and a switched lamp."""
from glb import Image, Material, Model, box, cylinder

CHECKER = Image("checker", 4, 4, lambda x, y: (255, 255, 255, 255) if (x + y) % 2 else
                (128, 128, 128, 255))
BUMPS = Image("bumps", 2, 2, lambda x, y: (128 + 40 * (x - 0.5), 128, 240, 255))


def build():
    paint = Material("paint", (0.9, 0.7, 0.1), roughness=0.5, texture=CHECKER)
    steel = Material("steel", (0.6, 0.6, 0.65), metallic=0.8, roughness=0.3,
                     normal_texture=BUMPS)
    lamp = Material("lamp_head", (1, 1, 0.9), emissive=(1, 0.9, 0.6))
    m = Model("parts")
    base = m.node("Base", box(paint, (2, 1, 4)))
    m.node("Arm", cylinder(steel, 0.25, 2), translation=(1, 2, 3), parent=base)
    m.node("Lamp", box(lamp, (0.2, 0.2, 0.1)), translation=(0, 0.5, 2))
    return {"tests/engine/fixtures/models/parts.glb": m}
