"""A small writer of glTF 2.0 binary files (.glb) and the shapes our models are built from.

Shapes are written in the game's own axes (x right, y up, z forward, left-handed); the writer
mirrors x on the way out, so the file is ordinary right-handed glTF that any viewer shows the
right way round, and the game's loader mirrors it back. Python 3 standard library only.
"""
import json
import math
import struct
import zlib

LICENCE = "cranesim models, made by tools/models; licensed as the cranesim game itself"


class Material:
    def __init__(self, name, color, metallic=0.0, roughness=0.6, emissive=(0, 0, 0), alpha=1.0,
                 texture=None, normal_texture=None):
        self.name = name
        self.color = color
        self.metallic = metallic
        self.roughness = roughness
        self.emissive = emissive
        self.alpha = alpha
        self.texture = texture
        self.normal_texture = normal_texture


class Image:
    """An RGBA image, `pixels` a function (x, y) -> (r, g, b, a) in 0..255."""

    def __init__(self, name, width, height, pixels):
        self.name = name
        self.width = width
        self.height = height
        self.pixels = pixels

    def png(self):
        rows = bytearray()
        for y in range(self.height):
            rows.append(0)
            for x in range(self.width):
                rows.extend(bytes(max(0, min(255, int(c))) for c in self.pixels(x, y)))

        def chunk(kind, data):
            c = struct.pack(">I", len(data)) + kind + data
            return c + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

        head = struct.pack(">IIBBBBB", self.width, self.height, 8, 6, 0, 0, 0)
        return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", head) +
                chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b""))


class Mesh:
    """Triangles by material: positions, normals, uvs; faces are counter-clockwise seen from
    outside in the game's axes."""

    def __init__(self):
        self.parts = {}  # material -> [positions, normals, uvs, indices]

    def _part(self, mat):
        return self.parts.setdefault(mat, [[], [], [], []])

    def add_triangles(self, mat, pos, nrm, uv, idx):
        """Triangles in any order of corners: each is turned so that it faces the way its
        normals point (counter-clockwise seen from there in the left-handed frame, where the
        plain cross product of two edges then points to the back)."""
        p = self._part(mat)
        base = len(p[0])
        p[0].extend(pos)
        p[1].extend(nrm)
        p[2].extend(uv)
        for k in range(0, len(idx) - 2, 3):
            a, b, c = idx[k], idx[k + 1], idx[k + 2]
            n = _cross(_sub(pos[b], pos[a]), _sub(pos[c], pos[a]))
            want = _add(_add(nrm[a], nrm[b]), nrm[c])
            if n[0] * want[0] + n[1] * want[1] + n[2] * want[2] > 0:
                b, c = c, b
            p[3].extend((a + base, b + base, c + base))

    def quad(self, mat, a, b, c, d, uv=((0, 0), (1, 0), (1, 1), (0, 1)), normal=None):
        """A flat quad a-b-c-d (around its edge in either direction) facing `normal`."""
        n = _normalize(normal) if normal else _normalize(_cross(_sub(d, a), _sub(b, a)))
        self.add_triangles(mat, [a, b, c, d], [n] * 4, list(uv), [0, 1, 2, 0, 2, 3])

    def merge(self, other, offset=(0, 0, 0), rotate=None):
        for mat, (pos, nrm, uv, idx) in other.parts.items():
            tp = [_add(_rot(rotate, p), offset) for p in pos]
            tn = [_rot(rotate, n) for n in nrm]
            self.add_triangles(mat, tp, tn, uv, idx)
        return self


def _sub(a, b):
    return (a[0] - b[0], a[1] - b[1], a[2] - b[2])


def _add(a, b):
    return (a[0] + b[0], a[1] + b[1], a[2] + b[2])


def _cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def _normalize(v):
    l = math.sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]) or 1.0
    return (v[0] / l, v[1] / l, v[2] / l)


def _rot(m, v):
    if m is None:
        return tuple(v)
    return tuple(m[r][0] * v[0] + m[r][1] * v[1] + m[r][2] * v[2] for r in range(3))


def rot_x(deg):
    c, s = math.cos(math.radians(deg)), math.sin(math.radians(deg))
    # Left-handed: a positive turn about +x takes +y toward +z (about +y: +z toward +x).
    return ((1, 0, 0), (0, c, -s), (0, s, c))


def rot_y(deg):
    c, s = math.cos(math.radians(deg)), math.sin(math.radians(deg))
    return ((c, 0, s), (0, 1, 0), (-s, 0, c))


def rot_z(deg):
    c, s = math.cos(math.radians(deg)), math.sin(math.radians(deg))
    return ((c, -s, 0), (s, c, 0), (0, 0, 1))


# Shapes ---------------------------------------------------------------------------------------

def box(mat, size, center=(0, 0, 0), mesh=None):
    m = mesh or Mesh()
    hx, hy, hz = size[0] / 2, size[1] / 2, size[2] / 2
    cx, cy, cz = center

    def p(x, y, z):
        return (cx + x * hx, cy + y * hy, cz + z * hz)

    faces = [
        ((1, -1, -1), (1, 1, -1), (1, 1, 1), (1, -1, 1), (size[2], size[1]), (1, 0, 0)),
        ((-1, -1, 1), (-1, 1, 1), (-1, 1, -1), (-1, -1, -1), (size[2], size[1]), (-1, 0, 0)),
        ((-1, 1, -1), (-1, 1, 1), (1, 1, 1), (1, 1, -1), (size[0], size[2]), (0, 1, 0)),
        ((-1, -1, 1), (-1, -1, -1), (1, -1, -1), (1, -1, 1), (size[0], size[2]), (0, -1, 0)),
        ((1, -1, 1), (1, 1, 1), (-1, 1, 1), (-1, -1, 1), (size[0], size[1]), (0, 0, 1)),
        ((-1, -1, -1), (-1, 1, -1), (1, 1, -1), (1, -1, -1), (size[0], size[1]), (0, 0, -1)),
    ]
    for a, b, c, d, (u, v), n in faces:
        m.quad(mat, p(*a), p(*b), p(*c), p(*d), uv=((0, 0), (0, v), (u, v), (u, 0)), normal=n)
    return m


def extrude(mat, profile, z0, z1, mesh=None, caps=True, axis="z", smooth=False):
    """A prism: `profile` (a convex or star-shaped loop of (a, b) points, counter-clockwise seen
    from +axis) swept from z0 to z1 along the axis. axis z: profile is (x, y); x: (z, y);
    y: (x, z)."""
    m = mesh or Mesh()

    def place(a, b, t):
        if axis == "z":
            return (a, b, t)
        if axis == "x":
            return (t, b, a)
        return (a, t, b)

    n = len(profile)
    per = sum(math.dist(profile[i], profile[(i + 1) % n]) for i in range(n)) or 1
    run = 0.0
    for i in range(n):
        a, b = profile[i], profile[(i + 1) % n]
        seg = math.dist(a, b)
        u0, u1 = run / per, (run + seg) / per
        run += seg
        edge = (b[0] - a[0], b[1] - a[1])
        out = (edge[1], -edge[0])  # right of the edge: outside of a counter-clockwise loop
        m.quad(mat, place(a[0], a[1], z0), place(b[0], b[1], z0), place(b[0], b[1], z1),
               place(a[0], a[1], z1), uv=((u0, 0), (u1, 0), (u1, z1 - z0), (u0, z1 - z0)),
               normal=place(out[0], out[1], 0))
        if smooth:
            p = m.parts[mat]
            # Average the side normals of neighbours later: keep it faceted but soften by
            # pointing each vertex outward from the profile's centre.
            cxy = (sum(q[0] for q in profile) / n, sum(q[1] for q in profile) / n)
            for k, q in enumerate((a, b, b, a)):
                d = _normalize(place(q[0] - cxy[0], q[1] - cxy[1], 0))
                p[1][len(p[1]) - 4 + k] = d
    if caps:
        cxy = (sum(q[0] for q in profile) / n, sum(q[1] for q in profile) / n)
        for t, sign in ((z1, 1), (z0, -1)):
            pos = [place(cxy[0], cxy[1], t)] + [place(q[0], q[1], t) for q in profile]
            nrm = [_normalize(place(0, 0, sign))] * (n + 1)
            uv = [(0.5, 0.5)] + [(q[0], q[1]) for q in profile]
            idx = []
            for i in range(n):
                idx += [0, 1 + i, 1 + (i + 1) % n]
            m.add_triangles(mat, pos, nrm, uv, idx)
    return m


def rounded_rect(w, h, r, segs=3):
    """A rectangle w x h centred on 0 with corners rounded by r, counter-clockwise."""
    pts = []
    for cx, cy, a0 in ((w / 2 - r, h / 2 - r, 0), (-w / 2 + r, h / 2 - r, 90),
                       (-w / 2 + r, -h / 2 + r, 180), (w / 2 - r, -h / 2 + r, 270)):
        for k in range(segs + 1):
            a = math.radians(a0 + 90 * k / segs)
            pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def lathe(mat, profile, segments=24, axis="y", mesh=None, center=(0, 0, 0), arc=360.0, start=0.0):
    """A solid of revolution: `profile` lists (radius, height) from one end to the other; the
    outside is to the right of the profile's direction seen with height up. A part turn sweeps
    `arc` degrees from `start` (about x, 0 is +y and 90 is +z)."""
    m = mesh or Mesh()
    rings = []
    closed = arc >= 360.0
    steps = segments if closed else segments
    for k in range(steps + 1):
        a = math.radians(start + arc * k / segments)
        rings.append((math.cos(a), math.sin(a)))

    def place(r, h, c, s):
        x, z = r * c, r * s
        if axis == "y":
            v = (x, h, z)
        elif axis == "x":
            v = (h, x, z)
        else:
            v = (x, z, h)
        return (v[0] + center[0], v[1] + center[1], v[2] + center[2])

    for i in range(len(profile) - 1):
        (r0, h0), (r1, h1) = profile[i], profile[i + 1]
        dr, dh = r1 - r0, h1 - h0
        nr, nh = dh, -dr  # outward normal in the profile plane
        l = math.hypot(nr, nh) or 1
        nr, nh = nr / l, nh / l
        pos, nrm, uv, idx = [], [], [], []
        for k, (c, s) in enumerate(rings):
            pos += [place(r0, h0, c, s), place(r1, h1, c, s)]
            n = place(nr, nh, c, s)
            n = _normalize(_sub(n, center))
            nrm += [n, n]
            u = k / segments
            uv += [(u, i / len(profile)), (u, (i + 1) / len(profile))]
        for k in range(steps):
            a, b, c2, d = 2 * k, 2 * k + 1, 2 * k + 3, 2 * k + 2
            idx += [a, c2, b, a, d, c2]
        m.add_triangles(mat, pos, nrm, uv, idx)
    return m


def cylinder(mat, radius, height, axis="y", center=(0, 0, 0), segments=20, mesh=None):
    h = height / 2
    return lathe(mat, [(0, -h), (radius, -h), (radius, h), (0, h)], segments, axis, mesh, center)


def tube(mat, points, radius, segments=10, mesh=None):
    """A round bar along a polyline of points."""
    m = mesh or Mesh()
    for a, b in zip(points, points[1:]):
        d = _sub(b, a)
        length = math.sqrt(sum(c * c for c in d))
        seg = cylinder(mat, radius, length, "y", (0, length / 2, 0), segments)
        # Turn +y onto d.
        y = _normalize(d)
        x = _normalize(_cross((0, 0, 1) if abs(y[2]) < 0.9 else (1, 0, 0), y))
        z = _cross(y, x)
        rot = ((x[0], y[0], z[0]), (x[1], y[1], z[1]), (x[2], y[2], z[2]))
        m.merge(seg, a, rot)
    return m


# File -----------------------------------------------------------------------------------------

class Model:
    def __init__(self, name):
        self.name = name
        self.nodes = []  # (name, mesh or None, translation, parent index or None)

    def node(self, name, mesh=None, translation=(0, 0, 0), parent=None):
        self.nodes.append((name, mesh, translation, parent))
        return len(self.nodes) - 1

    def write(self, path):
        doc = {"asset": {"version": "2.0", "generator": "cranesim tools/models",
                         "copyright": LICENCE},
               "scene": 0, "scenes": [{"name": self.name, "nodes": []}], "nodes": [],
               "meshes": [], "materials": [], "accessors": [], "bufferViews": [], "buffers": []}
        blob = bytearray()
        materials, images = {}, {}

        def view(data, target=None):
            while len(blob) % 4:
                blob.append(0)
            v = {"buffer": 0, "byteOffset": len(blob), "byteLength": len(data)}
            if target:
                v["target"] = target
            blob.extend(data)
            doc["bufferViews"].append(v)
            return len(doc["bufferViews"]) - 1

        def accessor(values, kind, comp=5126, target=34962):
            flat = [c for v in values for c in (v if isinstance(v, tuple) else (v,))]
            if comp == 5126:
                data = struct.pack("<%df" % len(flat), *flat)
            else:
                data = struct.pack("<%dI" % len(flat), *flat)
            a = {"bufferView": view(data, target), "componentType": comp, "count": len(values),
                 "type": kind}
            if kind == "VEC3" and comp == 5126:
                a["min"] = [min(v[i] for v in values) for i in range(3)]
                a["max"] = [max(v[i] for v in values) for i in range(3)]
            doc["accessors"].append(a)
            return len(doc["accessors"]) - 1

        def image(img):
            if img.name not in images:
                doc.setdefault("images", []).append(
                    {"name": img.name, "mimeType": "image/png", "bufferView": view(img.png())})
                doc.setdefault("samplers", [{"magFilter": 9729, "minFilter": 9987}])
                doc.setdefault("textures", []).append(
                    {"sampler": 0, "source": len(doc["images"]) - 1})
                images[img.name] = len(doc["textures"]) - 1
            return images[img.name]

        def material(mat):
            if mat.name not in materials:
                pbr = {"baseColorFactor": list(mat.color) + [mat.alpha],
                       "metallicFactor": mat.metallic, "roughnessFactor": mat.roughness}
                if mat.texture:
                    pbr["baseColorTexture"] = {"index": image(mat.texture)}
                m = {"name": mat.name, "pbrMetallicRoughness": pbr,
                     "emissiveFactor": list(mat.emissive)}
                if mat.normal_texture:
                    m["normalTexture"] = {"index": image(mat.normal_texture)}
                if mat.alpha < 1:
                    m["alphaMode"] = "BLEND"
                doc["materials"].append(m)
                materials[mat.name] = len(doc["materials"]) - 1
            return materials[mat.name]

        for name, mesh, t, parent in self.nodes:
            n = {"name": name}
            if any(t):
                n["translation"] = [-t[0], t[1], t[2]]
            if mesh is not None:
                prims = []
                for mat, (pos, nrm, uv, idx) in mesh.parts.items():
                    mp = [(-p[0], p[1], p[2]) for p in pos]
                    mn = [(-q[0], q[1], q[2]) for q in nrm]
                    # Mirrored and seen in a right-handed frame, a triangle looks as it did:
                    # its corners keep their order.
                    mi = list(idx)
                    prims.append({
                        "attributes": {"POSITION": accessor(mp, "VEC3"),
                                       "NORMAL": accessor(mn, "VEC3"),
                                       "TEXCOORD_0": accessor([tuple(u) for u in uv], "VEC2")},
                        "indices": accessor(mi, "SCALAR", 5125, 34963),
                        "material": material(mat)})
                doc["meshes"].append({"name": name, "primitives": prims})
                n["mesh"] = len(doc["meshes"]) - 1
            doc["nodes"].append(n)
        for i, (_, _, _, parent) in enumerate(self.nodes):
            if parent is None:
                doc["scenes"][0]["nodes"].append(i)
            else:
                doc["nodes"][parent].setdefault("children", []).append(i)
        doc["buffers"].append({"byteLength": len(blob)})
        js = json.dumps(doc, separators=(",", ":")).encode()
        js += b" " * ((4 - len(js) % 4) % 4)
        while len(blob) % 4:
            blob.append(0)
        out = struct.pack("<III", 0x46546C67, 2, 12 + 8 + len(js) + 8 + len(blob))
        out += struct.pack("<II", len(js), 0x4E4F534A) + js
        out += struct.pack("<II", len(blob), 0x004E4942) + bytes(blob)
        with open(path, "wb") as f:
            f.write(out)
