"""Materials, images and parts shared by the vehicle and machine models."""
import math

from glb import (Image, Material, Mesh, box, cylinder, extrude, lathe, rounded_rect, tube)


# Images ---------------------------------------------------------------------------------------

def _normal_from_height(name, w, h, height):
    """A tangent-space normal image from a height function (x, y) -> 0..1, wrapping."""
    def px(x, y):
        dx = height((x + 1) % w, y) - height((x - 1) % w, y)
        dy = height(x, (y + 1) % h) - height(x, (y - 1) % h)
        nx, ny, nz = -dx * 2.0, -dy * 2.0, 1.0
        l = math.sqrt(nx * nx + ny * ny + nz * nz)
        return (128 + 127 * nx / l, 128 + 127 * ny / l, 128 + 127 * nz / l, 255)
    return Image(name, w, h, px)


# Tread blocks across the tyre: u runs round it, v across.
TREAD = _normal_from_height(
    "tread", 64, 16,
    lambda x, y: 0.0 if (x % 8 < 2) or (abs(y - 8) < 1 and x % 16 < 8) else 1.0)
# Raised diamonds of a checker plate.
CHECKER_PLATE = _normal_from_height(
    "checker_plate", 32, 32,
    lambda x, y: 1.0 if abs((x % 16) - 8) + abs((y % 16) - 8) * 3 < 8 and
    ((x // 16 + y // 16) % 2 == 0) else
    (1.0 if abs((x % 16) - 8) * 3 + abs((y % 16) - 8) < 8 and ((x // 16 + y // 16) % 2) else 0.0))
# Vertical folds of a tarpaulin.
FOLDS = _normal_from_height("folds", 64, 8,
                            lambda x, y: 0.5 + 0.5 * math.sin(x / 64 * 2 * math.pi * 6))
# Black and yellow warning stripes.
STRIPES = Image("stripes", 32, 32,
                lambda x, y: (240, 190, 20, 255) if ((x + y) // 8) % 2 else (25, 25, 25, 255))
# A radiator grille: dark slots in a frame.
GRILLE = Image("grille", 32, 32,
               lambda x, y: (30, 30, 32, 255) if (y % 4 < 2 and 2 < x < 30) else
               (120, 122, 128, 255))


# Materials ------------------------------------------------------------------------------------

def paint(name, color):
    return Material(name, color, metallic=0.0, roughness=0.38)


STEEL = Material("steel", (0.62, 0.63, 0.66), metallic=0.85, roughness=0.35)
CHROME = Material("chrome", (0.85, 0.86, 0.88), metallic=1.0, roughness=0.12)
DARK = Material("dark_steel", (0.16, 0.16, 0.18), metallic=0.3, roughness=0.55)
RUBBER = Material("rubber", (0.05, 0.05, 0.05), roughness=0.85, normal_texture=TREAD)
RUBBER_PLAIN = Material("rubber_plain", (0.06, 0.06, 0.06), roughness=0.8)
GLASS = Material("glass", (0.18, 0.24, 0.28), metallic=0.0, roughness=0.05, alpha=0.45)
MIRROR = Material("mirror", (0.8, 0.85, 0.9), metallic=1.0, roughness=0.05)
RIM = Material("rim", (0.75, 0.75, 0.72), metallic=0.7, roughness=0.35)
PLATE = Material("checker_plate", (0.55, 0.56, 0.58), metallic=0.8, roughness=0.45,
                 normal_texture=CHECKER_PLATE)
WARNING = Material("warning_stripes", (1, 1, 1), roughness=0.5, texture=STRIPES)
GRILLE_MAT = Material("grille", (1, 1, 1), metallic=0.5, roughness=0.5, texture=GRILLE)
# Glow switched by the scene's lamp material (the name starts with "lamp").
HEADLAMP = Material("lamp_head", (0.95, 0.95, 0.9), roughness=0.1, emissive=(1, 0.95, 0.8))
AMBER = Material("amber", (1, 0.55, 0.05), roughness=0.2, emissive=(1, 0.45, 0))
TAIL = Material("tail_red", (0.7, 0.05, 0.03), roughness=0.2, emissive=(0.35, 0.02, 0.0))


# Parts ----------------------------------------------------------------------------------------

def wheel(radius, width, outer, rim_mat=RIM, dual=False, mesh=None):
    """A wheel turning about local y (the scene turns the node so y is the axle): tyre with
    rounded shoulders and tread, a dished rim with hub and nuts on the `outer` side (+1: +y)."""
    m = mesh or Mesh()
    h = width / 2
    side = radius * 0.72  # rim radius
    shoulder = min(0.08, h * 0.4)
    prof = [(side, -h), (radius - shoulder, -h), (radius - shoulder * 0.3, -h + shoulder * 0.3),
            (radius, -h + shoulder), (radius, h - shoulder),
            (radius - shoulder * 0.3, h - shoulder * 0.3), (radius - shoulder, h), (side, h)]
    lathe(RUBBER, prof[2:6], 32, "y", m)
    lathe(RUBBER_PLAIN, prof[:3], 32, "y", m)
    lathe(RUBBER_PLAIN, prof[5:], 32, "y", m)
    if dual:
        # A groove between twin tyres.
        lathe(RUBBER_PLAIN, [(radius * 0.99, -0.01), (radius * 0.9, 0), (radius * 0.99, 0.01)],
              32, "y", m)
    # The rim: its face sunk a little into the tyre on the outer side, a plain disc inside.
    o = outer
    rim = [(side, h * o), (side * 0.95, (h - 0.02) * o), (side * 0.8, (h - 0.06) * o),
           (side * 0.42, (h - 0.05) * o), (side * 0.35, (h + 0.01) * o), (0, (h + 0.01) * o)]
    if o < 0:
        rim = [(r, y) for r, y in reversed(rim)]
    lathe(rim_mat, rim, 24, "y", m)
    inner = [(0, -h * o * 0.9), (side, -h * o * 0.9)]
    if o < 0:
        inner.reverse()
    lathe(DARK, inner, 24, "y", m)
    # Wheel nuts round the hub.
    for k in range(8):
        a = 2 * math.pi * k / 8
        cylinder(CHROME, 0.025, 0.05, "y",
                 (math.cos(a) * side * 0.27, (h + 0.03) * o, math.sin(a) * side * 0.27), 6, m)
    cylinder(CHROME, side * 0.15, 0.08, "y", (0, (h + 0.03) * o, 0), 12, m)
    return m


def lamp(size, center, mat=HEADLAMP, housing=DARK, mesh=None, facing=1):
    """A lamp: a housing box and its lens a little proud of it, facing +z (facing -1: -z)."""
    m = mesh or Mesh()
    w, h, d = size
    box(housing, (w + 0.04, h + 0.04, d), center, m)
    box(mat, (w, h, 0.02), (center[0], center[1], center[2] + facing * (d / 2 + 0.01)), m)
    return m


def mirror(x, y, z, side, mesh):
    """A truck mirror on an arm out of the cab's side (side -1 left, +1 right)."""
    tube(DARK, [(x, y, z), (x + side * 0.25, y + 0.05, z + 0.05), (x + side * 0.3, y + 0.35, z + 0.05)],
         0.015, 6, mesh)
    box(DARK, (0.06, 0.42, 0.22), (x + side * 0.33, y + 0.4, z + 0.05), mesh)
    box(MIRROR, (0.01, 0.38, 0.18), (x + side * 0.33 - side * 0.03, y + 0.4, z + 0.05), mesh)
    return mesh


def boom_section(width, length, mat, collar=True, mesh=None):
    """A boxed telescopic section along +z from 0: an eight-sided tube (chamfered corners),
    a deeper collar at its head that the next section slides out of, and wear pads."""
    m = mesh or Mesh()
    c = width * 0.18
    hw = width / 2
    prof = [(hw, -hw + c), (hw, hw - c), (hw - c, hw), (-hw + c, hw), (-hw, hw - c),
            (-hw, -hw + c), (-hw + c, -hw), (hw - c, -hw)]
    extrude(mat, prof, 0, length, m)
    if collar:
        k = 1.08
        big = [(x * k, y * k) for x, y in prof]
        extrude(mat, big, length - 0.35, length, m)
        # Wear pads the next section rides on, inside the collar's mouth.
        for sx, sy in ((0, 1), (0, -1), (1, 0), (-1, 0)):
            box(DARK, (0.12 if sy else 0.02, 0.02 if sy else 0.12, 0.12),
                (sx * (hw - 0.01), sy * (hw - 0.01), length + 0.06), m)
    return m


def cab_body(width, depth, height, slope, mat, mesh=None, z0=None):
    """A cab shell: its side outline (front sloping by `slope`) swept across the width."""
    m = mesh or Mesh()
    z0 = -depth / 2 if z0 is None else z0
    z1 = z0 + depth
    r = 0.06
    # (z, y), counter-clockwise seen from +x.
    prof = [(z0, 0), (z1, 0), (z1, height * 0.45), (z1 - slope, height - r), (z1 - slope - r, height),
            (z0 + r, height), (z0, height - r)]
    extrude(mat, [(a, b) for a, b in prof], -width / 2, width / 2, m, axis="x")
    return m


def glass_quad(a, b, c, d, normal, mesh):
    mesh.quad(GLASS, a, b, c, d, normal=normal)
    return mesh
