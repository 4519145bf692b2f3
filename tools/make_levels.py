#!/usr/bin/env python3
"""Writes the level scene (content/scenes/levels.json) and the arena
(content/scenes/arena.json).

The fifteen levels share one scene and one player; each level is a corridor of
rooms laid out along +z at its own place along x, switched on by the level
manager. Keeping them in code keeps the fifteen layouts consistent (walls, exit,
navigation floor, start point, "Target") while each level only lists what stands
in it. Run it after changing a layout: python3 tools/make_levels.py
"""

import json
import os

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SCENES = os.path.join(ROOT, "content", "scenes")

LEVEL_SPACING = 300  # levels stand this far apart along x
CORRIDOR_WIDTH = 16
WALL_HEIGHT = 4  # inner walls: baffles and cover
# The outer walls stand above the highest jump: 6 units from the top of the highest
# thing a player can stand on (a 3.3-high ledge), plus the player's own height.
BOUND_HEIGHT = 12
DOORWAY_WIDTH, DOORWAY_HEIGHT = 4, 3  # a side room's doorway: the size of its door's leaf
KILL_MARGIN = 100  # the kill volume reaches this far past the walls on every side
KILL_TOP = -20
KILL_DEPTH = 10  # thick: a body falling fast cannot pass through it in one step
PIVOT_HEIGHT = 0.9  # the player's pivot, mid-body: enemies' sight lines end there
FLOOR_DEPTH = 4  # thick floors: a body shoved hard against one cannot pass through


def box(name, size, position, tag="Untagged", layer="Level", walkable=False, trigger=False, **extra):
    collider = {"type": "BoxCollider", "size": list(size)}
    if walkable:
        collider["walkable"] = True
    if trigger:
        collider["isTrigger"] = True
    obj = {"name": name, "tag": tag, "layer": layer, "position": list(position),
           "components": [collider, {"type": "MeshRenderer"}]}
    obj.update(extra)
    return obj


def kill_volume(width, length, z=0):
    """Far below the floor and well past the walls: whatever falls out of the
    playing space meets "death" there instead of falling for ever. Its kinematic
    body keeps it out of the navigation mesh, which is built from static colliders
    only."""
    size = [width + 2 * KILL_MARGIN, KILL_DEPTH, length + 2 * KILL_MARGIN]
    position = [0, KILL_TOP - KILL_DEPTH / 2, z]
    return {"name": "KillVolume", "tag": "death", "layer": "Level", "position": position,
            "components": [{"type": "BoxCollider", "size": list(size)},
                           {"type": "Rigidbody", "isKinematic": True, "useGravity": False}]}


def image(name, width=0.2, height=0.2, **extra):
    """A picture the gaze looks through: only buttons catch it."""
    obj = {"name": name, "components": [{"type": "Image", "width": width, "height": height, "raycastTarget": False}]}
    obj.update(extra)
    return obj


def text(name, value, width=1, height=0.2, **extra):
    obj = {"name": name, "components": [{"type": "Text", "text": value, "width": width, "height": height,
                                         "raycastTarget": False}]}
    obj.update(extra)
    return obj


def sound(clip, loop=False, spatial=True):
    """A sound source; clips are made by tools/make_sounds.py."""
    c = {"type": "AudioSource", "clip": clip}
    if loop: c["loop"] = True
    if not spatial: c["spatial"] = False
    return c


def gaze_button(name, label, on_click, position):
    return {"name": name, "position": list(position), "components": [
        {"type": "Image", "width": 0.5, "height": 0.15},
        {"type": "Button", "onClick": [{"target": "Viewer/Head/Confirm", "call": "AudioSource.Play"}] + on_click},
        {"type": "VRTargetItem"},
    ], "children": [text("Label", label, 0.5, 0.15)]}


# --- the player ---------------------------------------------------------------

def player():
    """The player: pivot mid-body, the upper body (child 0) with the four hand
    models at its child 1 and the projectile muzzle at its child 5. The viewer
    rides close behind the shoulders, so shots from the head camera go where the
    upper body points."""
    # A weapon taken in hand is heard being readied.
    hands = [{"name": "Hand%d" % i, "active": i == 0, "components": [{"type": "MeshRenderer"}, sound("reload")]}
             for i in range(4)]
    upper = {"name": "UpperBody", "position": [0, 0.3, 0], "children": [
        {"name": "Torso", "components": [{"type": "Animator", "controller": "torso"}]},
        {"name": "Hands", "children": hands},
        {"name": "Figure", "components": [{"type": "PlayerInsta", "parts": [
            "Player/UpperBody/Figure/Item%d" % n for n in range(17)]}],
         "children": [{"name": "Item%d" % n, "active": False,
                       "components": [{"type": "MeshRenderer"}]} for n in range(17)]},
        {"name": "MuzzleFlash", "position": [0.3, 0, 0.8]},
        {"name": "Legs", "components": [{"type": "Animator", "controller": "legs"}]},
        {"name": "Muzzle", "position": [0.3, 0, 1.0]},
    ]}
    return {
        "name": "Player", "tag": "Player", "layer": "Player", "position": [0, 1.1, 0],
        "components": [
            {"type": "Rigidbody", "mass": 70, "useGravity": False, "freezeRotation": True},
            {"type": "BoxCollider", "size": [0.8, 1.8, 0.8], "friction": 0},
            {"type": "PlayerManager",
             "gunlist": ["Pistol", "Rifle", "SniperRifle", "GrenadeLauncher"], "currentlyEquiped": 0,
             "rbtorso": "Player/UpperBody/Torso", "rblegs": "Player/UpperBody/Legs",
             "farpointcamera": "Viewer/Head/FarPoint",
             "hpbar": "Viewer/Hud/HpBar", "blur": "Viewer/Hud/Blur",
             "defeatscreen": "Viewer/Hud/Defeat",
             "hppickeffect": "Player/HealthEffect", "pickupeffect": "Player/PickupEffect",
             "hiteffect": "HitFlash",
             "shooteffectposition": "Player/UpperBody/MuzzleFlash",
             "shooteffectPistol": "PistolShot", "shooteffectRifle": "RifleShot",
             "shooteffectSniper": "SniperShot",
             "soundgrenadelauncher": "Player/LauncherSound", "footstep": "Player/Footstep",
             "Specialweaponpanel": "Viewer/Hud/Special",
             "Currammo": "Viewer/Hud/Special/Ammo",
             "snpammo": "Viewer/Hud/Special/SniperIcon",
             "gmammo": "Viewer/Hud/Special/GrenadeIcon",
             "riflepanel": "Viewer/Hud/RiflePanel",
             "riflefiller": "Viewer/Hud/RiflePanel/Heat",
             "Announcer": "Viewer/Hud/Announcer"},
        ],
        "children": [
            upper,
            # Switched on at each pick-up; they switch themselves off again so the next one chimes too.
            {"name": "HealthEffect", "active": False,
             "components": [sound("pickup_health"), {"type": "DisableAfter", "seconds": 0.6}]},
            {"name": "PickupEffect", "active": False,
             "components": [sound("pickup_currency"), {"type": "DisableAfter", "seconds": 0.5}]},
            {"name": "LauncherSound", "active": False, "components": [sound("grenade_launch")]},
            {"name": "Footstep", "active": False, "components": [sound("footstep", loop=True)]},
        ],
    }


def result_screen(name, title, reward_name, buttons=()):
    """Victory and defeat screens share a layout: child 5 is the stars group (its
    children 0 and 1 the second and third star), child 6 holds the amount text."""
    children = [
        text("Title", title),
        image("Frame"), image("Icon"), image("Ribbon"), image("Shade"),
        {"name": "Stars", "active": False, "children": [image("Star2", active=False),
                                                        image("Star3", active=False)]},
        {"name": reward_name, "children": [text("Amount", "0")]},
    ]
    children.extend(buttons)
    return {"name": name, "active": False,
            "components": [{"type": "Image", "width": 2, "height": 1.5, "raycastTarget": False}],
            "children": children}


def viewer(with_defeat_buttons=True):
    """The head-tracked camera riding behind the player, its far point, the shooting
    point (child 0) and the gaze reticle; beside it the heads-up display, which
    follows the viewer but not the head's turn, so the gaze can pick its buttons."""
    retry = [gaze_button("Retry", "Retry", [{"target": "Menus", "call": "UiPop.loadscene2"}], [-0.4, -0.4, 0]),
             gaze_button("ToMenu", "Menu", [{"target": "Menus", "call": "UiPop.loadscene1"}], [0.4, -0.4, 0])]
    hud = {"name": "Hud", "layer": "UI", "position": [0, 0, 2], "components": [{"type": "Canvas"}], "children": [
        image("HpBar", 0.6, 0.05, position=[0, 0.6, 0]),
        image("Blur", 2, 2, active=False),
        {"name": "Victory", "active": False},  # replaced below
        result_screen("Defeat", "Defeated", "Earned", retry if with_defeat_buttons else ()),
        {"name": "Special", "active": False, "position": [0.7, -0.5, 0], "children": [
            text("Ammo", "0/0", 0.3, 0.1),
            image("SniperIcon", active=False),
            image("GrenadeIcon", active=False)]},
        {"name": "RiflePanel", "active": False, "position": [0.7, -0.6, 0], "children": [
            image("Heat", 0.3, 0.05)]},
        {"name": "Announcer", "active": False, "position": [0, 0.4, 0], "components": [
            {"type": "Text", "text": "", "width": 1.2, "height": 0.15, "raycastTarget": False},
            {"type": "anouncer"}, sound("heat_alarm", spatial=False)]},
    ]}
    hud["children"][2] = result_screen("Victory", "Victory!", "Reward")
    reticle = {"name": "Reticle", "position": [0, 0, 2], "components": [
        {"type": "Image", "width": 0.05, "height": 0.05, "raycastTarget": False},
        {"type": "RadialReticle", "_reticleTransform": "Viewer/Head/Reticle", "_camera": "Viewer/Head",
         "_radialImage": "Viewer/Head/Reticle"}]}
    head = {"name": "Head", "tag": "MainCamera", "position": [0, 0, 0], "components": [
        {"type": "Camera", "fieldOfView": 60}, {"type": "HeadTracking"},
    ], "children": [
        {"name": "ShootingPoint", "position": [0, 0, 1]},
        {"name": "FarPoint", "position": [0, 0, 40]},
        reticle,
        {"name": "Confirm", "components": [sound("gaze_confirm", spatial=False) | {"playOnAwake": False}]},
    ]}
    return {"name": "Viewer", "position": [2, 3, -10], "components": [
        {"type": "CameraFollow", "player": "Player", "CameraPivotLocation": "Player/UpperBody",
         "CameraPivotLocation2": "Player/UpperBody/MuzzleFlash", "cameraDistance": 3, "xOffset": 0,
         "yOffset": 0.7}], "children": [head, hud]}


# --- levels -------------------------------------------------------------------

class Level:
    def __init__(self, number, length):
        self.number = number
        self.length = length
        self.objects = []
        self.count = {}
        self.openings = []  # z of each doorway through the right wall, into a side room

    def unique(self, base):
        self.count[base] = self.count.get(base, 0) + 1
        return "%s%d" % (base, self.count[base])

    def path(self, name):
        return "Levels/Level%d/%s" % (self.number, name)

    def add(self, obj):
        self.objects.append(obj)
        return obj

    def place(self, template, base, position, rotation=None, **extra):
        obj = {"template": template, "name": self.unique(base), "position": list(position)}
        if rotation is not None:
            obj["rotation"] = list(rotation)
        obj.update(extra)
        return self.add(obj)

    def pickup(self, kind, position):
        return self.place(kind + "Pickup", kind, position)

    def right_wall(self):
        """The corridor's right wall, broken by each side room's doorway: pieces
        between the doorways and a lintel over each, all of them WallRight."""
        x, z, pieces = CORRIDOR_WIDTH / 2 + 0.5, -4.0, []

        def piece(size, position):
            name = "WallRight" if not pieces else "WallRight%d" % (len(pieces) + 1)
            pieces.append(box(name, size, position))

        for at in sorted(self.openings):
            start, end = at - DOORWAY_WIDTH / 2, at + DOORWAY_WIDTH / 2
            piece([1, BOUND_HEIGHT, start - z], [x, BOUND_HEIGHT / 2, (z + start) / 2])
            above = BOUND_HEIGHT - DOORWAY_HEIGHT
            piece([1, above, DOORWAY_WIDTH], [x, DOORWAY_HEIGHT + above / 2, at])
            z = end
        end = self.length + 4
        piece([1, BOUND_HEIGHT, end - z], [x, BOUND_HEIGHT / 2, (z + end) / 2])
        return pieces

    def build(self):
        half = self.length / 2
        shell = [
            box("Floor", [CORRIDOR_WIDTH, FLOOR_DEPTH, self.length + 8], [0, -FLOOR_DEPTH / 2, half], tag="ground",
                walkable=True),
            kill_volume(CORRIDOR_WIDTH, self.length + 8, half),
            box("WallLeft", [1, BOUND_HEIGHT, self.length + 8], [-CORRIDOR_WIDTH / 2 - 0.5, BOUND_HEIGHT / 2, half]),
            *self.right_wall(),
            box("WallBack", [CORRIDOR_WIDTH, BOUND_HEIGHT, 1], [0, BOUND_HEIGHT / 2, -4.5]),
            # Nothing lies beyond the exit: a jump over it meets this wall.
            box("WallFront", [CORRIDOR_WIDTH, BOUND_HEIGHT, 1], [0, BOUND_HEIGHT / 2, self.length + 4.5]),
            {"name": "Start", "position": [0, PIVOT_HEIGHT + 0.2, 0]},
            {"name": "Target", "tag": "Target", "position": [0, 1, self.length / 2]},
            box("Exit", [6, 3, 1], [0, 1.5, self.length], components_extra=None),
        ]
        exit_ = shell[-1]
        exit_.pop("components_extra", None)
        exit_["components"].append({"type": "VictoryManager", "startPoint": self.path("Start"),
                                    "victorycanv": "Viewer/Hud/Victory", "blur": "Viewer/Hud/Blur"})
        return {"name": "Level%d" % self.number, "active": False,
                "position": [LEVEL_SPACING * (self.number - 1), 0, 0],
                "children": shell + self.objects}


# --- what stands in the levels -------------------------------------------------
# Enemies and turrets are templates; the level only places them and, through
# "set", gives them what lies in the level (waypoints, the player, a projectile).

def enemy(l, template, position, hp=None, projectile=None, ai=None, **ai_fields):
    sets = []
    if hp is not None:
        sets.append({"type": "Enemy", "MaxHP": hp})
    if projectile is not None or ai_fields:
        fields = dict(ai_fields)
        if projectile is not None:
            fields["projectile"] = projectile
        sets.append(dict({"type": ai}, **fields))
    extra = {"set": sets} if sets else {}
    return l.place(template, template, position, **extra)


def ranged(l, position, hp=60, projectile=None, range_=14):
    return enemy(l, "RangedEnemy", position, hp, projectile, "EnemyAI1", range=range_)


def chaser(l, position, hp=60, look=12):
    obj = enemy(l, "Chaser", position, hp)
    obj.setdefault("set", []).append({"type": "EnemyAI2", "target": "Player", "lookRadius": look})
    return obj


def patroller(l, points, hp=60):
    names = []
    for p in points:
        name = l.unique("Waypoint")
        l.add({"name": name, "position": list(p)})
        names.append(l.path(name))
    obj = enemy(l, "Patroller", points[0], hp)
    obj.setdefault("set", []).append({"type": "EnemyAI2_withWaypoints", "patrolPoints": names})
    return obj


def walker(l, a, b, hp=40):
    pa, pb = l.unique("PointA"), l.unique("PointB")
    l.add({"name": pa, "position": list(a)})
    l.add({"name": pb, "position": list(b)})
    obj = enemy(l, "TwoPointWalker", a, hp)
    obj.setdefault("set", []).append({"type": "enemyBehavior", "pointA": l.path(pa), "pointB": l.path(pb)})
    return obj


def turret(l, kind, position, hp=80, projectile=None, range_=14):
    template, ai = {"burst": ("BurstTurret", "TurretBurst"), "hard": ("HardTurret", "TurretHard"),
                    "ray": ("RayTurret", "turretRay")}[kind]
    return enemy(l, template, position, hp, projectile, ai, range=range_)


def panel(l, position, ammo="SniperAmmo"):
    """A panel the player destroys for a star (the sniper rifle or a grenade do
    it; the pistol and rifle only hurt enemies), with ammunition beside it."""
    l.place("Panel", "Panel", position)
    l.pickup(ammo, [position[0] - 2, 0.3, position[2] - 4])


def mine(l, position):
    return l.place("Mine", "Mine", position)


def laser_trap(l, z, period=5):
    """Seven beams across the corridor, switched together; a beam that is on burns."""
    beams = []
    for i in range(7):
        beams.append({"name": "Laser%d" % (i + 1), "layer": "Trigger", "position": [0, 0.3 + 0.3 * i, 0],
                      "components": [{"type": "BoxCollider", "size": [CORRIDOR_WIDTH, 0.05, 0.1], "isTrigger": True},
                                     {"type": "FireTrapDamage"}, {"type": "MeshRenderer"}]})
    name = l.unique("LaserTrap")
    fields = {"laser%d" % (i + 1): l.path("%s/Laser%d" % (name, i + 1)) for i in range(7)}
    l.add({"name": name, "position": [0, 0, z], "components": [dict({"type": "LaserTrap", "period": period}, **fields)],
           "children": beams})


def fire_trap(l, position, size=(4, 1, 4)):
    l.add({"name": l.unique("FireTrap"), "layer": "Trigger", "position": list(position), "components": [
        {"type": "BoxCollider", "size": list(size), "isTrigger": True}, {"type": "FireTrapDamage"},
        {"type": "MeshRenderer"}]})


def side_room(l, z, door=False, loot=("Currency", "Currency")):
    """A bonus room off the corridor's right wall, behind a door opened by gazing
    at its console, or open."""
    x = CORRIDOR_WIDTH / 2 + 4
    room = l.unique("SideRoom")
    l.openings.append(z)
    # Its walls are outer walls too, as high as the corridor's.
    # The floor reaches under the doorway to the corridor's floor.
    l.add(box(room + "Floor", [7.5, 1, 8], [x - 0.25, -0.5, z], tag="ground", walkable=True))
    l.add(box(room + "Back", [1, BOUND_HEIGHT, 8], [x + 4, BOUND_HEIGHT / 2, z]))
    l.add(box(room + "SideA", [7, BOUND_HEIGHT, 1], [x, BOUND_HEIGHT / 2, z - 4.5]))
    l.add(box(room + "SideB", [7, BOUND_HEIGHT, 1], [x, BOUND_HEIGHT / 2, z + 4.5]))
    for i, kind in enumerate(loot):
        l.pickup(kind, [x + 1, 0.3, z - 2 + 2 * i])
    if not door:
        return
    name = l.unique("Door")
    wall_x = CORRIDOR_WIDTH / 2 + 0.5
    l.add({"name": name, "position": [wall_x, 0, z], "components": [
        {"type": "Doors", "startMarker": l.path(name + "/Closed"), "endMarker": l.path(name + "/Open"),
         "speed": 2, "soundblock": l.path(name + "/Sound")}, {"type": "doorlock"}],
        "children": [
            {"name": "Closed", "position": [0, 1.5, 0]},
            {"name": "Open", "position": [0, 4.6, 0]},
            box("Leaf", [1, 3, 4], [0, 1.5, 0]),
            {"name": "Sound", "active": False, "components": [sound("door_open")]},
            {"name": "Console", "layer": "UI", "position": [-1, 1.6, -3], "rotation": [0, -90, 0],
             "components": [{"type": "Canvas"}], "children": [
                {"name": "DoorConsole", "components": [
                    {"type": "Image", "width": 0.6, "height": 0.6},
                    {"type": "VRTargetItem", "m_completionEvent": [{"target": l.path(name), "call": "Doors.opendoors"}]}],
                 "children": [text("Label", "Open", 0.5, 0.2)]}]},
        ]})


def spinner(l, position, speeds=(0, 1, 0)):
    l.add({"name": l.unique("Crystal"), "position": list(position), "components": [
        {"type": "MeshRenderer"}, dict(zip(("x", "y", "t"), speeds), type="Effect")]})


def sign(l, position, columns=4, rows=2, fps=8):
    l.add({"name": l.unique("Sign"), "position": list(position), "components": [
        {"type": "MeshRenderer", "sharedMaterial": "SignSheet"},
        {"type": "sprite_sheet", "_uvTieX": columns, "_uvTieY": rows, "_fps": fps}]})


def moving_platform(l, a, b, spin=(0, 0, 0)):
    """A platform shuttling between two waypoint volumes, carrying whoever stands on it."""
    pa, pb = l.unique("PlatformPointA"), l.unique("PlatformPointB")
    for name, tag, at in ((pa, "pointa", a), (pb, "pointb", b)):
        l.add({"name": name, "tag": tag, "layer": "Trigger", "position": list(at),
               "components": [{"type": "BoxCollider", "size": [0.5, 0.5, 0.5], "isTrigger": True}]})
    l.add({"name": l.unique("Platform"), "tag": "platform", "layer": "Level", "position": list(a), "components": [
        {"type": "BoxCollider", "size": [3, 0.3, 3]}, {"type": "Rigidbody", "isKinematic": True, "useGravity": False},
        {"type": "MeshRenderer"},
        {"type": "PlatformMove", "pointa": l.path(pa), "pointb": l.path(pb), "x": spin[0], "y": spin[1], "t": spin[2]},
        {"type": "platfromstick"}, sound("platform_hum", loop=True)]})


def invisible_platform(l, z):
    """A glass wall across a side passage that gives way while the player stands
    in the zone before it."""
    x = -CORRIDOR_WIDTH / 2 + 2
    wall = l.unique("GlassWall")
    verts = [[-1.5, 0, 0], [1.5, 0, 0], [1.5, 3, 0], [-1.5, 3, 0]]
    l.add({"name": wall, "layer": "Level", "position": [x, 0, z], "components": [
        {"type": "MeshCollider", "vertices": verts, "triangles": [0, 1, 2, 0, 2, 3]}, {"type": "MeshRenderer"}]})
    l.add({"name": l.unique("GlassZone"), "layer": "Trigger", "position": [x, 1, z - 1.5], "components": [
        {"type": "BoxCollider", "size": [3, 2, 2], "isTrigger": True},
        {"type": "InviColliderTrigger", "_platformForInvi": l.path(wall)}]})
    l.pickup("Currency", [x, 0.3, z + 2])


def stairs_behind_switches(l, z):
    """Two switches power a field over a ledge; once both are destroyed the hidden
    stairs to the ledge appear and the field goes out."""
    field = l.unique("LightningField")
    l.add({"name": field, "layer": "Trigger", "position": [-5, 3.5, z + 3], "components": [
        {"type": "BoxCollider", "size": [4, 1, 3], "isTrigger": True}, {"type": "FireTrapDamage"},
        {"type": "MeshRenderer"}]})
    switches = []
    for dx in (-3, 3):
        name = l.unique("Switch")
        l.add({"name": name, "tag": "enemy", "layer": "Default", "position": [dx, 1, z - 4], "components": [
            {"type": "BoxCollider", "size": [0.6, 1, 0.6]}, {"type": "MeshRenderer"},
            {"type": "Enemy", "MaxHP": 30, "dropTable": ["CurrencyPickup"]},
            {"type": "DestructableSwitch", "LightningField": l.path(field)}]})
        switches.append(l.path(name))
    stairs = l.unique("Stairs")
    l.add({"name": stairs, "active": False, "position": [-5, 0, z], "children": [
        box("Step%d" % i, [4, 0.3, 1], [0, 0.15 + 0.3 * i, 0.8 * i], tag="ground", walkable=True) for i in range(10)]})
    l.add(box(l.unique("Ledge"), [4, 0.3, 3], [-5, 3.15, z + 9.5], tag="ground", walkable=True))
    l.pickup("Currency", [-5, 3.6, z + 9.5])
    l.add({"name": l.unique("StairEnabler"), "components": [
        {"type": "StairEnabler", "Switch1": switches[0], "Switch2": switches[1], "InviStairs": l.path(stairs)}]})


def ambush(l, z, templates=("RangedEnemy", "Chaser")):
    """A plate on the floor that calls enemies in when anything touches it."""
    points = []
    for i, _ in enumerate(templates):
        name = l.unique("AmbushPoint")
        l.add({"name": name, "position": [-5 + 10 * i, 0, z + 8]})
        points.append(l.path(name))
    l.add({"name": l.unique("AmbushPlate"), "layer": "Level", "position": [0, 0.05, z], "components": [
        {"type": "BoxCollider", "size": [CORRIDOR_WIDTH, 0.1, 1]},
        {"type": "CollideSpawning", "EnemiesToInstantiate": list(templates), "InstancePoints": points}]})


def animated_gate(l, z):
    """A gate by the wall that swings when the player touches it."""
    l.add({"name": l.unique("Gate"), "layer": "Level", "position": [-CORRIDOR_WIDTH / 2 + 1, 1.5, z], "components": [
        {"type": "BoxCollider", "size": [1, 3, 2]}, {"type": "MeshRenderer"},
        {"type": "Animator", "controller": "gate", "enabled": False}, {"type": "AnimatorBegin"}]})


# --- the fifteen levels ----------------------------------------------------------

def level1(l):
    # A trail of coins: the first level pays enough for a first purchase.
    for i in range(12):
        l.pickup("Currency", [(-1) ** i * 2.5, 0.3, 5 + 3 * i])
    l.pickup("Health", [5, 0.3, 30])
    panel(l, [6, 1, 36])
    spinner(l, [-6, 2, 20])
    sign(l, [0, 3, l.length - 1])


def level2(l):
    walker(l, [-5, 0, 20], [5, 0, 20])
    walker(l, [5, 0, 34], [-5, 0, 34])
    l.pickup("Currency", [4, 0.3, 10])
    panel(l, [-6, 1, 44])
    spinner(l, [6, 2, 28], (0, 2, 0))


def level3(l):
    ranged(l, [-5, 0, 30])
    ranged(l, [5, 0, 44])
    laser_trap(l, 20)
    l.pickup("Health", [-6, 0.3, 36])
    l.pickup("Currency", [6, 0.3, 12])
    panel(l, [6, 1, 50])


def level4(l):
    patroller(l, [[-5, 0, 24], [5, 0, 24], [0, 0, 36]])
    fire_trap(l, [-5, 0.5, 14])
    side_room(l, 30, door=True)
    l.pickup("Health", [-6, 0.3, 40])
    panel(l, [-6, 1, 56], ammo="GrenadeAmmo")


def level5(l):
    chaser(l, [-4, 0, 34])
    chaser(l, [4, 0, 46])
    turret(l, "ray", [0, 0, 58], range_=16)
    l.pickup("Health", [6, 0.3, 30])
    l.pickup("Currency", [-6, 0.3, 20])
    panel(l, [6, 1, 62])
    sign(l, [-6, 3, 10], 1, 1)


def lava(l, x, z0, z1, width=4):
    """A burning strip on the floor: touching it is death."""
    l.add(box(l.unique("Lava"), [width, 0.2, z1 - z0], [x, 0.1, (z0 + z1) / 2], tag="death"))


def level6(l):
    turret(l, "burst", [5, 0, 40])
    ranged(l, [-5, 0, 52])
    lava(l, 6, 8, 32)
    moving_platform(l, [6, 0.6, 10], [6, 0.6, 30], (0, 1, 0))
    l.pickup("Health", [-6, 0.3, 36])
    panel(l, [-6, 1, 70], ammo="GrenadeAmmo")


def level7(l):
    turret(l, "hard", [0, 0, 50])
    for z in (20, 28, 36):
        mine(l, [-5, 0.1, z])
        mine(l, [5, 0.1, z + 4])
    invisible_platform(l, 60)
    l.pickup("Health", [6, 0.3, 44])
    panel(l, [6, 1, 76])


def level8(l):
    ranged(l, [-5, 0, 56], projectile="EnemySniperBullet", range_=20)
    ranged(l, [5, 0, 70])
    stairs_behind_switches(l, 30)
    l.pickup("Health", [6, 0.3, 46])
    panel(l, [6, 1, 82])


def level9(l):
    animated_gate(l, 16)
    ambush(l, 34)
    ranged(l, [5, 0, 70], projectile="LauncherShell", range_=18)
    l.pickup("Health", [6, 0.3, 50])
    l.pickup("Currency", [-6, 0.3, 60])
    panel(l, [-6, 1, 88], ammo="GrenadeAmmo")


def level10(l):
    ranged(l, [-5, 0, 40], projectile="EnemyMissile", range_=18)
    chaser(l, [5, 0, 56])
    patroller(l, [[-5, 0, 70], [5, 0, 70], [0, 0, 80]])
    side_room(l, 24, door=True, loot=("Health", "Currency"))
    panel(l, [6, 1, 92])


def level11(l):
    turret(l, "hard", [-5, 0, 46], projectile="HomingMissile", range_=18)
    turret(l, "burst", [5, 0, 66])
    laser_trap(l, 30, period=4)
    l.pickup("Health", [6, 0.3, 56])
    moving_platform(l, [-5, 0.15, 72], [-5, 0.15, 88])
    panel(l, [6, 1, 100], ammo="GrenadeAmmo")


def level12(l):
    patroller(l, [[-5, 0, 30], [5, 0, 30], [0, 0, 42]])
    patroller(l, [[5, 0, 60], [-5, 0, 60], [0, 0, 72]])
    turret(l, "ray", [-6, 0, 86], range_=16)
    turret(l, "ray", [6, 0, 96], range_=16)
    for z in (50, 80):
        mine(l, [3, 0.1, z])
    l.pickup("Health", [-6, 0.3, 54])
    panel(l, [-6, 1, 104])


def level13(l):
    for i, z in enumerate((34, 54, 74)):
        chaser(l, [(-1) ** i * 4, 0, z], hp=80)
    turret(l, "burst", [-6, 0, 90])
    turret(l, "burst", [6, 0, 100])
    fire_trap(l, [0, 0.5, 62], (6, 1, 3))
    l.pickup("Health", [6, 0.3, 44])
    l.pickup("Health", [-6, 0.3, 84])
    panel(l, [6, 1, 110], ammo="GrenadeAmmo")


def level14(l):
    for i, z in enumerate((40, 64, 88)):
        ranged(l, [(-1) ** i * 5, 0, z], hp=80, projectile="EnemySniperBullet", range_=20)
    turret(l, "hard", [0, 0, 100], projectile="HomingMissile", range_=18)
    ambush(l, 52, ("Chaser", "RangedEnemy"))
    stairs_behind_switches(l, 20)
    l.pickup("Health", [6, 0.3, 76])
    panel(l, [-6, 1, 116])


def level15(l):
    l.place("Boss", "Boss", [0, 0, 96])
    ranged(l, [-6, 0, 50], hp=80)
    ranged(l, [6, 0, 70], hp=80, projectile="EnemyMissile", range_=18)
    for z in (40, 60, 80):
        l.pickup("Health", [(-1) ** (z // 20) * 6, 0.3, z])
    l.pickup("GrenadeAmmo", [-6, 0.3, 86])
    panel(l, [6, 1, 122], ammo="GrenadeAmmo")


LAYOUTS = {n: globals()["level%d" % n] for n in range(1, 16)}


def baffle(l, z, side):
    """A wall across the corridor with a gap at one side: the way on winds."""
    gap = 5
    width = CORRIDOR_WIDTH - gap
    x = (CORRIDOR_WIDTH / 2 - width / 2) * (1 if side > 0 else -1)
    l.add(box(l.unique("Baffle"), [width, WALL_HEIGHT - 1, 1], [x, (WALL_HEIGHT - 1) / 2, z]))


# Where the corridor of a level winds: from level 4 on, more walls as it goes.
BAFFLES = {4: [42], 6: [46], 8: [38, 62], 10: [34, 86], 11: [40, 80], 12: [26, 66, 90],
           13: [28, 68, 96], 14: [30, 58, 108], 15: [34, 90]}


def levels():
    out = []
    for n in range(1, 16):
        level = Level(n, 40 + 6 * n)
        LAYOUTS[n](level)
        for i, z in enumerate(BAFFLES.get(n, [])):
            baffle(level, z, 1 if i % 2 == 0 else -1)
        out.append(level.build())
    return out


def level_scene():
    objects = [
        {"name": "Products", "components": [{"type": "Products"}]},
        {"name": "Services", "components": [{"type": "GPSscript"}]},
        {"name": "Menus", "components": [{"type": "UiPop"}]},
        {"name": "EventSystem", "components": [{"type": "EventSystem"}]},
        {"name": "Gaze", "components": [{"type": "VRGazeController", "_reticle": "Viewer/Head/Reticle",
                                          "_eventSystem": "EventSystem"}]},
        viewer(),
        player(),
        {"name": "Music", "components": [sound("music_level", loop=True, spatial=False)]},
        {"name": "Levels", "children": levels()},
        {"name": "LevelManager", "components": [{"type": "LevelManagar",
                                                  "levels": ["Levels/Level%d" % n for n in range(1, 16)],
                                                  "emission": "LevelGlow", "intense": 1.5}]},
    ]
    return {"objects": objects}


ARENA_SIZE = 50
SPAWN_POINTS = [[-18, 0, 18], [18, 0, 18], [-18, 0, -18], [18, 0, -18], [0, 0, 22], [0, 0, -22]]


def arena_scene():
    """A walled square with cover, six spawn points and the wave counter on the
    heads-up display; the player starts in the middle."""
    half = ARENA_SIZE / 2
    floor = [
        box("Floor", [ARENA_SIZE, FLOOR_DEPTH, ARENA_SIZE], [0, -FLOOR_DEPTH / 2, 0], tag="ground", walkable=True),
        kill_volume(ARENA_SIZE, ARENA_SIZE),
        box("WallNorth", [ARENA_SIZE, BOUND_HEIGHT, 1], [0, BOUND_HEIGHT / 2, half + 0.5]),
        box("WallSouth", [ARENA_SIZE, BOUND_HEIGHT, 1], [0, BOUND_HEIGHT / 2, -half - 0.5]),
        box("WallEast", [1, BOUND_HEIGHT, ARENA_SIZE], [half + 0.5, BOUND_HEIGHT / 2, 0]),
        box("WallWest", [1, BOUND_HEIGHT, ARENA_SIZE], [-half - 0.5, BOUND_HEIGHT / 2, 0]),
    ]
    # Cover stands off the lines from the spawn points to the middle (the diagonals
    # and the z axis), so a wave can see and reach a player who stays at the start.
    cover = [box("Cover%d" % (i + 1), [3, 2, 1], at) for i, at in
             enumerate([[-10, 1, 4], [10, 1, 4], [-10, 1, -4], [10, 1, -4]])]
    spawns = [{"name": "Spawn%d" % (i + 1), "position": at} for i, at in enumerate(SPAWN_POINTS)]
    pickups = [{"template": "HealthPickup", "name": "Health%d" % (i + 1), "position": at} for i, at in
               enumerate([[-12, 0.3, 0], [12, 0.3, 0], [0, 0.3, 12], [0, 0.3, -12]])]
    arena_viewer = viewer()
    hud = arena_viewer["children"][1]
    hud["children"].append(text("WaveCounter", "0", 0.4, 0.12, position=[-0.7, 0.6, 0]))
    retry = hud["children"][3]["children"]
    for button in retry:
        if button.get("name") == "Retry":
            clicks = button["components"][1]["onClick"]
            clicks[1:] = [{"target": "Menus", "call": "UiPop.loadscene5"}]
    objects = [
        # The save is loaded here too: a run may start in the arena.
        {"name": "Products", "components": [{"type": "Products"}]},
        {"name": "Services", "components": [{"type": "GPSscript"}]},
        {"name": "Menus", "components": [{"type": "UiPop"}]},
        {"name": "EventSystem", "components": [{"type": "EventSystem"}]},
        {"name": "Gaze", "components": [{"type": "VRGazeController", "_reticle": "Viewer/Head/Reticle",
                                          "_eventSystem": "EventSystem"}]},
        arena_viewer,
        player(),
        {"name": "Music", "components": [sound("music_level", loop=True, spatial=False)]},
        {"name": "Arena", "children": floor + cover + pickups},
        {"name": "StartPoint", "position": [0, PIVOT_HEIGHT + 0.2, 0]},
        {"name": "SpawnPoints", "children": spawns},
        {"name": "ArenaController", "components": [{"type": "ArenaController", "startPoint": "StartPoint"}]},
        {"name": "Spawner", "components": [{"type": "Spawner",
                                             "TypesofEnemies": ["ArenaRangedEnemy", "ArenaChaser", "ArenaPatroller",
                                                                "ArenaBurstTurret"],
                                             "spawnPoints": ["SpawnPoints/Spawn%d" % (i + 1)
                                                             for i in range(len(SPAWN_POINTS))],
                                             "waveEnemiesSpawn": 3,
                                             "WaveCounter": "Viewer/Hud/WaveCounter"}]},
    ]
    return {"objects": objects}


def write(name, scene):
    path = os.path.join(SCENES, name)
    with open(path, "w") as f:
        json.dump(scene, f, indent=1)
        f.write("\n")


if __name__ == "__main__":
    write("levels.json", level_scene())
    write("arena.json", arena_scene())
