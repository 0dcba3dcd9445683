"""The vehicles of the yard: crane truck, tractor truck, semi-trailer with its covered body, and
the backhoe loader's body. Each model holds one node per scene part, named as the part's scene
node and built in that node's own frame, so a scene draws a part with
`{file: models/X.glb, node: NAME}` on the node that moves it. The nodes are placed in the file
as the vehicle stands, for viewing it whole."""
import math

from glb import Mesh, Model, box, cylinder, extrude, lathe, rot_z, rounded_rect, tube
import parts as P

YELLOW = P.paint("paint_yellow", (0.95, 0.68, 0.05))
CARRIER = P.paint("paint_carrier", (0.2, 0.21, 0.23))
HOOK_RED = P.paint("paint_red", (0.8, 0.1, 0.06))
TRACTOR_RED = P.paint("paint_tractor", (0.72, 0.08, 0.06))
TRAILER_GREY = P.paint("paint_trailer", (0.32, 0.34, 0.38))
WHITE = P.paint("paint_white", (0.86, 0.86, 0.84))
TARP = P.Material("tarp_blue", (0.1, 0.3, 0.62), roughness=0.8, normal_texture=P.FOLDS)


def indicator(facing=1):
    m = Mesh()
    P.lamp((0.12, 0.1, 0.05), (0, 0, 0), P.AMBER, P.DARK, m, facing=facing)
    return m


def fender(radius, width, z, x, y, mat, m):
    """A mudguard over a wheel: a thin half shell across the wheel's width."""
    r0, r1, h = radius + 0.04, radius + 0.08, width / 2 + 0.03
    lathe(mat, [(r0, -h), (r1, -h), (r1, h), (r0, h), (r0, -h)], 14, "x", m, (x, y, z),
          arc=180, start=-90)
    return m


# Crane truck ----------------------------------------------------------------------------------

def crane_truck():
    m = Model("crane_truck")
    root = m.node("CraneTruck")

    # Chassis: frame rails, under-deck boxes between the axles, deck of checker plate, bumper
    # with warning stripes, boom rest, mudguards, tanks and rear lights.
    ch = Mesh()
    for x in (-0.45, 0.45):
        box(P.DARK, (0.22, 0.5, 11), (x, 1.1, 0), ch)
    for z0, z1 in ((-1.9, 2.3), (-5.4, -4.6), (4.95, 5.4)):
        box(CARRIER, (2.5, 0.55, z1 - z0), (0, 1.52, (z0 + z1) / 2), ch)
    box(P.PLATE, (2.5, 0.12, 7.4), (0, 1.86, -1.6), ch)
    box(P.WARNING, (2.5, 0.35, 0.2), (0, 0.95, 5.5), ch)
    box(P.DARK, (2.5, 0.2, 0.2), (0, 0.95, -5.45), ch)
    for z in (4.4, 3.0, -2.6, -3.9):
        for x in (-1.05, 1.05):
            fender(0.55, 0.5, z, x, 0.55, CARRIER, ch)
    # A frame on the deck's front end the boom lies on when stowed.
    for x in (-0.38, 0.38):
        box(YELLOW, (0.12, 1.05, 0.3), (x, 2.4, 3.4), ch)
    box(P.RUBBER_PLAIN, (0.9, 0.08, 0.32), (0, 2.9, 3.4), ch)
    cylinder(P.STEEL, 0.28, 1.0, "z", (-1.0, 1.0, 0.6), 16, ch)
    box(P.DARK, (0.5, 0.45, 0.6), (1.0, 1.0, 0.6), ch)
    for x in (-0.95, 0.95):
        P.lamp((0.3, 0.12, 0.05), (x, 1.0, -5.57), P.TAIL, P.DARK, ch, facing=-1)
    # Steps up to the cab.
    for x in (-1.2, 1.2):
        box(P.PLATE, (0.3, 0.04, 0.5), (x, 0.75, 5.1), ch)

    # Cab: low shell with a sloped screen, glass, mirrors, grille and headlamps.
    cab = Mesh()
    P.cab_body(2.5, 1.8, 1.1, 0.3, YELLOW, cab)
    box(P.GRILLE_MAT, (1.2, 0.35, 0.02), (0, 0.3, 0.91), cab)
    sl = 0.3
    P.glass_quad((-1.15, 0.58, 0.91 - 0.02), (1.15, 0.58, 0.91 - 0.02),
                 (1.15, 1.0, 0.91 - sl * 0.85), (-1.15, 1.0, 0.91 - sl * 0.85),
                 (0, 0.5, 1), cab)
    for x, s in ((-1.26, -1), (1.26, 1)):
        P.glass_quad((x, 0.5, -0.55), (x, 0.5, 0.55), (x, 1.0, 0.4), (x, 1.0, -0.55),
                     (s, 0, 0), cab)
        P.mirror(x, 0.7, 0.75, s, cab)
    for x in (-0.85, 0.85):
        P.lamp((0.4, 0.18, 0.05), (x, 0.15, 0.92), P.HEADLAMP, P.DARK, cab)
    box(P.DARK, (2.52, 0.08, 1.82), (0, 1.12, 0), cab)  # roof gutter
    # Parts that never move against the chassis draw as one: fewer draw calls.
    ch.merge(cab, (0, 1.8, 4.6))
    m.node("Carrier", ch, parent=root)
    m.node("Indicator", indicator(), (-1.2, 1.0, 5.55), parent=root)
    m.node("IndicatorRear", indicator(-1), (-1.2, 1.0, -5.55), parent=root)

    # Wheels: 1.1 m across, 0.45 m wide; the rim faces out on each side.
    m.node("WheelL", P.wheel(0.55, 0.45, 1), (-1.05, 0.55, 4.4), parent=root)
    m.node("WheelR", P.wheel(0.55, 0.45, -1), (1.05, 0.55, 4.4), parent=root)

    # Outriggers: the beam slides out of the chassis, the jack's leg and its pad.
    beam = Mesh()
    extrude(CARRIER, rounded_rect(0.32, 0.32, 0.04, 1), -0.8, 0.8, beam, axis="x")
    box(P.WARNING, (0.04, 0.3, 0.3), (0, 0, 0), beam)
    m.node("Beam", beam, (-0.55, 1.2, 1.9), parent=root)
    leg = Mesh()
    cylinder(YELLOW, 0.13, 0.5, "y", (0, 0.55, 0), 16, leg)
    cylinder(P.CHROME, 0.08, 0.75, "y", (0, 0.12, 0), 14, leg)
    box(YELLOW, (0.34, 0.3, 0.34), (0, 0.75, 0), leg)
    m.node("JackLeg", leg, (-1.27, 1.2, 1.9), parent=root)
    pad = Mesh()
    lathe(P.DARK, [(0, -0.25), (0.28, -0.25), (0.28, -0.17), (0.18, -0.15), (0.07, -0.1),
                   (0.07, -0.06), (0, -0.06)], 20, "y", pad)
    m.node("Pad", pad, (-1.27, 1.2, 1.9), parent=root)

    # Superstructure.
    tt = Mesh()
    lathe(P.DARK, [(0, 0), (1.1, 0), (1.1, 0.12), (1.0, 0.14)], 32, "y", tt)
    lathe(YELLOW, [(1.0, 0.14), (1.05, 0.16), (1.05, 0.3), (0, 0.3)], 32, "y", tt)
    fr = Mesh()
    # Side plates carrying the boom's foot, and the deck between them.
    for x in (-0.55, 0.55):
        extrude(YELLOW, [(-1.9, 0.3), (1.5, 0.3), (1.5, 0.9), (-0.6, 1.95), (-1.9, 1.95)],
                x - 0.05, x + 0.05, fr, axis="x")
    box(YELLOW, (2.3, 0.5, 3.4), (0, 0.55, -0.2), fr)
    box(P.PLATE, (2.3, 0.04, 3.4), (0, 0.82, -0.2), fr)
    cylinder(P.CHROME, 0.12, 1.3, "x", (0, 1.6, -1.0), 14, fr)
    cw = Mesh()
    for i in range(3):
        extrude(CARRIER, rounded_rect(2.3, 0.28, 0.06, 2), -2.5 + i * 0.01, -1.7 - i * 0.01,
                cw)
    for i in range(3):
        box(CARRIER, (2.3 - i * 0.02, 0.28, 0.8), (0, 0.56 + i * 0.3, -2.1), cw)
    box(P.WARNING, (2.32, 0.12, 0.02), (0, 0.6, -2.51), cw)
    oc = Mesh()
    P.cab_body(0.8, 1.4, 1.2, 0.25, YELLOW, oc, z0=-0.7)
    P.glass_quad((-0.36, 0.35, 0.71), (0.36, 0.35, 0.71), (0.36, 1.12, 0.47), (-0.36, 1.12, 0.47),
                 (0, 0.3, 1), oc)
    for x, s in ((-0.41, -1), (0.41, 1)):
        P.glass_quad((x, 0.45, -0.5), (x, 0.45, 0.6), (x, 1.1, 0.4), (x, 1.1, -0.5), (s, 0, 0), oc)
    box(P.DARK, (0.85, 0.06, 1.45), (0, 1.21, 0), oc)
    wi = Mesh()
    cylinder(P.DARK, 0.28, 0.9, "x", (0, 0, 0), 20, wi)
    for x in (-0.48, 0.48):
        cylinder(YELLOW, 0.36, 0.06, "x", (x, 0, 0), 20, wi)
    cylinder(P.RUBBER_PLAIN, 0.3, 0.86, "x", (0, 0, 0), 20, wi)  # the rope wound on it
    tt.merge(fr).merge(cw).merge(oc, (0.8, 1.0, 0.4)).merge(wi, (0, 1.3, -1.3))
    # A drawn node draws what hangs under it too: the slewing parts hang under a bare node.
    turntable = m.node("Slewing", None, (0, 1.9, -2.0), parent=root)
    m.node("Superstructure", tt, parent=turntable)

    # Luffing cylinder: barrel (from the frame) and rod (from the boom), each along its own +y.
    barrel = Mesh()
    cylinder(YELLOW, 0.17, 2.6, "y", (0, 1.3, 0), 20, barrel)
    cylinder(P.DARK, 0.2, 0.2, "y", (0, 2.5, 0), 20, barrel)
    cylinder(P.STEEL, 0.12, 0.3, "x", (0, 0.05, 0), 14, barrel)
    tube(P.DARK, [(0.17, 0.4, 0), (0.22, 1.2, 0.02), (0.2, 2.3, 0)], 0.025, 6, barrel)
    m.node("Barrel", barrel, parent=turntable)
    rod = Mesh()
    cylinder(P.CHROME, 0.09, 3.4, "y", (0, 1.7, 0), 16, rod)
    cylinder(P.STEEL, 0.12, 0.28, "x", (0, 0.05, 0), 14, rod)
    m.node("Rod", rod, parent=turntable)

    # Boom: base section and four telescopic sections, each sliding out of the collar of the one
    # before it; the head with its sheaves.
    boom = m.node("Boom", None, (0, 1.6, -1.0), parent=turntable)
    bb = P.boom_section(0.9, 8.4, YELLOW)
    for x in (-0.3, 0.3):
        box(YELLOW, (0.08, 0.5, 0.7), (x, -0.55, 5.0), bb)  # lugs for the cylinder's rod
    cylinder(P.CHROME, 0.1, 1.0, "x", (0, 0, 0.1), 14, bb)  # the foot pin
    box(P.WARNING, (0.92, 0.2, 0.02), (0, 0.2, 8.4 - 0.36), bb)
    m.node("BoomBase", bb, parent=boom)
    z = 1.4
    for name, w in (("Arrow1", 0.76), ("Arrow2", 0.62), ("Arrow3", 0.5), ("Arrow4", 0.4)):
        m.node(name, P.boom_section(w, 7.2, YELLOW, collar=name != "Arrow4"), (0, 0, z),
               parent=boom)
        z += 0.5
    head = Mesh()
    for x in (-0.24, 0.24):
        extrude(YELLOW, [(-0.25, -0.5), (0.45, -0.5), (0.45, 0.1), (0.1, 0.3), (-0.25, 0.3)],
                x - 0.03, x + 0.03, head, axis="x")
    box(YELLOW, (0.42, 0.25, 0.5), (0, 0.15, 0), head)
    cylinder(P.CHROME, 0.05, 0.6, "x", (0, -0.45, 0.2), 10, head)
    sh = Mesh()
    for k in range(4):
        y = -0.18 + k * 0.12
        lathe(P.STEEL, [(0.05, y - 0.045), (0.24, y - 0.045), (0.2, y), (0.24, y + 0.045),
                        (0.05, y + 0.045)], 20, "y", sh)
    rope = Mesh()
    cylinder(P.RUBBER_PLAIN, 0.025, 0.9, "y", (0, 0, 0), 8, rope)
    # The sheaves' node is turned a quarter about z (their axle across the boom).
    head.merge(sh, (0, -0.45, 0.2), rot_z(90)).merge(rope, (0, -1.05, 0.2))
    m.node("Head", head, (0, 0, z + 7.2 - 0.5), parent=boom)

    # Hook block: red cheek plates round four sheaves, the swivel, the hook and its latch.
    hb = Mesh()
    for x in (-0.26, 0.26):
        extrude(HOOK_RED, [(-0.16, 0.0), (0.16, 0.0), (0.16, 0.45), (0.0, 0.62), (-0.16, 0.45)],
                x - 0.025, x + 0.025, hb, axis="x")
        box(P.WARNING, (0.01, 0.12, 0.3), (x + (0.03 if x > 0 else -0.03), 0.2, 0), hb)
    for k in range(4):
        x = -0.18 + k * 0.12
        lathe(P.STEEL, [(0.03, -0.04), (0.2, -0.04), (0.17, 0), (0.2, 0.04), (0.03, 0.04)], 16,
              "x", hb, (x, 0.38, 0))
    cylinder(P.CHROME, 0.04, 0.6, "x", (0, 0.38, 0), 10, hb)
    box(HOOK_RED, (0.5, 0.08, 0.3), (0, 0.02, 0), hb)
    cylinder(P.STEEL, 0.06, 0.3, "y", (0, -0.15, 0), 12, hb)
    cylinder(P.STEEL, 0.1, 0.06, "y", (0, -0.03, 0), 12, hb)
    # The hook: a bar bent round in a C, open to one side, ending in a point.
    pts = []
    for k in range(13):
        a = math.radians(90 + 300 * k / 12)
        pts.append((0.0, -0.42 + 0.13 * math.sin(a), 0.13 * math.cos(a)))
    tube(P.STEEL, [(0, -0.3, 0)] + pts, 0.035, 8, hb)
    tube(P.DARK, [pts[-1], (0, -0.3, 0.0)], 0.008, 4, hb)  # the safety latch
    m.node("HookBlock", hb, parent=boom)
    return {"assets/models/crane_truck.glb": m}


# Tractor truck --------------------------------------------------------------------------------

def tractor_truck():
    m = Model("tractor_truck")
    root = m.node("TractorTruck")
    ch = Mesh()
    for x in (-0.45, 0.45):
        box(P.DARK, (0.2, 0.35, 6.4), (x, 0.85, -0.3), ch)
    box(P.DARK, (1.2, 0.1, 0.2), (0, 0.85, -3.45), ch)
    box(P.GRILLE_MAT, (2.4, 0.4, 0.2), (0, 0.75, 3.25), ch)
    for x in (-1.0, 1.0):
        fender(0.5, 0.4, 2.3, x, 0.5, TRACTOR_RED, ch)
        for z in (-1.0, -2.3):
            fender(0.5, 0.55, z, x, 0.5, P.DARK, ch)
    cylinder(P.CHROME, 0.27, 1.0, "z", (-0.95, 0.9, 0.6), 20, ch)
    cylinder(P.CHROME, 0.27, 1.0, "z", (0.95, 0.9, 0.6), 20, ch)
    for x in (-0.9, 0.9):
        P.lamp((0.3, 0.12, 0.05), (x, 0.85, -3.5), P.TAIL, P.DARK, ch, facing=-1)
    # Exhaust stack behind the cab.
    cylinder(P.CHROME, 0.07, 1.8, "y", (1.05, 2.9, 1.2), 12, ch)
    fw = Mesh()
    lathe(P.DARK, [(0, -0.04), (0.55, -0.04), (0.55, 0.04), (0.12, 0.05), (0.1, 0.04), (0, 0.04)],
          24, "y", fw)
    box(P.DARK, (0.12, 0.06, 0.5), (0, 0.05, -0.35), fw)
    cab = Mesh()
    P.cab_body(2.4, 1.9, 1.9, 0.25, TRACTOR_RED, cab, z0=-0.95)
    box(P.GRILLE_MAT, (1.3, 0.7, 0.03), (0, 0.45, 0.96), cab)
    P.glass_quad((-1.08, 0.95, 0.955), (1.08, 0.95, 0.955), (1.08, 1.7, 0.76), (-1.08, 1.7, 0.76),
                 (0, 0.3, 1), cab)
    for x, s in ((-1.21, -1), (1.21, 1)):
        P.glass_quad((x, 0.95, 0.0), (x, 0.95, 0.8), (x, 1.65, 0.65), (x, 1.65, 0.0), (s, 0, 0), cab)
        P.mirror(x, 1.0, 0.85, s, cab)
        box(P.PLATE, (0.3, 0.04, 0.45), (x, -0.3, 0.55), cab)  # step
    box(TRACTOR_RED, (2.2, 0.12, 0.5), (0, 1.95, 0.7), cab)  # sun visor / roof fairing
    for x in (-0.8, 0.8):
        P.lamp((0.4, 0.2, 0.05), (x, -0.25, 1.0), P.HEADLAMP, P.DARK, cab)
    for x in (-0.6, -0.2, 0.2, 0.6):
        P.lamp((0.1, 0.06, 0.04), (x, 1.93, 0.97), P.AMBER, P.DARK, cab)  # roof marker lamps
    ch.merge(fw, (0, 1.2, -1.4)).merge(cab, (0, 1.15, 2.25))
    m.node("Carrier", ch, parent=root)
    m.node("Indicator", indicator(), (-1.15, 0.9, 3.3), parent=root)
    m.node("IndicatorRear", indicator(-1), (-1.15, 0.8, -3.2), parent=root)
    m.node("WheelFrontL", P.wheel(0.5, 0.35, 1), (-1.0, 0.5, 2.3), parent=root)
    m.node("WheelFrontR", P.wheel(0.5, 0.35, -1), (1.0, 0.5, 2.3), parent=root)
    m.node("WheelRearL", P.wheel(0.5, 0.5, 1, dual=True), (-1.0, 0.5, -1.0), parent=root)
    m.node("WheelRearR", P.wheel(0.5, 0.5, -1, dual=True), (1.0, 0.5, -1.0), parent=root)
    return {"assets/models/tractor_truck.glb": m}


# Semi-trailer and its covered body --------------------------------------------------------------

def semi_trailer():
    m = Model("semi_trailer")
    root = m.node("SemiTrailer")
    deck = Mesh()
    cylinder(P.STEEL, 0.06, 0.3, "y", (0, 1.4, 4.8), 12, deck)  # the kingpin
    box(P.PLATE, (2.5, 0.08, 12), (0, 1.91, 0), deck)
    for x in (-1.2, 1.2):
        box(TRAILER_GREY, (0.1, 0.35, 12), (x, 1.7, 0), deck)
        box(P.WARNING, (0.02, 0.12, 11.6), (x * 1.05, 1.7, 0), deck)
    for x in (-0.45, 0.45):
        extrude(P.DARK, [(-6, 1.45), (6, 1.45), (6, 1.85), (-6, 1.85)], x - 0.1, x + 0.1, deck,
                axis="x")
    for k in range(13):
        box(P.DARK, (2.3, 0.12, 0.08), (0, 1.8, -5.8 + k * 0.95), deck)
    for x in (-0.9, 0.9):
        P.lamp((0.3, 0.12, 0.05), (x, 1.55, -6.02), P.TAIL, P.DARK, deck, facing=-1)
    for z in (-3.6, -4.9):
        for x in (-1.0, 1.0):
            fender(0.5, 0.55, z, x, 0.5, P.DARK, deck)
    m.node("DeckMesh", deck, parent=root)
    d1 = Mesh()
    box(TRAILER_GREY, (2.5, 1.2, 0.1), (0, 2.55, 5.9), d1)
    for x in (-1.1, -0.55, 0, 0.55, 1.1):
        box(P.DARK, (0.08, 1.2, 0.14), (x, 2.55, 5.9), d1)
    m.node("Dop1", d1, parent=root)
    d2 = Mesh()
    box(P.WARNING, (2.5, 0.5, 0.1), (0, 2.2, -5.9), d2)
    m.node("Dop2", d2, parent=root)
    foot = Mesh()
    for x in (-0.9, 0.9):
        box(P.DARK, (0.16, 0.9, 0.16), (x, 1.05, 0), foot)
        box(P.STEEL, (0.11, 0.6, 0.11), (x, 0.45, 0), foot)
    box(P.DARK, (0.35, 0.08, 0.3), (-0.9, 0.16, 0), foot)
    box(P.DARK, (0.35, 0.08, 0.3), (0.9, 0.16, 0), foot)
    tube(P.STEEL, [(-0.9, 0.9, 0), (0.9, 0.9, 0)], 0.025, 6, foot)
    m.node("LandingGear", foot, (0, 0, 3.6), parent=root)
    m.node("TrailerWheelL", P.wheel(0.5, 0.5, 1, dual=True), (-1.0, 0.5, -3.6), parent=root)
    m.node("TrailerWheelR", P.wheel(0.5, 0.5, -1, dual=True), (1.0, 0.5, -3.6), parent=root)

    body = m.node("CoveredBody", None, (0, 1.95, -0.3), parent=root)
    fl = Mesh()
    box(WHITE, (2.5, 0.1, 11), (0, 0.05, 0), fl)
    fw = Mesh()
    box(WHITE, (2.5, 2.4, 0.1), (0, 1.2, 5.45), fw)
    for x in (-1.2, 1.2):
        box(P.STEEL, (0.08, 2.4, 0.14), (x, 1.2, 5.45), fw)
    rf = Mesh()
    box(WHITE, (2.5, 0.1, 11), (0, 2.45, 0), rf)
    for k in range(12):
        box(P.STEEL, (2.52, 0.04, 0.06), (0, 2.5, -5.2 + k * 0.95), rf)
    m.node("BodyShell", fl.merge(fw).merge(rf), parent=body)
    side = Mesh()
    box(TARP, (0.05, 2.3, 10.8), (0, -1.15, 0), side)
    for k in range(8):
        box(P.DARK, (0.07, 0.05, 0.05), (0, -2.2, -5 + k * 1.4), side)  # straps
        box(P.DARK, (0.06, 2.3, 0.04), (0, -1.15, -5 + k * 1.4), side)
    m.node("CoverSide", side, (-1.25, 2.4, 0), parent=body)
    back = Mesh()
    box(TARP, (2.5, 2.3, 0.05), (0, -1.15, 0), back)
    box(P.WARNING, (2.5, 0.15, 0.06), (0, -2.2, 0), back)
    m.node("CoverBack", back, (0, 2.4, -5.5), parent=body)
    return {"assets/models/semi_trailer.glb": m}


# Backhoe loader body --------------------------------------------------------------------------

def backhoe_loader():
    m = Model("backhoe_loader")
    root = m.node("BackhoeLoader")
    body = Mesh()
    BHY = YELLOW
    extrude(BHY, rounded_rect(2.2, 0.9, 0.12, 2), -2.3, 2.3, body)
    # Centre the profile on the body's height: rounded_rect is about 0, move by merging.
    body = Mesh().merge(body, (0, 1.1, 0))
    bonnet = Mesh()
    extrude(BHY, [(-0.7, 0), (0.7, 0), (0.7, 0.45), (0.55, 0.6), (-0.55, 0.6), (-0.7, 0.45)],
            0.5, 2.1, bonnet)
    body.merge(bonnet, (0, 1.55, 0))
    box(P.GRILLE_MAT, (1.1, 0.45, 0.02), (0, 1.85, 2.11), body)
    box(P.DARK, (2.0, 0.4, 0.6), (0, 1.0, -2.5), body)
    for x in (-0.95, 0.95):
        fender(0.5, 0.42, 1.4, x, 0.5, BHY, body)
        fender(0.75, 0.56, -1.1, x, 0.75, P.DARK, body)
    cylinder(P.DARK, 0.06, 0.9, "y", (0.45, 2.4, 1.6), 10, body)  # exhaust
    for x in (-0.55, 0.55):
        P.lamp((0.22, 0.14, 0.05), (x, 2.0, 2.1), P.HEADLAMP, P.DARK, body)
    m.node("Body", body, parent=root)
    cab = Mesh()
    # Four corner posts, glass all round, a roof with a beacon.
    for x in (-0.88, 0.88):
        for z in (-0.88, 0.88):
            box(P.DARK, (0.08, 1.6, 0.08), (x, 0.8, z), cab)
    for n, a, b, c, d in (((0, 0, 1), (-0.86, 0.1, 0.9), (0.86, 0.1, 0.9), (0.86, 1.55, 0.9),
                           (-0.86, 1.55, 0.9)),
                          ((0, 0, -1), (-0.86, 0.1, -0.9), (0.86, 0.1, -0.9), (0.86, 1.55, -0.9),
                           (-0.86, 1.55, -0.9)),
                          ((1, 0, 0), (0.9, 0.1, -0.86), (0.9, 0.1, 0.86), (0.9, 1.55, 0.86),
                           (0.9, 1.55, -0.86)),
                          ((-1, 0, 0), (-0.9, 0.1, -0.86), (-0.9, 0.1, 0.86), (-0.9, 1.55, 0.86),
                           (-0.9, 1.55, -0.86))):
        P.glass_quad(a, b, c, d, n, cab)
    box(P.DARK, (1.8, 0.12, 1.8), (0, 0.06, 0), cab)
    box(BHY, (1.9, 0.1, 1.9), (0, 1.65, 0), cab)
    P.lamp((0.12, 0.1, 0.12), (0.6, 1.76, -0.6), P.AMBER, P.DARK, cab)
    box(P.DARK, (0.5, 0.5, 0.5), (0, 0.35, -0.3), cab)  # the seat
    m.node("Cab", cab, (0, 1.55, -0.6), parent=root)
    m.node("WheelFrontL", P.wheel(0.5, 0.4, 1), (-0.95, 0.5, 1.4), parent=root)
    m.node("WheelFrontR", P.wheel(0.5, 0.4, -1), (0.95, 0.5, 1.4), parent=root)
    m.node("WheelRearL", P.wheel(0.75, 0.55, 1), (-1.0, 0.75, -1.1), parent=root)
    m.node("WheelRearR", P.wheel(0.75, 0.55, -1), (1.0, 0.75, -1.1), parent=root)
    return {"assets/models/backhoe_loader.glb": m}


def build():
    out = {}
    for make in (crane_truck, tractor_truck, semi_trailer, backhoe_loader):
        out.update(make())
    return out
