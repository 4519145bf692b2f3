#!/usr/bin/env python3
"""Writes the game's art and gives every object in content/ its look.

  content/models/*.gltf      models composed of parts (tools/art_models.py)
  content/textures/*.png     textures and sprites drawn by tools/art_textures.py
  content/assets/Look*.json  materials, animation clips and animation sets

then dresses the scenes written by tools/make_levels.py and tools/make_menu.py,
and the templates, in place: each mesh renderer gets a mesh and a material,
effects get particle emitters, pick-ups and characters get animation sets.
Only renderers, animators' clips, particle emitters and look-only children
(named "Look...") are touched: colliders, tags, names and game fields stay.
Colours come from tools/palette.json. Run tools/make_content to regenerate all.
"""

import json
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import art_gltf  # noqa: E402
import art_models as am  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CONTENT = os.path.join(ROOT, "content")
with open(os.path.join(ROOT, "tools", "palette.json")) as f:
    PALETTE = json.load(f)
COLORS = PALETTE["colors"]
THEMES = PALETTE["levels"]


def rgba(name_or_hex, alpha=None):
    h = COLORS.get(name_or_hex, name_or_hex).lstrip("#")
    c = [round(int(h[i:i + 2], 16) / 255.0, 3) for i in (0, 2, 4)]
    a = round(int(h[6:8], 16) / 255.0, 3) if len(h) == 8 else 1.0
    return c + [alpha if alpha is not None else a]


def scaled(color, k):
    return [round(min(1.0, c * k), 3) for c in color[:3]] + [color[3]]


# --- models -----------------------------------------------------------------------

ITEMS = [  # the shop's items: kind on the figure, colour, accent
    ("helmet", "#C0C8D8", "player_visor"), ("helmet", "#3A4A6A", "ui_accent"), ("helmet", "#B0162E", "ui_gold"),
    ("armour", "#6F7F5A", "ui_gold"), ("armour", "#9AA3B0", "ui_accent"), ("armour", "#D96A1A", "player_visor"),
    ("armour", "#1E2430", "crystal"),
    ("gauntlet", "#8A6A4A", "ui_gold"), ("gauntlet", "#3FD9C9", "white"), ("gauntlet", "#C0C0C8", "laser"),
    ("boots", "#7A5A3A", "ui_gold"), ("boots", "#5A6A8A", "ui_accent"), ("boots", "#2F8F4E", "exit"),
    ("boots", "#3A3A3A", "switch"),
    ("pack", "#6F7F5A", "ui_gold"), ("pack", "#8A93A3", "fire"), ("pack", "#5F4FA0", "ui_accent"),
]
# Where each kind sits under the player's upper body.
ITEM_OFFSETS = {"helmet": (0, 0.5, 0), "armour": (0, 0.02, 0), "gauntlet": (0, 0.05, 0), "boots": (0, -1.12, 0),
                "pack": (0, 0.05, -0.3)}


def item_model(n):
    kind, color, accent = ITEMS[n]
    COLORS["item%d" % n] = color
    return am.item(kind, "item%d" % n, accent)


def figure_body():
    """The shop's figure: the player's body standing on its feet."""
    return [p.moved((0, 1.2 - 0.9, 0)) for p in am.player_torso() + am.player_legs()]


MODELS = {
    "player_torso": am.player_torso, "player_legs": am.player_legs, "figure_body": figure_body,
    "pistol": am.pistol, "rifle": am.rifle, "sniper_rifle": am.sniper_rifle, "grenade_launcher": am.grenade_launcher,
    "ranged_body": am.ranged_body, "ranged_upper": am.ranged_upper, "chaser": am.chaser, "patroller": am.patroller,
    "walker": am.walker, "burst_turret_base": am.burst_turret_base, "burst_turret_gun": am.burst_turret_gun,
    "hard_turret_base": am.hard_turret_base, "hard_turret_barrel": am.hard_turret_barrel,
    "ray_turret": am.ray_turret, "boss": am.boss,
    "enemy_bullet": am.enemy_bullet, "enemy_sniper_bullet": am.enemy_sniper_bullet,
    "launcher_shell": am.launcher_shell, "missile": am.missile, "boss_rocket": am.boss_rocket,
    "player_bullet": am.player_bullet, "sniper_bullet": am.sniper_bullet, "grenade": am.grenade, "mine": am.mine,
    "health_pickup": am.health_pickup, "currency_pickup": am.currency_pickup,
    "sniper_ammo_pickup": am.sniper_ammo_pickup, "grenade_ammo_pickup": am.grenade_ammo_pickup,
    "panel": am.panel, "exit_gate": am.exit_gate, "switch": am.switch, "crystal": am.crystal,
    "platform": am.platform, "door_leaf": am.door_leaf, "gate": am.gate,
}
for _n in range(len(ITEMS)):
    MODELS["item%d" % _n] = (lambda n: lambda: item_model(n))(_n)


def model(name):
    return "models/%s.gltf" % name


def write_models():
    os.makedirs(os.path.join(CONTENT, "models"), exist_ok=True)
    counts = {}
    for name, build in MODELS.items():
        parts = build()
        counts[name] = art_gltf.triangle_count(parts)
        art_gltf.write(os.path.join(CONTENT, "models", name + ".gltf"), parts, COLORS)
    return counts


def write_images(folder, images):
    os.makedirs(folder, exist_ok=True)
    for name, img in images.items():
        img.save(os.path.join(folder, name + ".png"), optimize=True)


def write_textures():
    """Surface textures and particle sprites go to textures/, named by path from
    materials; interface pictures go to sprites/, named by an Image's sprite."""
    import art_textures as at
    import art_sprites
    write_images(os.path.join(CONTENT, "textures"), {n: at.TEXTURES[n]() for n in at.SURFACES})
    sprites = {n: at.TEXTURES[n]() for n in at.TEXTURES if n not in at.SURFACES}
    sprites.update(art_sprites.sprites(COLORS, ITEMS))
    sheet = sprites.pop("sign_sheet")
    write_images(os.path.join(CONTENT, "textures"), {"sign_sheet": sheet})
    write_images(os.path.join(CONTENT, "sprites"), sprites)


# --- materials --------------------------------------------------------------------

MATERIALS = {}


def material(name, color="white", emission=None, texture=None, tiling=None, unlit=False, alpha=None):
    """Registers a material asset named Look<name> and returns that name."""
    m = {"type": "Material", "color": color if isinstance(color, list) else rgba(color, alpha)}
    if emission is not None:
        m["emissionColor"] = emission
    if texture:
        m["mainTexture"] = "textures/%s.png" % texture
    if tiling:
        m["mainTextureScale"] = [round(tiling[0], 3), round(tiling[1], 3), 1]
    if unlit:
        m["unlit"] = True
    MATERIALS["Look" + name] = m
    return "Look" + name


# Models carry their colours; their material is white and adds nothing.
MODEL_MATERIAL = material("Model")
GLOW = 2.0


def glow_material(name, color, alpha=1.0, texture=None, tiling=None):
    c = rgba(color, alpha)
    return material(name, c, emission=scaled(c, GLOW), texture=texture, tiling=tiling, unlit=True)


def theme(key):
    t = THEMES[str(key)]
    label = "Arena" if key == "arena" else "Level%s" % key
    return {
        "floor": material(label + "Floor", t["floor"], texture="floor_tiles", tiling=(4, 4)),
        # Walls stand side-on to the sun: lifted so each level's hue still shows.
        "wall": material(label + "Wall", scaled(rgba(t["wall"]), 1.6), texture="wall_panels", tiling=(4, 1)),
        "trim": material(label + "Trim", t["trim"], emission=scaled(rgba(t["trim"]), 1.2)),
        "sky": rgba(t["sky"]),
    }


HAZARDS = {
    "lava": glow_material("Lava", "lava", texture="lava", tiling=(2, 6)),
    "laser": glow_material("Laser", "laser", 0.9),
    "fire": glow_material("FirePlate", "fire", 0.6, texture="hazard_stripes", tiling=(3, 3)),
    "lightning": glow_material("Lightning", "lightning", 0.45),
    "glass": material("Glass", "glass", alpha=0.3),
    "beacon": glow_material("ExitBeacon", "exit_glow", 0.35),
    "plate": material("AmbushPlate", "switch", texture="hazard_stripes", tiling=(8, 1)),
    "sign": "SignSheet",
}
# The level glow: one shared material whose emission the level manager sets for
# the level being played; the walls' trim strips and the exit's frame wear it.
LEVEL_GLOW = "LevelGlow"


# --- animation ----------------------------------------------------------------------

def clip(name, length, times, loop=True, positions=None, rotations=None, scales=None):
    c = {"type": "AnimationClip", "length": length, "loop": loop, "times": times}
    for key, keys in (("positions", positions), ("rotations", rotations), ("scales", scales)):
        if keys:
            assert len(keys) == len(times), name
            c[key] = keys
    MATERIALS["Look" + name] = c
    return "Look" + name


def animation_set(name, states):
    """States as (condition, clip), the first whose condition holds plays."""
    MATERIALS["Look" + name] = {"type": "AnimationSet", "conditions": [s[0] for s in states],
                                "clips": [s[1] for s in states]}
    return "Look" + name


def animations():
    idle = clip("Breathe", 2.0, [0, 1, 2], positions=[[0, 0, 0], [0, 0.02, 0], [0, 0, 0]])
    torso_walk = clip("TorsoWalk", 0.6, [0, 0.15, 0.3, 0.45, 0.6],
                      positions=[[0, 0, 0], [0, 0.04, 0], [0, 0, 0], [0, 0.04, 0], [0, 0, 0]],
                      rotations=[[0, -4, 0], [0, 0, 0], [0, 4, 0], [0, 0, 0], [0, -4, 0]])
    recoil = clip("Recoil", 0.2, [0, 0.05, 0.2], positions=[[0, 0, 0], [0, 0.01, -0.06], [0, 0, 0]],
                  rotations=[[0, 0, 0], [-5, 0, 0], [0, 0, 0]])
    fall = clip("Fall", 0.8, [0, 0.8], loop=False, positions=[[0, 0, 0], [0, -0.7, -0.3]],
                rotations=[[0, 0, 0], [-80, 0, 0]])
    swap = clip("Swap", 0.3, [0, 0.15, 0.3], positions=[[0, 0, 0], [0, -0.1, 0], [0, 0, 0]],
                rotations=[[0, 0, 0], [20, 0, 0], [0, 0, 0]])
    stride = clip("Stride", 0.6, [0, 0.15, 0.3, 0.45, 0.6],
                  rotations=[[8, 0, 0], [0, 0, 0], [-8, 0, 0], [0, 0, 0], [8, 0, 0]],
                  scales=[[1, 1, 1], [1, 0.95, 1], [1, 1, 1], [1, 0.95, 1], [1, 1, 1]])
    torso = animation_set("TorsoMotion", [("Death", fall), ("SwapWeap", swap), ("ShootAR", recoil),
                                          ("WalkAR", torso_walk), ("", idle)])
    legs = animation_set("LegsMotion", [("WalkAR", stride), ("", idle)])
    waddle = clip("Waddle", 0.5, [0, 0.125, 0.25, 0.375, 0.5],
                  positions=[[0, 0, 0], [0, 0.08, 0], [0, 0, 0], [0, 0.08, 0], [0, 0, 0]],
                  rotations=[[0, 0, -5], [0, 0, 0], [0, 0, 5], [0, 0, 0], [0, 0, -5]])
    patrol = animation_set("PatrollerMotion", [("isShooting", recoil), ("!notMoving", waddle), ("", idle)])
    spin = clip("SpinBob", 2.0, [0, 0.5, 1, 1.5, 2],
                positions=[[0, 0, 0], [0, 0.12, 0], [0, 0, 0], [0, -0.05, 0], [0, 0, 0]],
                rotations=[[0, 0, 0], [0, 90, 0], [0, 180, 0], [0, 270, 0], [0, 360, 0]])
    pickup = animation_set("PickupMotion", [("", spin)])
    swing = clip("GateSwing", 1.2, [0, 1.2], loop=False, positions=[[0, 0, 0], [0, 2.8, 0]])
    gate = animation_set("GateMotion", [("", swing)])
    pulse = clip("Pulse", 1.0, [0, 0.5, 1], scales=[[1, 1, 1], [1.15, 1.15, 1.15], [1, 1, 1]])
    beacon = animation_set("BeaconMotion", [("", pulse)])
    return {"torso": torso, "legs": legs, "patrol": patrol, "pickup": pickup, "gate": gate, "beacon": beacon}


ANIM = animations()


# --- particle effects ----------------------------------------------------------------

def particles(start, end, size, lifetime, speed, burst=0, rate=0.0, duration=0.0, spread=1.0, gravity=0.0,
              direction=(0, 1, 0), end_size=None, texture="soft_dot", max_particles=64):
    p = {"type": "ParticleSystem", "startColor": rgba(start) if isinstance(start, str) else start,
         "endColor": rgba(end, 0.0) if isinstance(end, str) else end,
         "startSize": size, "endSize": size if end_size is None else end_size, "lifetime": lifetime,
         "speed": speed, "spread": spread, "gravity": gravity, "direction": list(direction),
         "texture": "textures/%s.png" % texture, "maxParticles": max_particles}
    if burst:
        p["burst"] = burst
    if rate:
        p["rate"] = rate
    if duration:
        p["duration"] = duration
    return p


EFFECTS = {
    "muzzle": particles("flash", "fire", 0.25, 0.1, 3, burst=8, direction=(0, 0, 1), spread=0.3, end_size=0.05),
    "enemy_muzzle": particles("enemy_shot_core", "enemy_shot", 0.3, 0.12, 3, burst=8, direction=(0, 0, 1),
                              spread=0.35, end_size=0.05),
    "spark": particles("spark", "fire", 0.12, 0.3, 5, burst=12, gravity=-6, end_size=0.02),
    "hit": particles("hit", "hit", 0.35, 0.25, 1.5, burst=10, end_size=0.1),
    "explosion": particles("flash", "smoke", 0.8, 0.9, 4, burst=40, gravity=1, end_size=2.0, max_particles=48),
    "death": particles("spark", "smoke", 0.5, 0.8, 3, burst=30, gravity=2, end_size=1.2, max_particles=32),
    "flames": particles("fire", "lava_glow", 0.5, 0.7, 1.5, rate=40, gravity=2, spread=0.25, end_size=0.1),
    "lightning": particles("white", "lightning", 0.15, 0.25, 4, rate=30, end_size=0.02),
    "trail": particles("exhaust", "smoke", 0.2, 0.5, 0.3, rate=40, end_size=0.5, direction=(0, 0, -1),
                       texture="smoke_puff", spread=0.2),
    "player_trail": particles("player_shot", "player_shot", 0.12, 0.2, 0.1, rate=40, end_size=0.02,
                              direction=(0, 0, -1), spread=0.1),
    "beacon": particles("exit", "exit_glow", 0.4, 2.5, 3, rate=10, gravity=0, spread=0.15, end_size=0.1),
    "crystal": particles("crystal", "crystal", 0.1, 1.5, 0.4, rate=6, end_size=0.01),
}


# --- what each template object looks like --------------------------------------------

def look(mesh, mat=MODEL_MATERIAL, **pose):
    r = {"mesh": mesh, "sharedMaterial": mat}
    for key, value in pose.items():
        r["mesh" + key[0].upper() + key[1:]] = list(value)
    return r


def effect(kind, core_color=None, core_size=0.2):
    """An effect: a small glowing core the renderer draws and the emitter's particles."""
    color = core_color or {"muzzle": "flash", "enemy_muzzle": "enemy_shot_core", "hit": "hit"}.get(kind, "spark")
    return {"look": look("sphere", glow_material("Core" + color.title().replace("_", ""), color, 0.8),
                         scale=(core_size,) * 3), "particles": EFFECTS[kind]}


DEATH = effect("death", "fire", 0.6)
EXPLOSION = effect("explosion", "fire", 1.2)

TEMPLATE_LOOKS = {
    "RangedEnemy": {".": look(model("ranged_body")), "Upper/Mesh": look(model("ranged_upper")), "DeathVFX": DEATH},
    "Chaser": {".": look(model("chaser")), "DeathVFX": DEATH},
    "Patroller": {".": {**look(model("patroller")), "animation": ANIM["patrol"]},
                  "Gun/Muzzle/Flash": effect("enemy_muzzle"), "DeathVFX": DEATH},
    "TwoPointWalker": {".": look(model("walker")), "DeathVFX": DEATH},
    "BurstTurret": {"Base": look(model("burst_turret_base")), "Gun/Mesh": look(model("burst_turret_gun")),
                    "Gun/Muzzle/Flash1": effect("enemy_muzzle"), "Gun/Muzzle/Flash2": effect("enemy_muzzle"),
                    "Gun/Muzzle/Flash3": effect("enemy_muzzle"), "DeathVFX": DEATH},
    "HardTurret": {"Base": look(model("hard_turret_base")), "Gun/Barrel": look(model("hard_turret_barrel")),
                   "DeathVFX": DEATH},
    "RayTurret": {".": look(model("ray_turret")), "DeathVFX": DEATH},
    "Boss": {"Hull": look(model("boss")), "DeathVFX": effect("explosion", "fire", 3.0)},
    "EnemyBullet": {"Body": look(model("enemy_bullet"))},
    "EnemySniperBullet": {"Body": look(model("enemy_sniper_bullet"))},
    "LauncherShell": {"Body": {**look(model("launcher_shell")), "particles": EFFECTS["trail"]}},
    "EnemyMissile": {"Body": {**look(model("missile")), "particles": EFFECTS["trail"]}, "Explosion": EXPLOSION},
    "HomingMissile": {"Body": {**look(model("missile")), "particles": EFFECTS["trail"]}, "Explosion": EXPLOSION},
    "BossMissile": {"Body": {**look(model("missile"), scale=(1.3, 1.3, 1.3)), "particles": EFFECTS["trail"]},
                    "Explosion": EXPLOSION},
    "BossRocket": {"Body": {**look(model("boss_rocket")), "particles": EFFECTS["trail"]}, "Explosion": EXPLOSION},
    "PlayersBullet": {"Mesh": {**look(model("player_bullet")), "particles": EFFECTS["player_trail"]}},
    "PlayerBullet1": {"Mesh": {**look(model("player_bullet")), "particles": EFFECTS["player_trail"]}},
    "SniperBullet": {"Mesh": {**look(model("sniper_bullet")), "particles": EFFECTS["player_trail"]}},
    "Grenade": {"Mesh": look(model("grenade"))},
    "Mine": {".": look(model("mine")), "Explosion": EXPLOSION},
    "HealthPickup": {".": {**look(model("health_pickup")), "animation": ANIM["pickup"]}},
    "CurrencyPickup": {".": {**look(model("currency_pickup")), "animation": ANIM["pickup"]}},
    "SniperAmmoPickup": {".": {**look(model("sniper_ammo_pickup")), "animation": ANIM["pickup"]}},
    "GrenadeAmmoPickup": {".": {**look(model("grenade_ammo_pickup")), "animation": ANIM["pickup"]}},
    "Panel": {".": look(model("panel"))},
    "PistolModel": {".": look(model("pistol"))},
    "RifleModel": {".": look(model("rifle"))},
    "SniperRifleModel": {".": look(model("sniper_rifle"))},
    "GrenadeLauncherModel": {".": look(model("grenade_launcher"))},
    "MuzzleFlash": {".": effect("muzzle")},
    "ImpactSpark": {".": effect("spark", core_size=0.1)},
    "HitFlash": {".": effect("hit", core_size=0.05)},
    "Explosion": {".": EXPLOSION},
}

# The four hand models, in the order of the player's weapon list.
HANDS = ["pistol", "rifle", "sniper_rifle", "grenade_launcher"]


# --- dressing ---------------------------------------------------------------------

def components_of(obj, kind):
    return [c for c in obj.get("components", []) if c.get("type") == kind]


def set_renderer(obj, dressing):
    """Gives the object's renderer (adding one if it has none) the mesh and material
    that `dressing` names, and its particle emitter and animation set."""
    renderers = components_of(obj, "MeshRenderer")
    if not renderers:
        obj.setdefault("components", []).append({"type": "MeshRenderer"})
        renderers = components_of(obj, "MeshRenderer")
    r = renderers[0]
    for key in [k for k in r if k.startswith("mesh") or k == "sharedMaterial"]:
        del r[key]
    r.update(dressing.get("look", {k: v for k, v in dressing.items() if k.startswith("mesh") or k == "sharedMaterial"}))
    obj["components"] = [c for c in obj["components"] if c.get("type") != "ParticleSystem"]
    if "particles" in dressing:
        obj["components"].append(dict(dressing["particles"]))
    if "animation" in dressing:
        animators = components_of(obj, "Animator")
        if animators:
            animators[0]["clips"] = dressing["animation"]
        else:
            obj["components"].append({"type": "Animator", "clips": dressing["animation"]})


def find_child(obj, path):
    for name in path.split("/"):
        obj = next((c for c in obj.get("children", []) if c.get("name") == name), None)
        if obj is None:
            return None
    return obj


def add_look_child(obj, child):
    """Look-only children go last, after every child the game addresses by index."""
    obj["children"] = [c for c in obj.get("children", []) if c.get("name") != child["name"]] + [child]


def dress_templates():
    folder = os.path.join(CONTENT, "templates")
    for name, looks in TEMPLATE_LOOKS.items():
        path = os.path.join(folder, name + ".json")
        with open(path) as f:
            root = json.load(f)
        for where, spec in looks.items():
            target = root if where == "." else find_child(root, where)
            if target is None:
                raise SystemExit("make_art: %s has no object '%s'" % (path, where))
            set_renderer(target, spec)
        with open(path, "w") as f:
            json.dump(root, f, indent=1)
            f.write("\n")


def box_size(obj):
    for c in components_of(obj, "BoxCollider"):
        return c["size"], c.get("center", [0, 0, 0])
    return None, None


def cube_look(obj, mat):
    size, center = box_size(obj)
    return look("cube", mat, offset=center, scale=size)


def trim_child(size, mat, inner_x):
    """A glowing strip along the top edge of a wall, on its corridor side."""
    return {"name": "LookTrim", "position": [inner_x, size[1] / 2 - 0.3, 0], "components": [
        {"type": "MeshRenderer", **look("cube", mat, scale=(0.12, 0.15, size[2]))}]}


def beacon_child():
    """A column of light over the exit, seen from the start of the level."""
    return {"name": "LookBeacon", "position": [0, 14, 0], "components": [
        {"type": "MeshRenderer", **look("cylinder", HAZARDS["beacon"], scale=(1.2, 12, 1.2))},
        {"type": "Animator", "clips": ANIM["beacon"]}], "children": [
        {"name": "LookSparks", "position": [0, -13, 0], "components": [dict(EFFECTS["beacon"])]}]}


def dress_player(player):
    upper = find_child(player, "UpperBody")
    set_renderer(find_child(upper, "Torso"), {**look(model("player_torso")), "animation": ANIM["torso"]})
    set_renderer(find_child(upper, "Legs"), {**look(model("player_legs")), "animation": ANIM["legs"]})
    for i, weapon in enumerate(HANDS):
        set_renderer(find_child(upper, "Hands/Hand%d" % i), look(model(weapon)))
    for n, (kind, _, _) in enumerate(ITEMS):
        set_renderer(find_child(upper, "Figure/Item%d" % n), look(model("item%d" % n), offset=ITEM_OFFSETS[kind]))


STRUCTURE = {"Floor": "floor", "Ledge": "floor", "Step": "floor", "WallLeft": "wall", "WallRight": "wall",
             "WallBack": "wall", "WallFront": "wall", "Baffle": "wall", "Cover": "wall", "WallNorth": "wall", "WallSouth": "wall",
             "WallEast": "wall", "WallWest": "wall"}
PIECES = {"Platform": "platform", "Crystal": "crystal", "Leaf": "door_leaf", "Gate": "gate", "Switch": "switch"}


def base_name(name):
    m = re.match(r"([A-Za-z]+?)(\d*)$", name)
    return m.group(1) if m else name


def dress_level_object(obj, mats):
    name = obj.get("name", "")
    base = base_name(name)
    if re.match(r"SideRoom\d+(Floor)$", name):
        base = "Floor"
    elif re.match(r"SideRoom\d+(Back|SideA|SideB)$", name):
        base = "WallBack"
    if base in STRUCTURE:
        set_renderer(obj, cube_look(obj, mats[STRUCTURE[base]]))
        size, _ = box_size(obj)
        if base in ("WallLeft", "WallRight", "Cover", "Baffle", "WallNorth", "WallSouth", "WallEast", "WallWest"):
            inner = {"WallLeft": 0.5, "WallRight": -0.5}.get(base, 0)
            add_look_child(obj, trim_child(size if base in ("WallLeft", "WallRight") else
                                           [size[2], size[1], size[0]], LEVEL_GLOW, inner))
            if base not in ("WallLeft", "WallRight"):
                obj["children"][-1]["rotation"] = [0, 90, 0]
    elif base == "Exit":
        set_renderer(obj, look(model("exit_gate")))
        add_look_child(obj, beacon_child())
    elif base == "Lava":
        set_renderer(obj, {**cube_look(obj, HAZARDS["lava"]), "particles": EFFECTS["flames"]})
    elif base == "Laser":
        set_renderer(obj, cube_look(obj, HAZARDS["laser"]))
    elif base == "FireTrap":
        size, center = box_size(obj)
        plate = look("cube", HAZARDS["fire"], offset=(0, -size[1] / 2 + 0.05, 0), scale=(size[0], 0.1, size[2]))
        set_renderer(obj, {**plate, "particles": EFFECTS["flames"]})
    elif base == "LightningField":
        set_renderer(obj, {**cube_look(obj, HAZARDS["lightning"]), "particles": EFFECTS["lightning"]})
    elif base == "GlassWall":
        set_renderer(obj, look("cube", HAZARDS["glass"], offset=(0, 1.5, 0), scale=(3, 3, 0.05)))
    elif base == "AmbushPlate":
        set_renderer(obj, cube_look(obj, HAZARDS["plate"]))
    elif base == "Sign":
        set_renderer(obj, look("quad", HAZARDS["sign"], scale=(3, 1.5, 1)))
    elif base in PIECES:
        spec = look(model(PIECES[base]))
        if base == "Crystal":
            spec["particles"] = EFFECTS["crystal"]
        if base == "Gate":
            spec["animation"] = ANIM["gate"]
        set_renderer(obj, spec)
    for child in obj.get("children", []):
        if not child.get("name", "").startswith("Look"):
            dress_level_object(child, mats)


# Text metrics of the interface font (DejaVu Sans): world units per point, the
# line height and a generous mean advance, in ems. A label too long or too tall
# for its box loses letters, so its size comes down until it fits.
POINT, LINE, ADVANCE = 0.005, 1.25, 0.62


def fit_text(c):
    size = c.get("fontSize", 14)
    width, height = c.get("width", 1), c.get("height", 0.2)
    lines = c.get("text", "").split("\n")
    size = min(size, int(height / (LINE * POINT * len(lines))))
    if height < 2 * LINE * POINT * size:  # one line: it cannot wrap, so it must fit across
        longest = max(len(line) for line in lines)
        if longest:
            size = min(size, int(width / (ADVANCE * POINT * longest)))
    if size < c.get("fontSize", 14):
        c["fontSize"] = size


def fit_texts(obj):
    for c in components_of(obj, "Text"):
        fit_text(c)
    for child in obj.get("children", []):
        fit_texts(child)


def lay_out_result(screen, icon):
    """Victory and defeat screens: title on top, the stars in a row (the first is
    the screen's icon), the amount under them; buttons keep their places."""
    places = {"Title": ([0, 0.52, 0], None), "Ribbon": ([0, 0.68, 0], (1.6, 0.02)),
              "Frame": ([0, 0.36, 0], (1.6, 0.02)), "Icon": ([-0.3, 0.1, 0], (0.24, 0.24)),
              "Shade": ([0, -0.68, 0], (2.0, 0.14))}
    stars = {"Star2": [0, 0.1, 0], "Star3": [0.3, 0.1, 0]}
    for child in screen["children"]:
        name = child.get("name")
        if name in places:
            child["position"], size = places[name]
            if size:
                for c in components_of(child, "Image"):
                    c["width"], c["height"] = size
        if name == "Icon":
            for c in components_of(child, "Image"):
                c["sprite"], c["color"] = icon
        if name == "Stars":
            for star in child["children"]:
                star["position"] = stars[star["name"]]
                for c in components_of(star, "Image"):
                    c["width"] = c["height"] = 0.24
        if name in ("Reward", "Earned"):
            child["position"] = [0, -0.2, 0]
            for c in components_of(child["children"][0], "Text"):
                c.update({"width": 0.8, "height": 0.14, "fontSize": 20})
        if name == "Title":
            for c in components_of(child, "Text"):
                c.update({"width": 1.6, "height": 0.24, "fontSize": 36})


def dress_hud(hud):
    colors = {"HpBar": rgba("health"), "Blur": rgba("#000000", 0.45), "Heat": rgba("rifle_heat"),
              "Frame": rgba("ui_panel"), "Ribbon": rgba("ui_accent", 0.8), "Shade": rgba("#000000", 0.3)}
    sprites = {"SniperIcon": ("bullet_icon", "sniper_ammo"), "GrenadeIcon": ("grenade_icon", "grenade_ammo_band"),
               "Star2": ("star", "ui_gold"), "Star3": ("star", "ui_gold"), "Icon": ("star", "ui_gold")}

    def walk(o):
        for c in components_of(o, "Image"):
            name = o.get("name")
            if name in colors:
                c["color"] = colors[name]
            if name in sprites:
                c["sprite"], tint = sprites[name]
                c["color"] = rgba(tint)
            if name in ("Victory", "Defeat"):
                c["color"] = rgba("ui_panel")
            if name in ("Retry", "ToMenu"):
                c["color"], c["sprite"] = rgba("ui_button"), "rounded_panel"
        for c in components_of(o, "Text"):
            c.setdefault("color", rgba("ui_text"))
        for child in o.get("children", []):
            walk(child)
    walk(hud)
    lay_out_result(find_child(hud, "Victory"), ("star", rgba("ui_gold")))
    lay_out_result(find_child(hud, "Defeat"), ("heart", rgba("ui_warn")))
    fit_texts(hud)


# Overhead, every level's sky deepens from its horizon colour, a little toward blue;
# darker in every channel, so the horizon stays the brightest band of the sky.
ZENITH_SHADE = [0.50, 0.58, 0.72]


def sky_lighting(mats):
    """A level's own sky: its palette colour at the horizon, deepening overhead. The
    fog fades distant things into the horizon, so far walls take the level's hue."""
    horizon = mats["sky"]
    zenith = [round(c * k, 3) for c, k in zip(horizon[:3], ZENITH_SHADE)] + [1.0]
    return {"type": "SceneLighting", "skyHorizon": horizon, "skyZenith": zenith}


def light_with_own_sky(obj, mats):
    obj["components"] = [c for c in obj.get("components", []) if c.get("type") != "SceneLighting"]
    obj["components"].append(sky_lighting(mats))


def dress_play_scene(scene):
    for obj in scene["objects"]:
        if obj["name"] == "Player":
            dress_player(obj)
        elif obj["name"] == "Viewer":
            dress_hud(find_child(obj, "Hud"))
        elif obj["name"] == "Levels":
            for level in obj["children"]:
                n = int(level["name"][len("Level"):])
                mats = theme(n)
                light_with_own_sky(level, mats)
                for child in level["children"]:
                    dress_level_object(child, mats)
        elif obj["name"] == "Arena":
            mats = theme("arena")
            light_with_own_sky(obj, mats)
            for child in obj["children"]:
                dress_level_object(child, mats)


def show_item_pictures(obj):
    """Each shop item's button shows the item in its colours, its name below."""
    for child in obj.get("children", []):
        m = re.match(r"ShopItem(\d+)$", child.get("name", ""))
        if m:
            child["set"] = [s for s in child.get("set", []) if s.get("type") != "Image"] + [
                {"type": "Image", "sprite": "item" + m.group(1), "color": [1, 1, 1, 1]}]
            for label in child.get("children", []):
                if label.get("name") == "Label":
                    label["position"] = [0, -0.24, 0]
        show_item_pictures(child)


def dress_menu(scene):
    for obj in scene["objects"]:
        show_item_pictures(obj)
        fit_texts(obj)
        if obj.get("name") == "Figure":
            # The body object stands at mid-height; the model's feet are 0.9 below its origin.
            set_renderer(find_child(obj, "Body"), look(model("figure_body")))
            for slot in obj["children"][1:]:
                for part in slot["children"]:
                    n = int(part["name"][len("Part"):])
                    set_renderer(part, look(model("item%d" % n)))


def load_scene(name):
    with open(os.path.join(CONTENT, "scenes", name)) as f:
        return json.load(f)


def save_scene(name, scene):
    with open(os.path.join(CONTENT, "scenes", name), "w") as f:
        json.dump(scene, f, indent=1)
        f.write("\n")


def write_assets():
    folder = os.path.join(CONTENT, "assets")
    for old in os.listdir(folder):
        if old.startswith("Look") and old.endswith(".json"):
            os.remove(os.path.join(folder, old))
    for name, asset in sorted(MATERIALS.items()):
        with open(os.path.join(folder, name + ".json"), "w") as f:
            json.dump(asset, f, separators=(", ", ": "))
            f.write("\n")
    with open(os.path.join(folder, "SignSheet.json"), "w") as f:
        json.dump({"type": "Material", "color": [1, 1, 1, 1], "mainTexture": "textures/sign_sheet.png",
                   "unlit": True, "emissionColor": [0.4, 0.4, 0.4, 1]}, f)
        f.write("\n")


def main():
    counts = write_models()
    write_textures()
    dress_templates()
    levels = load_scene("levels.json")
    dress_play_scene(levels)
    save_scene("levels.json", levels)
    arena = load_scene("arena.json")
    dress_play_scene(arena)
    save_scene("arena.json", arena)
    menu = load_scene("menu.json")
    dress_menu(menu)
    save_scene("menu.json", menu)
    write_assets()
    busiest = max(counts, key=counts.get)
    print("make_art: %d models (largest %s, %d triangles), %d assets" % (len(counts), busiest, counts[busiest],
                                                                        len(MATERIALS)))


if __name__ == "__main__":
    main()
