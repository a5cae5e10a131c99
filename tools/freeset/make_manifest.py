#!/usr/bin/env python3
"""Writes the layout manifest of the free asset set.

Short lists and rules in, one line per classic file out (with the component
lines of every interface picture).  The output is committed as
bk-core/src/freeset/data/manifest.txt and a test runs this program and
compares the two byte for byte, so every change to the layout goes through
here.

Usage: make_manifest.py [OUTPUT]   (standard output when no file is given)

Everything is deterministic: variation comes from an FNV-1a hash of each name,
never from a random source or from the order of a hash table.
"""

import math
import sys


def fnv(text):
    h = 0x811C9DC5
    for b in text.lower().encode():
        h = ((h ^ b) * 0x01000193) & 0xFFFFFFFF
    return h


def pick(name, salt, options):
    return options[fnv(name + "#" + salt) % len(options)]


class Folder:
    """Names of one folder: the pinned ones first, then candidates until the
    folder holds `count` names of which exactly `spaced` contain a space."""

    def __init__(self, prefix, count, spaced, required, candidates):
        self.prefix = prefix
        self.count = count
        self.spaced = spaced
        self.required = list(required)
        self.candidates = list(candidates)

    def names(self):
        out, seen = [], set()

        def add(n):
            key = (self.prefix + n).lower()
            if key in seen:
                return False
            seen.add(key)
            out.append(n)
            return True

        for n in self.required:
            if not add(n):
                raise SystemExit(f"duplicate pinned name {self.prefix}{n}")
        have_sp = sum(1 for n in out if " " in n)
        need_sp = self.spaced - have_sp
        need_plain = self.count - len(out) - need_sp
        if need_sp < 0 or need_plain < 0:
            raise SystemExit(f"{self.prefix}: pinned names exceed the quota")
        for n in self.candidates:
            if " " in n and need_sp > 0:
                if add(n):
                    need_sp -= 1
            elif " " not in n and need_plain > 0:
                if add(n):
                    need_plain -= 1
        if need_sp or need_plain:
            raise SystemExit(f"{self.prefix}: short by {need_sp} spaced and {need_plain} plain names")
        return [self.prefix + n for n in out]


def cross(*lists):
    out = [""]
    for lst in lists:
        out = [a + b for a in out for b in lst]
    return out


def interleave(*lists):
    out = []
    for i in range(max(len(x) for x in lists)):
        for x in lists:
            if i < len(x):
                out.append(x[i])
    return out


# ---------------------------------------------------------------- sprites (F)

MALE_BODIES = ["MaleKLS", "MalePLS", "MaleSSS", "MaleFat", "MaleAging"]
FEMALE_BODIES = ["FemalePLS", "FemaleSSS", "FemaleKLS", "FemaleSK", "FemaleModel", "FemaleFat"]
POSES = ["_NormalWalk", "_NormalAddress", "_PerfectSwing", "_PuttAddress", "_Putt", "_Happy", "_Sit", "_Cart",
         "_Pitch", "_PuttLineup", "_Sad", "_Point", "_Lookup", "_Lean", "_LeanLeft", "_Idle", "_TiredWalk",
         "_Failure", "_NormalSwing", "_Stride", "_Run", "_PitchAddress", "_Success", "_Celeb", "_Mad", "_Hand",
         "_Greet", "_Action", "_Stand", "_Fidget"]


def people(bodies, sm):
    out = []
    for pose in POSES:
        for b in bodies:
            out.append(b + pose + ".flc")
            out.append(b + pose + "Shadow.flc")
    for b in bodies:
        for pose in POSES[:8]:
            out.append(b + sm + pose + ".flc")
    return out


CELEBS = ["ActionStar", "PopSinger", "Politician", "Comedian", "Model", "FitnessCoach", "Comic",
          "Celebrity", "Princess", "RockStar", "BasketballPlayer"]
CELEB_POSES = ["_Walk", "_Happy", "_Sad", "_Swing", "_Putt", "_Point", "_Address", "_Mad"]

EMPLOYEES = ["GK", "Ranger", "Greeter", "LawnTech", "Marshall", "TrayGirl", "Bev_Walk", "Bev_InCart",
             "GolfCeleb", "SodaVendor"]
EMPLOYEE_POSES = ["Walk", "Stand", "Point", "CartMove", "Sit", "Hand"]

ANIMALS = ["Crane", "Duck", "Elk", "Sheep", "Snake", "Gila", "Croc", "Flamingo", "Eagle", "Hawk",
           "Pelican", "Vulture", "Ghog", "Grouse", "Dolphin", "Popup"]
ANIMAL_POSES = ["_Walk", "_Run", "_Sq", "_DrinkDown", "_Eat", "_Dig", "_Fidget", "_Stand"]

TREES = ["TreeMapleLarge", "TreeMapleSmall", "TreePalmMed", "TreePalmTall", "TreePine", "TreePineTall",
         "TreeFir", "TreeCactus", "TreeJoshua", "TreeCypress", "TreeDogwood", "TreePlum", "TreePeach",
         "TreeWillow", "TreeOak", "TreeBirch", "TreeAspen", "TreeElm", "TreeMangrove", "TreeMesquite",
         "TreeBamboo", "TreeBougainvillea", "TreeRhody", "TreeCerc", "TreeDrac", "TreeJapaneseMaple",
         "TreeScotsPine", "TreeBlackPine", "TreeTallPalm", "TreeLinksPine"]
TREE_SUBS = ["", "Links/", "Desert/", "Tropical/"]
TREE_STAGES = ["", "Grow", "Sway", "B", "C"]

BLDG_THEMES = ["Park", "Desert", "Tropical", "Links"]
BLDGS = ["Clubhouse", "ProShop", "Snackbar", "Restroom", "Hotel", "CartShed", "DrivingRange",
         "Maintenance", "Spa", "Chapel", "Church", "Castle", "Garden", "Gazebo", "Topiary", "TV", "Mart",
         "SwimPool", "House", "Tent", "Tower", "Bench", "Fountain", "Wall", "Fence", "RockWall",
         "Sign", "Base", "Dirt", "Plat"]
BLDG_SUFFIX = ["L1", "L2", "L3", "L1_Base", "L1_Anim", "L1Shadow", "L1_AnimShadow", "L2Shadow"]

SCENIC = ["PeachTree", "ScenicElm", "HotAirBalloon", "Blimp", "Copter", "SailBoat", "Rainbow",
          "Windmill", "WMill", "Lighthouse", "Pyramid", "Volcano", "Ruins", "Buddha", "Gargoyle", "Koi",
          "Pond", "Oasis", "HotSpring", "TarPit", "Skull", "Boulder", "StoneCircle", "Cattail",
          "Heather", "Crabgrass", "Dandelion", "Wildflowers", "NaturalRock", "Vineyard", "RadioTower",
          "WTow", "Railroad", "Easter", "Pagoda", "Barn", "OilPump", "Sundial", "Statue", "Boat"]
SCENIC_SPACED = ["Hot Air Balloon", "Sail Boat", "Radio Tower", "Red Oil Pump", "Stone Circle",
                 "Easter Head", "Tar Pit", "Hot Spring", "Rainbow Sail", "Round Rock", "Old Barn",
                 "Koi Pond", "Wild Flowers", "Big Boulder"]


def numbered(stems, suffixes):
    return [s + x + ".flc" for x in suffixes for s in stems]


def sprite_folders():
    f = []
    f.append(Folder("Flics/Male/", 204, 0, ["MaleKLS_NormalWalk.flc"], people(MALE_BODIES, "_sm")))
    f.append(Folder("Flics/Female/", 232, 0, [], people(FEMALE_BODIES, "_sm")))
    f.append(Folder("Flics/Celebs/", 84, 0, [],
                    [c + p + x for p in CELEB_POSES for c in CELEBS for x in (".flc", "Shadow.flc")]))
    f.append(Folder("Flics/Employee/", 62, 0, ["RangerCartMove.flc"],
                    [e + p + x for p in EMPLOYEE_POSES for e in EMPLOYEES for x in (".flc", "Shadow.flc")]))
    f.append(Folder("Flics/Animals/", 68, 0,
                    ["Crane_DrinkDown.flc", "Crane_Sq.flc", "Crane_Walk.flc", "Crane_WalkShadow.flc"],
                    [a + p + x for p in ANIMAL_POSES for a in ANIMALS for x in (".flc", "Shadow.flc")]))
    f.append(Folder("Flics/Trees/", 122, 0, ["TreeMapleLarge.flc", "TreePalmMed.flc"],
                    [s + t + g + x for g in TREE_STAGES for s in TREE_SUBS for t in TREES
                     for x in (".flc", "Shadow.flc")]))
    bl = ["Park/CartL1.flc", "Park/CartL1_AnimShadow.flc", "Park/CartL1_Base.flc",
          "Tropical/TropDrivingR100L1.flc", "Tropical/TropDrivingRShopL1.flc",
          "Tropical/TropDrivingRFenceL1.flc", "Tropical/TropDrivingRFlagL1.flc",
          "Park/ParkDrivingR00DrL1.flc", "Desert/DesSign_100.flc", "Links/LinksSign_200.flc",
          "Park/ParkSign_300.flc", "Tropical/TropSign_400.flc"]
    bldg_spaced = [t + "/" + t + " " + b + " " + x + ".flc" for x in ("L1", "L2")
                   for t in BLDG_THEMES for b in ("Club House", "Pro Shop", "Snack Bar")]
    f.append(Folder("Flics/Bldgs/", 502, 12, bl,
                    interleave([t + "/" + t + b + x + ".flc" for x in BLDG_SUFFIX for b in BLDGS
                                for t in BLDG_THEMES], bldg_spaced)))
    f.append(Folder("Flics/Scenic/", 146, 10, ["PeachTree.flc", "ScenicElm.flc"],
                    interleave(numbered(SCENIC, ["", "A", "Shadow", "B", "AShadow"]),
                               [s + ".flc" for s in SCENIC_SPACED])))
    f.append(Folder("Flics/Landmarks/", 66, 6, [],
                    interleave(numbered(["Lighthouse", "Pyramid", "Windmill", "Castle", "Buddha",
                                         "Pagoda", "Barn", "Statue", "Volcano", "Ruins", "House",
                                         "Tower"], ["", "Shadow", "Anim", "B", "BShadow", "C"]),
                               ["Civil War Cannon.flc", "Civil War Statue.flc", "Radio Tower.flc",
                                "Chinese House.flc", "Stone Two.flc", "Equestrian Statue.flc",
                                "Old Windmill.flc"])))
    f.append(Folder("Flics/Homes/", 66, 6, ["Cars/SedanRed.flc"],
                    interleave(numbered(["Cars/Sedan", "Cars/Van", "Cars/Pickup", "Cars/Coupe"],
                                        ["Red", "Blue", "White", "Yellow", "Shadow"]) +
                               numbered(["HomeSmall", "HomeLarge", "Cottage", "Villa", "Ranch",
                                         "Bungalow", "Cabin", "Manor"], ["", "Shadow", "B", "C", "D"]),
                               ["Beach House.flc", "Log Cabin.flc", "Town House.flc",
                                "Farm House.flc", "Tree House.flc", "Guest House.flc", "Boat House.flc"])))
    f.append(Folder("Flics/Water/", 57, 4,
                    ["UWDesRockA.flc", "AsTropSandA.flc", "AsDesRockA.flc", "DesWaterfallShortA.flc",
                     "RippleDesA.flc", "WaveLinksA.flc"],
                    interleave(cross(["UW", "As"], ["Des", "Trop", "Park", "Links"], ["Rock", "Sand", "Coral"],
                                     ["B.flc"]) +
                               cross(["Ripple", "Wave", "Spray", "Splash", "Fountain", "Reflect",
                                      "Status", "Anim", "Underwater", "Waterfall"],
                                     ["Park", "Des", "Trop", "Links"], ["A.flc"]),
                               ["Water Wheel A.flc", "Fountain Big A.flc", "Lily Pads A.flc",
                                "Stepping Stones A.flc", "Water Lites A.flc"])))
    f.append(Folder("Flics/Flowers/", 156, 0, [],
                    cross(["FlowerBed", "DesertFlowers", "TropicalFlowers", "TropFB", "Planter", "Bed"],
                          ["Red", "Yel", "Purp", "White", "Pink", "Blue", "Aqua", "Org"],
                          ["Small", "Large", "Round"],
                          [".flc", "Shadow.flc"])))
    f.append(Folder("Flics/Bridges/", 92, 4, ["RippleAShadow.flc"],
                    interleave(cross(["Park", "Des", "Trop", "Links"],
                                     ["Bridge", "BridgeStone", "BridgeRope", "BridgeBrick", "Wall",
                                      "RippleA", "Fence", "Plat"],
                                     ["L1", "L2", "End"], [".flc", "Shadow.flc"]),
                               ["Stone Bridge.flc", "Rope Bridge.flc", "Foot Bridge.flc",
                                "Covered Bridge.flc", "Arch Bridge.flc"])))
    f.append(Folder("Flics/Tees/", 36, 0, ["FlagPark_OpenShadow.flc"],
                    cross(["FlagPark", "FlagDesert", "FlagTrop", "FlagLinks", "TeeMarker", "YFlag"],
                          ["_Open", "_Closed", "_Wave"], [".flc", "Shadow.flc"])))
    return f


TREE_WORDS = ("tree", "pine", "palm", "cactus", "joshua", "maple", "elm", "aspen", "cypress", "dogwood", "plum",
              "peach", "mangrove", "mesquite", "bamboo", "bougainvillea", "rhody", "willow", "oak", "cerc", "drac",
              "birch")
TOWER_WORDS = ("castle", "church", "chapel", "hotel", "club")
# The tallest frame the scenery folders use: a drawing that needs more room
# above its anchor grows up to this height, and past it becomes narrower.
TALLEST = 166


def has(text, *words):
    return any(w in text for w in words)


def stem_of(low):
    stem = low.rsplit("/", 1)[-1]
    while stem.endswith(".flc"):
        stem = stem[:-4]
    return stem


def recipe(low):
    """What the sprite generator draws for a lower-case path (not a shadow):
    its drawer, and for the drawers with several recipes, the recipe."""
    n = stem_of(low)
    if has(low, "flics/male/", "flics/female/", "flics/celebs/", "flics/employee/"):
        return "person"
    if "flics/animals/" in low or has(n, "eagle", "hawk", "pelican", "vulture", "ghog", "dolphin", "grouse"):
        return "animal"
    if "flics/trees/" in low or has(n, *TREE_WORDS):
        return "palm" if has(n, "palm", "drac") or has(n, "cerc") and has(n, "tall") else "tree"
    if "waterfall" in n:
        return "waterfall"
    if has(n, "anim", "status", "elev", "wheel", "lites", "underwater", "reflect", "ripple", "wave", "spray",
           "splash", "fountain"):
        return "water"
    if "flag" in n or "flics/tees/" in low:
        return "building" if "tv" in n else "marker" if "teemarker" in n else "flag"
    if "flics/flowers/" in low:
        return "bench" if has(n, "bench", "swing") else "building" if has(n, "gazebo", "topiary") else "bed"
    if "flics/bridges/" in low or "bridge" in n:
        return "bridge"
    if "flics/homes/cars" in low or "car" in n and "cart" not in n:
        return "car"
    if has(n, "base", "dirt", "plat"):
        return "slab"
    if has(n, "sign", "00dr", "_100", "_200", "_300", "_400") or "drivingr" in n and "00" in n:
        return "sign"
    if has(n, "wall", "fence", "rockwall"):
        return "wall"
    if "flics/water/" in low and (has(n, "coral", "sand") or n.startswith("uw")):
        return "water piece"
    if not has(low, "flics/landmarks/", "flics/scenic/", "flics/water/"):
        return "building"
    if has(n, "pond", "koi", "hotspring", "tarpit", "oasis"):
        return "pool"
    if has(n, "rock", "boulder", "skull", "stone", "gold"):
        return "rock"
    if has(n, "tower", "wtow", "lighthouse", "radio"):
        return "radio" if "radio" in n else "tower"
    if has(n, "blimp", "hotair", "copter"):
        return "hotair" if "hotair" in n else "blimp" if "blimp" in n else "copter"
    if has(n, "sail", "boat"):
        return "boat"
    if has(n, "windmill", "wmill", "pump"):
        return "windmill"
    if has(n, "pyramid", "volcano"):
        return "pyramid"
    if has(n, "chapel", "barn", "house", "pagoda", "ruins", "garden", "gazebo", "vineyard", "railroad", "natural"):
        return "building"
    if has(n, "cattail", "grass", "heather", "flowers", "wildflowers", "crabgrass", "dandelion"):
        return "bed"
    return "statue"


# Room a landmark needs above its anchor, from its half-width R: the top of
# its highest part lies at least a pixel below the frame's top edge. Hl, the
# height the drawers give a landmark, is the room above the anchor less 2.
ROOM_ABOVE = {
    "pool": lambda r: 0.627 * r + 1,             # the rim's ellipse, 0.527 R high, 0.1 R up
    "rock": lambda r: 0.95 * r + 1,              # the upper stone, 0.5 R up and 0.45 R high
    "blimp": lambda r: 1.28 * r - 2,             # the hull at 0.75 Hl, 0.32 R high
    "hotair": lambda r: 4 * r - 2,               # the envelope at 0.75 Hl + 0.3 R, 0.7 R high
    "copter": lambda r: r - 2,                   # the rotor at 0.75 Hl + 0.25 R
    "windmill": lambda r: (0.7 * r + 0.6) / 0.3,  # vanes of 0.7 R round a hub at 0.7 Hl
    # The head (0.24 R at 0.86 Hl) inside the frame, and the body (0.27 R
    # from 0.3 Hl) standing on its plinth rather than hanging below it.
    "statue": lambda r: max((0.24 * r - 0.72) / 0.14, 0.9 * r + 3),
}
# Room a drawing needs below its anchor, from R.
ROOM_BELOW = {
    "pool": lambda r: 0.427 * r + 1,
    "rock": lambda r: 0.427 * r + 1,
    "pyramid": lambda r: 0.31 * r + 1,           # the near corner of the base
    "bed": lambda r: 0.9 * 0.558 * r + 1,        # the bed's ellipse
}


def footprint(half):
    """Half-size of a house's footprint when the frame's width sets it."""
    return max(0.95 * max(half, 4) / 1.42, 3)


def narrower(w, ax, r):
    """The frame and anchor that leave r on the nearer side of the anchor and
    keep the difference between the two sides."""
    diff = (w - ax) - ax
    return 2 * r + abs(diff), r + max(-diff, 0)


def fit_drawing(low, w, hh, ax, ay):
    """A frame in which the whole drawing fits (where the drawer's rules allow
    it): more room above the anchor, up to TALLEST, then a narrower frame; more
    room below it. The anchor keeps its place in the drawing."""
    kind = recipe(low)
    n = stem_of(low)
    if kind in ROOM_ABOVE:
        need = ROOM_ABOVE[kind]
        r = max(min(ax, w - ax), 3)
        grow = min(math.ceil(need(r)) - ay, TALLEST - hh)
        if grow > 0:
            ay, hh = ay + grow, hh + grow
        while r > 3 and ay < need(r):
            r -= 1
        if r < min(ax, w - ax):
            w, ax = narrower(w, ax, r)
    if kind in ROOM_BELOW:
        hh = max(hh, ay + math.ceil(ROOM_BELOW[kind](max(min(ax, w - ax), 3))))
    if kind in ("building", "windmill", "slab"):
        # The footprint's near corner lies 0.8768 L below the anchor, and L is
        # the smaller of what the frame's width and its depth allow: where the
        # depth sets it, the corner is cut. Keep the house's size, narrow the
        # frame until its width sets L, and give the corner room below.
        # The narrowing stops at a whole width, which leaves L a little smaller
        # than the depth gave it and the eaves a little lower. A building with
        # a tower stops at the last width whose footprint is at least the
        # depth's, so that it is drawn no lower than in the frame it came with.
        # Its room above the anchor is never lowered for its spire: the house
        # rises with that room and the spire with it, so a tall building on a
        # small footprint has its spire cut at the top.
        depth_size = 1.05 * max(hh - ay, 2) / 0.8804
        tower = kind == "building" and has(n, *TOWER_WORDS)
        r = min(ax, w - ax)
        while r > 4 and (footprint(r - 1) >= depth_size if tower else footprint(r) > depth_size):
            r -= 1
        if r < min(ax, w - ax):
            w, ax = narrower(w, ax, r)
        half_size = footprint(min(ax, w - ax))
        hh = max(hh, ay + math.ceil(0.8768 * half_size + 1))
    if kind == "flag":
        w = max(w, ax + 14)                       # cloth of at most 12 pixels right of the pole
    if kind == "person" and (has(n, "swing") or has(n, "pitch") and not has(n, "address")):
        if min(ax, w - ax) < 19:                  # the club sweeps 18 pixels round the figure
            ax = max(ax, 19)
            w = max(w, ax + 19)
    if kind == "palm":
        # Fronds of 0.35 H droop from a top leaning 0.12 H to the right.
        tall = max(ay - 2, 4)
        ax = max(ax, math.ceil(0.2475 * tall + 2))
        w = max(w, ax + math.ceil(0.4875 * tall + 2))
    if kind == "animal" and "elk" in n:
        # Antlers rise 1.25 Z above the anchor; Z is half the width once the
        # room above is at least 0.56 of it.
        need = math.ceil(0.6264 * w + 1)
        if ay < need:
            hh, ay = hh + need - ay, need
    if kind == "waterfall" and "tall" not in n:
        # A sheet sloping 0.6 across a half-width of w/2 - 6, up to 14 pixels
        # above the anchor.
        f = max(0.5 * w - 6, 4)
        need = math.ceil(0.6 * f + 15.1)
        if ay < need:
            hh, ay = hh + need - ay, need
        hh = max(hh, ay + math.ceil(0.6 * f + 0.1))
    return w, hh, ax, ay


def fit_shadow(low, w, hh, ax, ay):
    """Room for a ground shadow: an ellipse of 0.85 times the half-width,
    set off to the right and down, in the frame of the animation it lies
    under (with the anchor moved to the narrower side, the same size)."""
    n = stem_of(low)
    if has(n, "anim", "flag", "reflect", "ripple") or has(low, "/male/", "/female/", "/celebs/", "/employee/",
                                                           "/animals/"):
        return w, hh, ax, ay
    half = min(ax, w - ax)
    rx = max(0.85 * half, 2)
    ry = 0.45 * rx
    right, bottom = ax + 1.35 * rx, ay + 1.2 * ry
    if right > w - 1.5:
        ax = half
        w = math.ceil(half + 1.35 * rx + 1.5)
    if bottom > hh - 1.5:
        hh = math.ceil(bottom + 1.5)
    return w, hh, ax, ay


def sprite_line(name):
    """Geometry of one animation: plausible for its folder, varied by the name."""
    low = name.lower()
    h = fnv(name)
    shadow = low.endswith("shadow.flc")
    base = name[:-len("Shadow.flc")] + ".flc" if shadow else name
    hb = fnv(base)
    if any(k in low for k in ("/male/", "/female/", "/celebs/", "/employee/")):
        w, hh, views, frames, ms = 32 + hb % 3 * 4, 48 + hb % 4 * 4, 8, 6 + hb % 5, 100
        if "_sm" in low:
            w, hh = w - 8, hh - 12
        if "cart" in low:
            w, hh = 60, 56
    elif "/animals/" in low:
        w, hh, views, frames, ms = 30 + hb % 5 * 6, 26 + hb % 4 * 6, 4, 6 + hb % 10, 120
    elif "/trees/" in low:
        w, hh, views, frames, ms = 40 + hb % 7 * 12, 60 + hb % 6 * 18, 1, [1, 4, 10, 1, 6][hb % 5], 200
    elif "/flowers/" in low:
        w, hh, views, frames, ms = 40 + hb % 3 * 10, 24 + hb % 3 * 6, [1, 2, 4][hb % 3], 1, 500
    elif "/tees/" in low:
        w, hh, views, frames, ms = 20, 40, [1, 2][hb % 2], 4 + hb % 4, 150
    elif "/water/" in low:
        w, hh, views, frames, ms = 64 + hb % 3 * 32, 40 + hb % 3 * 16, [0, 1, 4][hb % 3], 4 + hb % 5, 160
        # A plain animation is anchored at its bottom edge: right for jets that
        # rise from the water, not for rings, rocks and pools spread around it.
        if views == 0 and not any(k in low for k in ("fountain", "spray", "fall")):
            views = 1
    else:
        w, hh, views, frames, ms = 80 + hb % 8 * 20, 70 + hb % 7 * 16, [4, 4, 1, 8, 2][hb % 5], \
            [1, 1, 1, 4, 8][hb // 5 % 5], 250
    # Buildings, bridges and landmarks stand on an isometric footprint whose
    # near corner lies below the anchor: leave it room at the bottom of the
    # frame, or the footprint shrinks to a sliver and the house to a tower.
    foot = min(w * 29 // 100, hh * 30 // 100) if low.startswith(("flics/bldgs/", "flics/scenic/", "flics/bridges/",
                                                                  "flics/homes/", "flics/landmarks/")) else 0
    if low.endswith("_drinkdown.flc") and low.startswith("flics/animals/crane"):
        return "F %s 30 32 4 15 229 216 1250 15 83" % name
    if views == 0:
        ax, ay = w // 2, hh - 2
    else:
        ax, ay = w // 2 + (hb >> 8) % 5 - 2, hh - 3 - foot - (hb >> 12) % 4
    if low.startswith("flics/water/"):
        # Rings, pools and rocks spread around the anchor on the water's
        # surface: keep them off the bottom edge.
        ay = hh * 2 // 3
    if low.startswith("flics/flowers/"):
        # A bed is an ellipse centred on the anchor: keep all of it in the frame.
        ax, ay = w // 2, hh - 2 - w * 26 // 100
    if views != 0:
        # A shadow takes its animation's frame, so that it lies under it.
        w, hh, ax, ay = fit_drawing(base.lower(), w, hh, ax, ay)
        if shadow:
            w, hh, ax, ay = fit_shadow(low, w, hh, ax, ay)
    cx, cy = 240 - ax, 240 - ay
    mask = (1 << views) - 1
    speed = max(1, ms * 7 // 100)
    return "F %s %d %d %d %d %d %d %d %d %d" % (name, w, hh, views, frames, cx, cy, ms, mask, speed)


# ---------------------------------------------------------- palette sheets (L)

STAFF = ["gkpal", "rangerpal", "greeterpal", "lawntechpal", "marshallpal", "traygirlpal", "bev_walkpal",
         "bev_incartpal", "golfcelebpal", "sodavendorpal"]
NAMED = {
    "Tees": ["flag_parkpal", "flag_desertpal", "flag_troppal", "flag_linkspal", "teemarkerpal"],
    "Scenic": ["benwpal", "box benchpal", "redbenchpal", "round wood benchpal", "backless benchpal",
               "loversbenchpal", "swingpal", "iron benchpal", "scenicgenpal", "sail_movepal",
               "rainbow sail pal", "sundialpal"],
    "Bldgs": ["upgrade bwasherpal", "radio towerpal", "red oil pump pal", "wtow2pal"],
    "Bridges": ["parkbridgepal", "desbridgepal", "tropbridgepal", "linksbridgepalette"],
    "Landmarks": ["barnpal", "civilwarcannonpal", "stonetwopal", "wmillapal", "parklandrockpal",
                  "civilwarstatuepal", "lighthousecpal", "lighthousebpal", "buddhapal", "windmillpal",
                  "equestrianpal", "easterpal", "pagodapal", "chinesehousepal", "tarpitpal"],
}
TREE_PREFIX = ["aspenpal", "blackpinepal", "bougainvilleapal", "cypresspal", "dogwoodpal",
               "japanesemaple_greenpal", "japanesemaple_orgpal", "japanesemaple_redpal",
               "japanesemaple_yelpal", "japanesetreepal", "mangrovepal", "mesquitepal", "peachtreepal",
               "plumpal", "rhodypal", "scenic_treepal", "scenicelmpal", "heatherpal", "scenic_ograsspal",
               "cattailspal", "bamboopal", "vineyardpal"]
TREE_SUBSTR = ["greenmaple", "redmaple", "brownmaple", "bluemaple", "pineblue", "pinedarkgreen",
               "pineoriginal", "pineyellow", "greenpalm", "bluepalm", "orangepalm", "originalpalm",
               "plumpalm", "tallpalmdesert", "tallpalm", "cactusapal", "cactusbpal", "cactuscpal",
               "greenercactus", "orangecactus", "originalcactus", "yellercactus", "joshua", "palcerc",
               "paldrac", "willowgreen", "willowlemon", "willowpink", "willowwhite", "tropbrush",
               "scotspine"]
LEAF_VARIANTS = ["tropbrushpal", "linkspinepal", "linkstree3pal", "linkstree4pal", "scotspinepal",
                 "cactusgroup", "oasispal"]
BLOOMS = ["yel", "org", "purp", "white", "pink", "blue", "aqua", "green", "icky", "red"]


def sheet_rule(lname):
    """Which of the six palette-sheet rules a lower-case name takes."""
    file = lname.rsplit("/", 1)[-1]
    stem = file
    while stem.endswith(".pcx"):
        stem = stem[:-4]
    if any(k in file for k in ("swap", "baspal", "basepal")):
        return 1
    if stem in STAFF:
        return 2
    if any(k in file for k in ("flowerbed", "desertflowers", "tropicalflowers", "tropfb")):
        return 3
    if any(stem == n for v in NAMED.values() for n in v):
        return 4
    if any(stem.startswith(p) for p in TREE_PREFIX + LEAF_VARIANTS) or any(s in stem for s in TREE_SUBSTR):
        return 5
    return 6


def sheet_folders():
    colours = ["White", "Blue", "Purple", "Red", "Pink", "Orange", "Yellow", "Lemon", "Green", "Tan",
               "Grey", "Teal"]
    f = []
    f.append(Folder("Bodies/", 20, 0, ["FemaleSwap01.pcx"],
                    ["%sSwap%02d.pcx" % (s, i) for s in ("Female", "Male") for i in range(1, 11)]))
    f.append(Folder("Flics/Female/", 6, 0, [], ["FemaleBasPal%d.pcx" % i for i in range(1, 7)]))
    f.append(Folder("Flics/Male/", 6, 0, [], ["MaleBasePal%d.pcx" % i for i in range(1, 7)]))
    f.append(Folder("Flics/Employee/", 10, 0, [s + ".pcx" for s in STAFF], []))
    beds = cross(["FlowerBed", "DesertFlowers", "TropicalFlowers", "TropFB"],
                 ["Yel", "Org", "Purp", "White", "Pink", "Blue", "Aqua", "Green", "Icky", "Red", "YelRed",
                  ""], ["Pal.pcx"])
    other_flowers = cross(["Planter", "Bed", "Border", "Pot", "Urn", "Box"],
                          colours, ["Pal.pcx"])
    f.append(Folder("Flics/Flowers/", 52, 4, beds[:26] + ["Rose Planter Pal.pcx", "Tulip Border Pal.pcx",
                                                       "Window Box Pal.pcx", "Hanging Pot Pal.pcx"],
                    other_flowers))
    f.append(Folder("Flics/Tees/", 6, 0, [n + ".pcx" for n in NAMED["Tees"]] + ["TeeBoxPal.pcx"], []))
    f.append(Folder("Flics/Bridges/", 7, 0, [n + ".pcx" for n in NAMED["Bridges"]],
                    ["RopeBridgePal.pcx", "StoneBridgePal.pcx", "BrickBridgePal.pcx"]))
    f.append(Folder("Flics/Landmarks/", 28, 4, [n + ".pcx" for n in NAMED["Landmarks"]],
                    interleave(cross(["Castle", "Ruins", "Volcano", "Tower", "Statue", "Pyramid"],
                                     ["Pal.pcx", "Pal2.pcx"]),
                               ["Old Fort Pal.pcx", "Stone Arch Pal.pcx", "Town Hall Pal.pcx",
                                "Bell Tower Pal.pcx", "Water Tower Pal.pcx"])))
    f.append(Folder("Flics/Scenic/", 71, 12,
                    [n + ".pcx" for n in NAMED["Scenic"]] +
                    [p + ".pcx" for p in ("scenic_treepal", "scenicelmpal", "heatherpal",
                                          "scenic_ograsspal", "cattailspal", "bamboopal", "vineyardpal",
                                          "peachtreepal", "plumpal", "palplumpalm", "palcerc", "paldrac",
                                          "scenic_treepal2", "scenic_treepal3", "scenicelmpal2", "heatherpal2",
                                          "bamboopal2", "vineyardpal2", "cattailspal2", "scenic_ograsspal2",
                                          "plumpal2", "peachtreepal2", "ScenicGreenPalm", "ScenicWillowPink",
                                          "ScenicPineBlue", "ScenicJoshua")],
                    interleave(cross(["Balloon", "Blimp", "Boat", "Rock", "Pool", "Koi", "Spring", "Skull"],
                                     colours, ["Pal.pcx"]),
                               ["Hot Air Pal %s.pcx" % c for c in colours[:6]] +
                               ["Sail Pal %s.pcx" % c for c in colours[:6]])))
    trees = ([p + ".pcx" for p in TREE_PREFIX if p not in ("scenic_treepal", "scenicelmpal", "heatherpal",
                                                          "scenic_ograsspal", "cattailspal", "bamboopal",
                                                          "vineyardpal", "peachtreepal", "plumpal")] +
             ["PalRedMaple.pcx", "Links/LinksTree3Pal.pcx", "Links/linkstree3pal2.pcx",
              "Tropical/tropbrushpal4.pcx", "Tropical/tropbrushpal9.pcx", "xaspenpal.pcx"] +
             ["Pal%s.pcx" % s.capitalize() for s in TREE_SUBSTR if s not in ("palcerc", "paldrac", "plumpalm", "redmaple",
                                                                           "joshua", "tropbrush", "scotspine")] +
             ["Desert/JoshuaPal.pcx", "Desert/JoshuaPal2.pcx", "Tropical/TropBrushPal1.pcx",
              "Tropical/TropBrushPal2.pcx", "Links/ScotsPinePal.pcx", "Links/ScotsPinePal3.pcx",
              "Links/LinksPinePal1.pcx", "Links/LinksPinePal2.pcx", "Links/LinksTree4Pal2.pcx",
              "Links/LinksTree4Pal4.pcx", "Desert/CactusGroup1.pcx", "Desert/CactusGroup2.pcx",
              "Desert/OasisPal.pcx", "Links/LinksPinePal3.pcx"])
    f.append(Folder("Flics/Trees/", 57, 0, trees, []))
    f.append(Folder("Flics/Celebs/", 55, 10, [],
                    interleave(cross(CELEBS, ["Pal", "Pal2", "Pal3", "Pal4", "Pal5"], [".pcx"]),
                               cross(["Action Star ", "Pop Singer ", "Rock Star ", "Film Princess ",
                                      "Fitness Coach "], ["Pal.pcx", "Pal 2.pcx"]))))
    f.append(Folder("Flics/Homes/", 31, 4, [],
                    interleave(cross(["Cottage", "Villa", "Ranch", "Bungalow", "Cabin", "Manor"],
                                     colours[:5], ["Pal.pcx"]),
                               ["Beach House Pal.pcx", "Log Cabin Pal.pcx", "Town House Pal.pcx",
                                "Farm House Pal.pcx"])))
    f.append(Folder("Flics/Animals/", 10, 0, [],
                    [a + "Pal.pcx" for a in ("Crane", "Duck", "Elk", "Sheep", "Snake", "Gila", "Croc",
                                             "Flamingo", "Eagle", "Hawk")]))
    f.append(Folder("Flics/Water/", 4, 0, [], ["CoralPal.pcx", "RockPal.pcx", "RipplePal.pcx", "SandPal.pcx"]))
    f.append(Folder("Flics/Bldgs/", 101, 14, [n + ".pcx" for n in NAMED["Bldgs"]],
                    interleave(cross([t + "/" + t for t in BLDG_THEMES],
                                     ["Clubhouse", "ProShop", "Snackbar", "Hotel", "Spa", "Chapel", "Mart"],
                                     ["Pal.pcx", "Pal2.pcx", "Pal3.pcx", "Pal4.pcx"]),
                               cross([t + "/" + t for t in BLDG_THEMES],
                                     [" Club House", " Pro Shop", " Snack Bar"], [" Pal.pcx"]))))
    return f


def sheet_size(name):
    low = name.lower()
    if low.startswith("bodies/"):
        return 60, 60
    return [(480, 480), (256, 256), (128, 128), (320, 200)][fnv(name) % 4]


# -------------------------------------------------------------- sounds (W)

def sound_folders():
    f = []
    f.append(Folder("Sounds/", 19, 8,
                    ["GolfAmbience122.wav", "Sail Boat.wav", "Applause.wav", "ApplauseGood.wav",
                     "Steel Drum Short.wav", "manifold music.wav", "vostrel-theme.wav", "Boat.wav",
                     "Ball.wav", "Hot Air Balloon.wav", "ParkAmbience.wav", "DesertAmbience.wav",
                     "TropicalAmbience.wav", "LinksAmbience.wav", "Lawn Sprinkler.wav",
                     "Wind Chime.wav", "Crowd Cheer.wav", "Gentle Rain.wav", "Gull.wav"], []))
    f.append(Folder("Sounds/Interface/", 32, 12,
                    ["Button1.wav", "Text Box.wav", "Check Box.wav", "Slide.wav", "Buy.wav", "TaDa.wav",
                     "Test.wav", "Wrong.wav", "Unavailable.wav", "Camera.wav", "Cash.wav"],
                    interleave(["Button%d.wav" % i for i in range(2, 12)] + ["Slider%d.wav" % i for i in range(1, 6)],
                               ["Menu Open.wav", "Menu Close.wav", "Page Turn.wav", "Tab Switch.wav",
                                "Window Pop.wav", "Icon Drop.wav", "Game Saved.wav", "Note Pad.wav",
                                "Map Zoom.wav", "Click Off.wav"])))
    f.append(Folder("Sounds/Effects/", 35, 20,
                    ["cash.wav", "Boing.wav", "Camera Click.wav", "Soda Can.wav", "Golf Cart.wav",
                     "Belch.wav", "Snore.wav", "Fly Buzz.wav", "Sheep Bleat.wav", "Moose Call.wav",
                     "Gila Hiss.wav", "Snake Rattle.wav", "Alligator.wav", "Seriama Call.wav",
                     "Unrest.wav", "Taunt.wav", "Car Horn.wav", "BMW.wav", "Dolphin.wav",
                     "Sprout.wav", "Flower Pop.wav", "Grass Cut.wav"],
                    interleave(["Whistle%d.wav" % i for i in range(1, 9)],
                               ["Door Bell.wav", "Cork Pop.wav", "Glass Clink.wav", "Bell Ring.wav",
                                "Tool Bench.wav", "Lamp Click.wav", "Kettle Whistle.wav", "Coin Drop.wav"])))
    f.append(Folder("Sounds/Golf_Sfx/", 26, 18,
                    ["Putt.wav", "Drive With Ball.wav", "Iron Shot.wav", "Chip.wav", "Swing.wav",
                     "Shotgun Start.wav", "Ball In Hole.wav", "Bounce Fairway.wav", "Drop Fairway.wav",
                     "Bench Hit.wav", "Building Hit.wav", "Path Hit.wav", "Water Splash.wav", "Lake.wav",
                     "Tree Hit.wav", "Leaves.wav", "Maple.wav", "Palm Hit.wav", "Rough.wav", "Sand Trap.wav",
                     "Bunker Shot.wav", "Rocks.wav", "Desert Lie.wav", "Fairway Roll.wav", "Hole Out.wav",
                     "Ball Splash.wav"], []))
    f.append(Folder("Sounds/Music/", 17, 12,
                    ["Misc_Music/New Age.wav", "Tropical_Music/Steel Drums 2.wav", "Links_Music/Bagpipe1.wav",
                     "Desert_Music/Spanish Guitar 2.wav", "Misc_Music/Jazz.wav", "Misc_Music/Harp Theme.wav",
                     "Misc_Music/Violin Down.wav", "Misc_Music/Bass Line.wav", "Misc_Music/Winter Waltz.wav",
                     "Misc_Music/Spring Song.wav", "Misc_Music/Twinkle.wav", "Misc_Music/Romeo.wav",
                     "Desert_Music/Guitar Bad Day.wav", "Tropical_Music/Steel Pan Theme.wav",
                     "Links_Music/Bagpipe Theme.wav", "Misc_Music/Music Box.wav",
                     "Misc_Music/EndOfYear.wav"], []))
    f.append(Folder("Sounds/World/", 3, 2, ["Steel Drums 2.wav", "Bagpipe.wav", "Spanish Guitar wFlute 2.wav"], []))
    f.append(Folder("Sounds/Female/", 9, 3,
                    ["Happy1.wav", "Sad1.wav", "Mad1.wav", "Yes.wav", "No.wav", "Tired.wav",
                     "Lovely Day.wav", "Hard Luck.wav", "Good Shot.wav"], []))
    f.append(Folder("Sounds/Male/", 7, 2,
                    ["Happy1.wav", "Sad1.wav", "Mad1.wav", "Yes.wav", "Fail.wav", "Nice Shot.wav",
                     "Too Hard.wav"], []))
    moods = ["Happy", "Sad", "Mad", "Bad", "Good", "Lovely", "Ugly", "Tired", "Success", "Fail",
             "Dislike", "Like", "Hard", "Yes", "No", "Hmm"]
    emo = [w + " " + m + ".wav" for m in moods for w in ("Golfer", "Female Golfer", "Caddie")]
    f.append(Folder("Sounds/Emotion/", 52, 40, [],
                    interleave(emo, [m + "%d.wav" % i for m in moods for i in (1,)])))
    celebs = ["Action Star", "Pop Singer", "Politician", "Comedian", "Model", "Fitness Coach", "Comic",
              "Celebrity", "Princess", "Rock Star", "Basketball Player"]
    f.append(Folder("Sounds/Celebs/", 44, 38, ["Action Star Dislike.wav", "bmw mix.wav"],
                    interleave([c + " " + m + ".wav" for m in ("Happy", "Dislike", "Mad", "Hello", "Sad")
                                for c in celebs],
                               [c.replace(" ", "") + m + ".wav" for m in ("Yes", "No") for c in celebs])))
    larks = ["COKE", "HAPPY", "SAD", "MAD", "HARD", "YES", "NO", "GOOD", "BAD", "TIRED", "LIKE",
             "UGLY", "LOVELY", "FAIL", "HELLO", "BYE", "FM", "WOW", "OOPS"]
    for sex in ("Female", "Male"):
        f.append(Folder("LarksFX/%s/" % sex, 38, 0, ["sCOKE0.wav"] if sex == "Female" else [],
                        ["s%s%d.wav" % (w, i) for i in range(0, 2) for w in larks]))
    return f


def sound_secs(name):
    pinned = {"Sounds/GolfAmbience122.wav": "16.48", "Sounds/Sail Boat.wav": "6.90",
              "Sounds/Interface/Button1.wav": "0.28", "Sounds/Applause.wav": "6.78",
              "Sounds/Interface/Buy.wav": "17.14"}
    if name in pinned:
        return pinned[name]
    low = name.lower()
    h = fnv(name)
    if "ambience" in low:
        return "%.2f" % (6 + h % 1200 / 100)
    if "/music/" in low or "/world/" in low:
        return "%.2f" % (20 + h % 4000 / 100)
    if "larksfx/" in low or "/emotion/" in low or "/celebs/" in low:
        return "%.2f" % (0.4 + h % 160 / 100)
    return "%.2f" % (0.15 + h % 200 / 100)


# ------------------------------------------------------------ textures (T)

GROUND = ["Fairway", "FirmFairway", "PuttingGreen", "TrickyGreen", "Tee", "Rough", "Natural", "DeepRough",
          "Vegetation", "Overgrowth", "GrassBunker", "Brush", "SandBunker", "SandBunker1", "SandBunker2",
          "SandBunker3", "SandBunker4", "SandBunke4", "PotBunker", "PotSandBunker", "ZenSand",
          "GrassySand", "Marsh", "Rock", "Cliff", "Woods", "Building", "Ravine", "FlowerBed", "Meadow"]
WATER = ["WaterShallow", "WaterMiddle", "WaterDeep"]


def texture_folders():
    def tiles(words, letters, numbers):
        return ["%s%s%04d.bmp" % (w, l, n) for n in numbers for l in letters for w in words]

    f = []
    f.append(Folder("Data/Textures/", 85, 0, ["BrushA0001.bmp", "WaterShallowDesertA0003.bmp"],
                    tiles(["WaterShallowDesert", "WaterShallow", "WaterMiddle", "WaterDeep"], "AB", range(0, 11)) +
                    tiles(["Brush", "Rough", "Fairway"], "A", range(1, 6))))
    # Every theme folder holds the four faces: strata, cliff test and the two
    # retaining walls.
    faces = ["strata.bmp", "CliffTest.bmp", "RetainWallA.bmp", "RetainingWallA.bmp"]
    pinned = {"Desert": faces + ["FairwayA0001.bmp", "NaturalA0001.bmp", "MarshA0001.bmp", "RoughB0007.bmp",
                                 "RetainWallB.bmp"],
              "Links": faces + ["SandBunke4A0002.bmp", "BuildingE0009.bmp", "Strat.bmp"],
              "Parkland": faces + ["TeeA0001.bmp", "FairwayA0001.bmp"],
              "Tropical": faces + ["TeeA0025.bmp"]}
    counts = {"Desert": 706, "Links": 644, "Parkland": 601, "Tropical": 547}
    for theme in ("Desert", "Links", "Parkland", "Tropical"):
        cands = tiles(GROUND + WATER, "A", range(0, 13)) + tiles(GROUND, "B", range(1, 11)) + \
            tiles(GROUND, "CDE", range(1, 11))
        f.append(Folder("Data/Textures/%s/" % theme, counts[theme], 0, pinned[theme], cands))
    return f


# ------------------------------------------------------ interface pictures (P, A)

SHAPES = "REDO"
STYLES = ["r", "b", "e", "g", "k", "s", "w", "r2", "b0", "e3", "g2", "k0", "s3", "w2", "b1", "g0"]


def comp(x, y, w, h, shape, style):
    return "  %d %d %d %d %s %s" % (x, y, w, h, shape, style)


def grid_comps(name, w, h, n, top=0):
    """n plausible widgets inside a w x h area from row `top` down: rows of
    buttons and plates, each inside its own cell."""
    out = []
    if n == 0:
        return out
    cols = max(1, min(8, int((n * w / max(h, 1)) ** 0.5) + 1))
    rows = (n + cols - 1) // cols
    cw, ch = max(4, w // cols), max(4, h // rows)
    for i in range(n):
        r, c = divmod(i, cols)
        bw = max(4, cw - 4 - fnv(name + str(i)) % max(1, cw // 4))
        bh = max(4, ch - 4 - fnv(name + "h" + str(i)) % max(1, ch // 4))
        out.append(comp(c * cw + 2, top + r * ch + 2, bw, bh, pick(name, "s%d" % i, SHAPES),
                        pick(name, "t%d" % i, STYLES)))
    return out


# The six plates of the title menu and the centres of the four blue
# difficulty medallions, where the drawers put them.
TITLE_PLATES = [(40, 25, 325, 120), (415, 40, 360, 135), (12, 395, 285, 100), (508, 380, 270, 95),
                (285, 478, 285, 105), (718, 528, 64, 64)]
BLUE_MEDALLIONS = [(242, 82), (203, 217), (210, 371), (252, 506)]


def special_comps(low):
    """Components that the special screens read."""
    file = low.rsplit("/", 1)[-1]
    if file == "titleunsel.pcx" or file == "titlemo.pcx":
        # One round button in the middle of each of the six plates of the
        # title menu, sized to sit inside the lit plate's cream face.
        out = []
        for x, y, w, h in TITLE_PLATES:
            side = h - 40 if h > 64 else h - 8
            out.append(comp(x + (w - side) // 2, y + (h - side) // 2, side, side, "O", "b2"))
        return out
    if file == "titleseldiffunsel.pcx":
        # A plate just right of each of the four blue medallions, level with it.
        plates = [comp(cx + 50, cy - 24, 181, 49, shape, style)
                  for (cx, cy), shape, style in zip(BLUE_MEDALLIONS, "RROO", ("b1", "b1", "b", "b"))]
        return plates + [comp(300, 540, 200, 40, "R", "w2"), comp(10, 560, 100, 30, "E", "b")]
    if file == "titleseldiffmo.pcx":
        return [comp(106, 72, 181, 49, "E", "g2"), comp(521, 57, 182, 49, "E", "g2"),
                comp(116, 318, 181, 49, "E", "g2"), comp(513, 320, 181, 49, "E", "g2")]
    if file in ("buildingpanel.pcx", "amenitiespanel.pcx"):
        out = []
        styles = ["e", "g", "b2", "r3", "s1", "k0"]
        for i in range(12):
            r, c = divmod(i, 4)
            out.append(comp(10 + 70 * c, 10 + 90 * r, 64, 80, "R", styles[i % 6]))
        out += [comp(320, 20, 200, 40, "R", "b"), comp(20, 320, 30, 30, "O", "g"),
                comp(215, 474, 585, 126, "R", "g1"), comp(600, 10, 190, 300, "D", "w")]
        return out
    if file.endswith("layout.pcx"):
        out = []
        for i in range(18):
            r, c = divmod(i, 6)
            out.append(comp(10 + 68 * c * 2 // 2 + 68 * c, 40 + 150 * r, 60 + 6 * (i % 3), 40 + 4 * (i % 4),
                            "R", ["b0", "k1", "s0", "g", "e2", "b3"][i % 6]))
        out += [comp(5, 5, 10, 10, "O", "r"), comp(700, 500, 40, 11, "R", "g")]
        return out
    if "terrainbuttons" in file:
        # The drawer reads a grid button's look and item from its column and
        # row ((x + 4) / 62, (y + 4) / 54) and a tree button's look from
        # (x - 500) / 80: the pieces keep to those cells, two pixels in from the
        # picture's edges so that the frames' tips are not cut.
        out = []
        for row in range(7):
            for col in range(8):
                out.append(comp(62 * col + 2, 54 * row + 2, 58, 50, "R", "b1"))
        for kind in range(3):
            for state in range(4):
                out.append(comp(502 + 80 * state, 150 * kind + 10, 56, 120, "R", "g1"))
        out.append(comp(10, 420, 20, 20, "O", "w"))
        return out
    if file == "holemark.pcx":
        return [comp(4 + 40 * (i % 9), 4 + 60 * (i // 9), 36, 52, "R", "w") for i in range(18)]
    if file == "3mainlowerleft.pcx":
        return [comp(0, 430, 215, 170, "D", "b"), comp(600, 50, 36, 38, "O", "b")]
    return None


def stack_comps(name, w, h, n):
    """Info screens: full-width bars that stack into trays, a dark bar under
    them, then widgets in the room below it."""
    out = [comp(0, 129, 799, 17, "R", "b"), comp(0, 169, 799, 17, "R", "b"),
           comp(0, 200, 799, 40, "R", "s"), comp(0, 240, 799, 40, "R", "s"), comp(0, 280, 799, 40, "R", "s")]
    out += [comp(20, 340, 760, 24, "R", "k")]
    out += grid_comps(name, w, h - 376, n - len(out), top=372)
    return out[:n]


def picture_list():
    """(name, w, h, key, full, comps or None) for every interface picture."""
    P = []

    def add(name, w, h, key="ff00ff", full=False, comps=None, n=None):
        P.append([name, w, h, key, full, comps, 10 if n is None else n])

    # top level
    add("BLDG.PCX", 800, 600, comps=grid_comps("BLDG.PCX", 800, 600, 22))
    add("cliffs01.pcx", 800, 600, comps=[])
    add("creditsbckgrd.pcx", 800, 600, key="-", full=True, comps=[])
    add("logo.pcx", 800, 600, key="-", full=True, n=4)
    add("splash.pcx", 800, 600, key="-", full=True, n=3)
    add("black.pcx", 800, 600, key="-", full=True, comps=[])
    # Data, Flics
    add("Data/Compass.pcx", 64, 64, n=3)
    add("Data/MapIcons.pcx", 256, 64, n=16)
    add("Data/Loading Bar.pcx", 400, 24, n=2)
    add("Data/Cursors.pcx", 128, 32, n=8)
    add("Flics/Bldgs/BuildIcons.pcx", 320, 160, n=24)
    # heads and bodies
    for n in ("F_Amber", "F_Bella", "F_Clara", "F_Dora", "F_Edna", "M_Adam", "M_Bert", "M_Carl",
              "M_Dino", "M_Ed"):
        add("Heads/%s.pcx" % n, 140, 420, comps=[])
    for b in ("FemalePLS", "FemaleSSS", "FemaleKLS", "FemaleSK", "FemaleModel", "FemaleFat",
              "FemalePLS_sm", "FemaleSSS_sm", "FemaleAging", "FemaleFitness"):
        add("Bodies/%s.pcx" % b, 60, 100 if "_sm" not in b else 70, comps=[])
    for b in ("MalePLS", "MaleKLS", "MaleSSS", "malepss_sm", "MaleFat", "MaleAging", "MalePolitician",
              "MaleKLS_sm", "MaleSoda", "MaleLean"):
        add("Bodies/%s.pcx" % b, 60, 100 if "_sm" not in b else 70, comps=[])
    # interface
    I = "Interface/"
    add(I + "TitleBASE.pcx", 800, 600, key="-", full=True, n=8)
    add(I + "TitleUnSel.pcx", 800, 600)
    add(I + "TitleMO.pcx", 800, 600)
    add(I + "TitleSelDiffUnSel.pcx", 800, 600, key="-", full=True)
    add(I + "TitleSelDiffMO.pcx", 800, 600)
    add(I + "WorldBase.pcx", 800, 600, key="-", full=True, n=6)
    add(I + "3mainLowerLeft.pcx", 800, 600)
    for t in ("Parkland", "Links", "Desert", "Tropical"):
        add(I + "Choose%sButtons.pcx" % t, 252, 52, n=4)
        add(I + "%sLayout.pcx" % t, 800, 600)
        add(I + "%sTerrainButtons.pcx" % t, 800, 600)
    add(I + "BuildPanel.pcx", 800, 600, n=30)
    add(I + "BuildingPanel.pcx", 800, 600)
    add(I + "AmenitiesPanel.pcx", 800, 600)
    add(I + "MemberPanel.pcx", 800, 600, n=40)
    add(I + "RevUvirPanel.pcx", 800, 600, n=40)
    add(I + "EmployeePanel.pcx", 800, 600, n=40)
    add(I + "GolfBallHaloPageMale.pcx", 1400, 840, comps=[])
    add(I + "GolfBallHaloPageFemale.pcx", 1400, 840, comps=[])
    add(I + "MaleExpressionsFlat.pcx", 1000, 744, comps=[])
    add(I + "FemaleExpressionsFlat.pcx", 1000, 744, comps=[])
    add(I + "holemark.pcx", 400, 130)
    add(I + "Top10Board.pcx", 800, 600, key="-", full=True, n=12)
    add(I + "Bulletin Board.pcx", 800, 600, key="-", full=True, n=10)
    add(I + "Buttons.pcx", 640, 480)
    add(I + "ChooseAlphaButtons.pcx", 252, 52)  # placeholder: removed below (its alpha sheet is the orphan)
    more = ["MainMenu.pcx", "OptionsMenu.pcx", "LoadGame.pcx", "SaveGame.pcx", "Staff Panel.pcx",
            "Finance Panel.pcx", "Weather Icons.pcx", "Map Panel.pcx", "Tool Bar.pcx", "Message Box.pcx",
            "SpeedButtons.pcx", "Zoom Buttons.pcx", "Score Card.pcx", "ScrollBar.pcx", "TabStrip.pcx",
            "CheckBoxes.pcx", "SliderKnob.pcx", "MiniMapFrame.pcx", "HoleInfo.pcx", "GreenKeeper.pcx",
            "Tournament.pcx", "Awards.pcx", "Calendar.pcx", "PriceTags.pcx", "DialogFrame.pcx",
            "Help Panel.pcx", "PopupTray.pcx"]
    for m in more:
        full = fnv(m) % 5 == 0
        add(I + m, 800 if fnv(m) % 2 else 640, 600 if fnv(m) % 3 else 480, key="-" if full else "ff00ff",
            full=full, n=10)
    P = [p for p in P if p[0] != I + "ChooseAlphaButtons.pcx"]
    S = I + "infoscreens/"
    add(S + "coursereport.pcx", 800, 512, n=30)
    add(S + "BKA.pcx", 800, 600, n=30)
    for m in ("golferreport.pcx", "staffreport.pcx", "financereport.pcx", "weatherreport.pcx",
              "awardsreport.pcx", "tournamentreport.pcx", "membersreport.pcx", "amenityreport.pcx",
              "holereport.pcx", "Year End.pcx", "Prize Money.pcx", "Course Rating.pcx", "Member List.pcx",
              "top10.pcx", "bulletin.pcx", "ratings.pcx", "visitors.pcx", "shops.pcx", "wages.pcx",
              "loans.pcx", "summary.pcx"):
        full = m in ("top10.pcx", "bulletin.pcx")
        add(S + m, 800, 600, key="-" if full else "ff00ff", full=full, n=30)
    return P


def alpha_list(pictures):
    I = "Interface/"
    S = I + "infoscreens/"
    names = [I + "AmenitiesPanel_A.pcx", I + "ChooseAlphaButtons_A.pcx", I + "BuildPanel_A.pcx",
             I + "BuildingPanel_A.pcx", I + "MemberPanel_A.pcx", I + "RevUvirPanel_A.pcx",
             I + "EmployeePanel_A.pcx", I + "TitleUnSel_A.pcx", I + "TitleMO_alpha.pcx",
             I + "3mainLowerLeft_A.pcx", I + "ParklandLayout_A.pcx", I + "DesertTerrainButtons_A.pcx",
             I + "holemark_A.pcx", I + "Buttons_A.pcx", I + "Score Card_A.pcx", I + "ScrollBar_alpha.pcx",
             I + "MainMenu_A.pcx", I + "TabStrip_A.pcx", I + "TitleSelDiffMO_A.pcx",
             S + "coursereport_alpha.pcx", S + "BKAreport_alpha.pcx", S + "golferreport_alpha.pcx",
             S + "staffreport_alpha.pcx", S + "financereport_alpha.pcx", S + "weatherreport_alpha.pcx",
             S + "awardsreport_alpha.pcx", S + "holereport_alpha.pcx", S + "summary_alpha.pcx",
             S + "wages_alpha.pcx", S + "loans_alpha.pcx", S + "shops_alpha.pcx"]
    size = {p[0].lower(): (p[1], p[2]) for p in pictures}
    out = []
    for a in names:
        base = a.lower().replace("_alpha.pcx", ".pcx").replace("_a.pcx", ".pcx").replace("bkareport.pcx", "bka.pcx")
        w, h = size.get(base, (252, 52))
        out.append((a, w, h))
    return out


# ---------------------------------------------------------------- the rest

OVERLAYS = ["Path.tga", "PathX.tga", "PathCap.tga", "PathCapX.tga", "PathCurve.tga", "PathCurveX.tga",
            "PathInside.tga", "PathInsideX.tga", "RedRingThin.tga"]

KEYS = {
    "desert": "Tees|Green|Sand Trap|Desert|Pot Bunker|Ravine|Water|Joshua Tree|Cactus|Palm Tree|Fairway|"
              "Firm Fairway|Rough|Waste bunker|Brush|Rocks|END",
    "links": "Tees|Green|Sand Trap|Pot Bunker|Burn|Water|Maple Tree|Pine|Scots Pine|Fairway|Firm Fairway|"
             "Rough|Deep rough|Gorse|Waste bunker|Rocks|END",
    "parkland": "Tees|Green|Sand Trap|Stream|Water|Tree|Pine tree|Palm tree|Fairway|Firm Fairway|Rough|"
                "Deep rough|Pot Bunker|Waste bunker|Brush|Rocks|END",
    "tropical": "Tees|Green|Sand Trap|Stream|Water|Tropical Bush|Tropical Tree|Palm Tree|Fairway|"
                "Firm Fairway|Rough|Deep rough|Pot Bunker|Waste bunker|Brush|Rocks|END",
}

HEADER = [
    "# Layout of the free asset set: one line per file of the classic game folder, ordered by path without regard to case.",
    "# P name w h key(hex or -) full|cut count, then count component lines: two spaces, x y w h shape style.",
    "# A name w h (alpha sheet) | L name w h (palette sheet) | G name w h (overlay) | T name (terrain texture)",
    "# F name w h views frames cx cy ms mask speed | W name seconds | K name key|key|...|END",
]

TOTAL_COMPONENTS = 4091


def build():
    entries = []  # (sort key, [lines])
    for folder in sprite_folders():
        for n in folder.names():
            entries.append((n, [sprite_line(n)]))
    # Six animations carry a mask that differs from their view count.
    odd_masks = [15, 255, 3, 1, 15, 255]
    views_of = lambda e: int(e[1][0].split(" ")[-7])
    plain = sorted([e for e in entries if views_of(e) == 1 and e[0].lower().startswith("flics/water/")],
                   key=lambda e: e[0].lower()) + \
        sorted([e for e in entries if views_of(e) == 0], key=lambda e: e[0].lower())
    for mask in odd_masks:
        e = next(e for e in plain if (1 << views_of(e)) - 1 != mask)
        plain.remove(e)
        words = e[1][0].split(" ")
        words[-2] = str(mask)
        e[1][0] = " ".join(words)
    rules = [0] * 7
    for folder in sheet_folders():
        for n in folder.names():
            w, h = sheet_size(n)
            entries.append((n, ["L %s %d %d" % (n, w, h)]))
            rules[sheet_rule(n.lower())] += 1
    if rules[1:] != [32, 10, 26, 40, 82, 274]:
        raise SystemExit("palette sheet rules: %s" % rules[1:])
    for folder in sound_folders():
        for n in folder.names():
            entries.append((n, ["W %s %s" % (n, sound_secs(n))]))
    for folder in texture_folders():
        for n in folder.names():
            entries.append((n, ["T " + n]))
    for theme in ("Desert", "Links", "Parkland", "Tropical"):
        for o in OVERLAYS:
            n = "Data/Textures/%s/%s" % (theme, o)
            entries.append((n, ["G %s 64 64" % n]))
    for theme, keys in KEYS.items():
        n = "Interface/%s.txt" % theme
        entries.append((n, ["K %s %s" % (n, keys)]))
    pictures = picture_list()
    fixed = 0
    flexible = []
    for p in pictures:
        name, w, h, key, full, comps, n = p
        if comps is None:
            comps = special_comps(name.lower())
            if comps is not None:
                p[5] = comps
        if p[5] is not None:
            fixed += len(p[5])
        else:
            flexible.append(p)
    # Spread what is left of the component lines over the other pictures.
    left = TOTAL_COMPONENTS - fixed
    weights = sum(p[6] for p in flexible)
    given = 0
    for i, p in enumerate(flexible):
        k = left - given if i == len(flexible) - 1 else p[6] * left // weights
        given += k
        low = p[0].lower()
        p[5] = stack_comps(p[0], p[1], p[2], k) if "infoscreens/" in low else grid_comps(p[0], p[1], p[2], k)
        assert len(p[5]) == k, p[0]
    for name, w, h, key, full, comps, _ in pictures:
        lines = ["P %s %d %d %s %s %d" % (name, w, h, key, "full" if full else "cut", len(comps))] + comps
        entries.append((name, lines))
    for a, w, h in alpha_list(pictures):
        entries.append((a, ["A %s %d %d" % (a, w, h)]))
    entries.sort(key=lambda e: e[0].lower())
    keys = [e[0].lower() for e in entries]
    if len(set(keys)) != len(keys):
        raise SystemExit("two entries differ only in case")
    out = list(HEADER)
    for _, lines in entries:
        out.extend(lines)
    return "".join(line + "\n" for line in out)


def main():
    text = build()
    if len(sys.argv) > 1:
        with open(sys.argv[1], "w", encoding="ascii", newline="\n") as f:
            f.write(text)
    else:
        sys.stdout.write(text)


if __name__ == "__main__":
    main()
