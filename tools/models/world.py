"""The yard: its edge walls (a concrete barrier under a steel mesh fence, one model node per
length the levels use, named WallXxZ after the collider's footprint), plinths for delivery zones,
and props that make a level a place (containers, sheds, street lights, trees, cones, pallets)."""
import math

from glb import Image, Material, Mesh, Model, box, cylinder, extrude, lathe, tube
import parts as P

CONCRETE = Material("concrete", (0.66, 0.65, 0.62), roughness=0.9)
FENCE = Material("fence_steel", (0.45, 0.48, 0.5), metallic=0.7, roughness=0.45)
RIBS = P._normal_from_height("ribs", 32, 4, lambda x, y: 0.5 + 0.5 * math.cos(x / 32 * 2 * math.pi * 4))
CONTAINER_COLOURS = [("container_blue", (0.08, 0.25, 0.55)), ("container_red", (0.6, 0.1, 0.06)),
                     ("container_green", (0.1, 0.4, 0.2)), ("container_orange", (0.85, 0.4, 0.05))]
WOOD = Material("wood", (0.62, 0.45, 0.26), roughness=0.85)
LEAVES = Material("leaves", (0.16, 0.36, 0.12), roughness=0.9)
BARK = Material("bark", (0.3, 0.2, 0.12), roughness=0.95)
CONE = Material("cone_orange", (0.95, 0.35, 0.03), roughness=0.5)
REFLECTIVE = Material("cone_white", (0.95, 0.95, 0.95), roughness=0.3)
SHED_WALL = Material("shed_wall", (0.55, 0.58, 0.6), metallic=0.6, roughness=0.5, normal_texture=RIBS)
STREET_LAMP = Material("street_lamp", (1, 0.95, 0.8), emissive=(1.0, 0.85, 0.55))

WALLS = [(83, 1.5), (1.5, 80), (1.5, 74), (1.5, 84), (59, 1.5), (67, 1.5), (0.5, 20.5), (6, 0.5)]


def wall(sx, sz):
    """A yard edge of footprint sx by sz (2.5 m tall, centred): barrier and fence along the long
    side, posts every 3 m."""
    m = Mesh()
    along_x = sx >= sz
    length, thick = (sx, sz) if along_x else (sz, sx)
    base = min(thick, 0.9) / 2
    prof = [(-base, -1.25), (base, -1.25), (base * 0.45, -0.85), (base * 0.35, -0.4),
            (-base * 0.35, -0.4), (-base * 0.45, -0.85)]
    if along_x:
        extrude(CONCRETE, [(z, y) for z, y in prof], -length / 2, length / 2, m, axis="x")
    else:
        extrude(CONCRETE, prof, -length / 2, length / 2, m)
    n = max(1, int(length / 3))
    for k in range(n + 1):
        t = -length / 2 + length * k / n
        p = (t, 0.4, 0) if along_x else (0, 0.4, t)
        cylinder(FENCE, 0.04, 1.7, "y", p, 8, m)
    for y in (-0.35, 0.4, 1.2):
        if along_x:
            tube(FENCE, [(-length / 2, y, 0), (length / 2, y, 0)], 0.025, 6, m)
        else:
            tube(FENCE, [(0, y, -length / 2), (0, y, length / 2)], 0.025, 6, m)
    # The mesh between the rails: two thin diagonal braces a bay read as a fence from a
    # distance, at a fraction of the triangles of real wire.
    for k in range(n):
        a, b = -length / 2 + length * k / n, -length / 2 + length * (k + 1) / n
        pts = ([(a, -0.35, 0), (b, 1.2, 0)], [(b, -0.35, 0), (a, 1.2, 0)]) if along_x else \
            ([(0, -0.35, a), (0, 1.2, b)], [(0, -0.35, b), (0, 1.2, a)])
        for line in pts:
            tube(FENCE, line, 0.012, 4, m)
    return m


def container(mat):
    m = Mesh()
    box(mat, (2.44, 2.59, 6.06), (0, 1.295, 0), m)
    for z in (-3.0, 3.0):
        for x in (-1.17, 1.17):
            box(P.DARK, (0.12, 2.6, 0.12), (x, 1.3, z), m)
    for k in range(4):
        box(P.STEEL, (0.04, 2.3, 0.04), (-0.8 + k * 0.5, 1.3, -3.05), m)  # door bars
    return m


def street_light():
    m = Mesh()
    cylinder(P.DARK, 0.2, 0.3, "y", (0, 0.15, 0), 12, m)
    lathe(FENCE, [(0, 0), (0.1, 0), (0.06, 7.5), (0, 7.5)], 10, "y", m)
    tube(FENCE, [(0, 7.4, 0), (0, 7.8, 0.4), (0, 7.85, 1.2)], 0.05, 8, m)
    box(P.DARK, (0.35, 0.15, 0.7), (0, 7.85, 1.4), m)
    box(STREET_LAMP, (0.3, 0.02, 0.6), (0, 7.77, 1.4), m)
    return m


def tree(seed):
    m = Mesh()
    h = 5 + (seed % 3)
    lathe(BARK, [(0, 0), (0.22, 0), (0.15, h * 0.5), (0, h * 0.5)], 8, "y", m)
    for i, (r, y0, y1) in enumerate(((2.2, h * 0.3, h * 0.7), (1.7, h * 0.55, h * 0.9),
                                     (1.1, h * 0.8, h * 1.1))):
        lathe(LEAVES, [(0, y0), (r, y0 + 0.3), (0, y1)], 9, "y", m)
    return m


def shed():
    m = Mesh()
    extrude(SHED_WALL, [(-5, 0), (5, 0), (5, 4), (0, 5.2), (-5, 4)], -7, 7, m, axis="x")
    box(P.DARK, (0.05, 3.5, 4), (7.02, 1.75, 0), m)  # roller door
    return m


def cone():
    m = Mesh()
    box(P.DARK, (0.4, 0.04, 0.4), (0, 0.02, 0), m)
    lathe(CONE, [(0.16, 0.04), (0.12, 0.3), (0.1, 0.4)], 12, "y", m)
    lathe(REFLECTIVE, [(0.1, 0.4), (0.08, 0.5)], 12, "y", m)
    lathe(CONE, [(0.08, 0.5), (0.03, 0.72), (0, 0.72)], 12, "y", m)
    return m


def pallet(load=True):
    m = Mesh()
    for x in (-0.5, 0, 0.5):
        box(WOOD, (0.1, 0.1, 1.2), (x, 0.05, 0), m)
    for z in (-0.55, -0.2, 0.2, 0.55):
        box(WOOD, (1.1, 0.025, 0.14), (0, 0.11, z), m)
    if load:
        for k in range(2):
            box(P.paint("sacks", (0.8, 0.78, 0.7)), (1.0, 0.35, 1.1), (0, 0.3 + k * 0.36, 0), m)
    return m


def plinth(sx, sy, sz):
    """A concrete plinth for a delivery zone, its top edged with warning stripes."""
    m = Mesh()
    box(CONCRETE, (sx, sy - 0.1, sz), (0, (sy - 0.1) / 2, 0), m)
    box(P.WARNING, (sx, 0.1, sz), (0, sy - 0.05, 0), m)
    return m


def build():
    m = Model("yard")
    for sx, sz in WALLS:
        m.node("Wall%gx%g" % (sx, sz), wall(sx, sz))
    for name, colour in CONTAINER_COLOURS:
        m.node("Container" + name.split("_")[1].title(),
               container(P.Material(name, colour, metallic=0.5, roughness=0.5,
                                    normal_texture=RIBS)))
    m.node("StreetLight", street_light())
    for i in range(3):
        m.node("Tree%d" % (i + 1), tree(i))
    m.node("Shed", shed())
    m.node("Cone", cone())
    m.node("Pallet", pallet())
    for sx, sy, sz in ((3, 2.2, 3), (3, 2.2, 5.4), (3.4, 2.2, 3.4)):
        m.node("Plinth%gx%gx%g" % (sx, sy, sz), plinth(sx, sy, sz))
    return {"assets/models/yard.glb": m}
