"""The game's models, composed of low-poly parts (tools/art_gltf.py).

Each function returns the parts of one model in the frame of the object that
shows it: +z forward, +y up, the origin where the object's pivot is (an enemy's
feet, the player's upper body, a projectile's centre). Colours are palette
names; a glow makes a part light itself (eyes, muzzles, screens). Enemy kinds
differ in outline first and colour family second, so either alone tells them apart.
"""

from art_gltf import box, cone, cylinder, sphere

# --- the player -------------------------------------------------------------------
# The upper body's origin sits 1.2 above the feet; the hands hold the weapon at
# the right shoulder's height, its muzzle 1.0 ahead.


def player_torso():
    return [
        box("player_suit", (0.56, 0.55, 0.34), (0, 0.02, 0)),
        box("player_trim", (0.6, 0.1, 0.36), (0, -0.22, 0)),
        box("gunmetal", (0.36, 0.3, 0.16), (0, 0.05, -0.24)),        # pack
        sphere("player_trim", 0.2, (0, 0.48, 0), squash=(1, 1.1, 1)),  # head
        box("player_visor", (0.3, 0.1, 0.08), (0, 0.5, 0.17), glow=1.2),
        box("player_suit", (0.16, 0.16, 0.5), (0.34, 0.12, 0.18)),    # right arm, forward to the grip
        box("player_suit", (0.16, 0.16, 0.5), (-0.3, 0.08, 0.22)),    # left arm, under the barrel
        box("skin", (0.12, 0.12, 0.12), (0.32, 0.04, 0.46)),
        box("skin", (0.12, 0.12, 0.12), (-0.12, 0.02, 0.5)),
    ]


def player_legs():
    return [
        box("gunmetal", (0.5, 0.18, 0.3), (0, -0.42, 0)),
        box("player_suit", (0.18, 0.72, 0.22), (-0.14, -0.85, 0)),
        box("player_suit", (0.18, 0.72, 0.22), (0.14, -0.85, 0)),
        box("ink", (0.2, 0.1, 0.32), (-0.14, -1.16, 0.05)),
        box("ink", (0.2, 0.1, 0.32), (0.14, -1.16, 0.05)),
    ]


# Hand models: each weapon its own silhouette and colour, held at the right hand.
HAND = (0.3, 0.0, 0.5)


def _at(parts, offset):
    return [p.moved(offset) for p in parts]


def pistol():
    return _at([
        box("pistol", (0.1, 0.12, 0.34), (0, 0.04, 0.15)),
        box("gunmetal", (0.08, 0.18, 0.1), (0, -0.08, 0.02)),
        box("player_visor", (0.04, 0.04, 0.04), (0, 0.04, 0.33), glow=1.0),
    ], HAND)


def rifle():
    return _at([
        box("rifle", (0.12, 0.16, 0.7), (0, 0.04, 0.2)),
        box("gunmetal", (0.08, 0.2, 0.12), (0, -0.1, 0.0)),
        box("gunmetal", (0.1, 0.12, 0.24), (0, 0.0, -0.2)),
        box("rifle_heat", (0.14, 0.05, 0.3), (0, 0.14, 0.25), glow=0.8),  # heat vents
        cylinder("gunmetal", 0.04, 0.2, (0, 0.05, 0.62), axis="z", segments=6),
    ], HAND)


def sniper_rifle():
    return _at([
        box("sniper", (0.1, 0.14, 0.7), (0, 0.02, 0.1)),
        cylinder("gunmetal", 0.035, 0.6, (0, 0.04, 0.72), axis="z", segments=6),
        cylinder("sniper_scope", 0.06, 0.32, (0, 0.16, 0.12), axis="z", segments=8),
        box("player_visor", (0.07, 0.07, 0.02), (0, 0.16, -0.05), glow=1.0),
        box("gunmetal", (0.08, 0.18, 0.22), (0, -0.06, -0.3)),
    ], HAND)


def grenade_launcher():
    return _at([
        cylinder("launcher_tube", 0.12, 0.62, (0, 0.06, 0.24), axis="z", segments=10),
        cylinder("launcher", 0.15, 0.14, (0, 0.06, 0.0), axis="z", segments=10),
        cylinder("launcher", 0.14, 0.08, (0, 0.06, 0.52), axis="z", segments=10),
        box("gunmetal", (0.08, 0.2, 0.12), (0, -0.14, 0.06)),
    ], HAND)


# --- enemies ----------------------------------------------------------------------
# Humanoid kinds stand on their feet at the origin, two units tall.


def ranged_body():
    """The ranged enemy's legs and torso; its head and gun turn with "Upper"."""
    return [
        box("ranged_dark", (0.2, 0.8, 0.24), (-0.15, 0.4, 0)),
        box("ranged_dark", (0.2, 0.8, 0.24), (0.15, 0.4, 0)),
        box("ranged", (0.6, 0.55, 0.4), (0, 1.05, 0)),
        box("ranged_dark", (0.7, 0.12, 0.44), (0, 1.3, 0)),
    ]


def ranged_upper():
    """Head and long gun arm, 1.5 up: the part that aims."""
    return [
        box("ranged", (0.34, 0.3, 0.34), (0, 0.08, 0)),
        box("enemy_eye", (0.24, 0.06, 0.04), (0, 0.1, 0.18), glow=1.5),
        box("ranged_dark", (0.14, 0.14, 0.7), (0.28, -0.12, 0.35)),
        cylinder("gunmetal", 0.05, 0.2, (0.28, -0.12, 0.75), axis="z", segments=6),
    ]


def chaser():
    """Low, forward-leaning, with claws: it runs at you."""
    return [
        box("chaser_dark", (0.18, 0.7, 0.2), (-0.22, 0.35, -0.1)),
        box("chaser_dark", (0.18, 0.7, 0.2), (0.22, 0.35, -0.1)),
        box("chaser", (0.7, 0.5, 0.9), (0, 0.95, 0.1)).turned(x=12),
        sphere("chaser", 0.28, (0, 1.2, 0.62)),
        box("enemy_eye", (0.3, 0.06, 0.04), (0, 1.24, 0.88), glow=1.5),
        cone("chaser_dark", 0.12, 0.0, 0.5, (0.42, 0.8, 0.6), axis="z", segments=5),
        cone("chaser_dark", 0.12, 0.0, 0.5, (-0.42, 0.8, 0.6), axis="z", segments=5),
        cone("chaser", 0.1, 0.0, 0.35, (0, 1.48, 0.0), segments=5),
        cone("chaser", 0.1, 0.0, 0.35, (0, 1.38, -0.3), segments=5),
    ]


def patroller():
    """Broad, armoured, a cannon on the right shoulder where its gun sits."""
    return [
        box("patroller_dark", (0.24, 0.8, 0.3), (-0.2, 0.4, 0)),
        box("patroller_dark", (0.24, 0.8, 0.3), (0.2, 0.4, 0)),
        box("patroller", (0.8, 0.6, 0.5), (0, 1.1, 0)),
        box("patroller_dark", (0.3, 0.25, 0.3), (0, 1.55, 0.02)),
        box("enemy_eye", (0.2, 0.05, 0.04), (0, 1.57, 0.18), glow=1.5),
        box("patroller", (0.3, 0.3, 0.4), (0.3, 1.4, 0.2)),
        cylinder("gunmetal", 0.07, 0.4, (0.3, 1.4, 0.55), axis="z", segments=8),
        box("patroller", (0.3, 0.3, 0.3), (-0.5, 1.25, 0)),
    ]


def walker():
    """A squat round drone on two stubby legs."""
    return [
        sphere("walker", 0.55, (0, 1.0, 0), squash=(1, 0.8, 1)),
        cylinder("walker_dark", 0.6, 0.12, (0, 0.95, 0), segments=12),
        sphere("enemy_eye", 0.16, (0, 1.05, 0.45), rings=4, segments=8, glow=1.5),
        box("walker", (0.16, 0.55, 0.16), (-0.25, 0.3, 0)),
        box("walker", (0.16, 0.55, 0.16), (0.25, 0.3, 0)),
        box("walker_dark", (0.28, 0.08, 0.36), (-0.25, 0.04, 0.06)),
        box("walker_dark", (0.28, 0.08, 0.36), (0.25, 0.04, 0.06)),
    ]


def turret_base(color, dark):
    return [
        cylinder(dark, 0.75, 0.3, (0, 0.15, 0), segments=8),
        cylinder(color, 0.5, 1.0, (0, 0.8, 0), segments=12),  # the family colour covers the most
        cylinder("gunmetal", 0.3, 0.3, (0, 1.4, 0), segments=8),
    ]


def burst_turret_base():
    return turret_base("burst_turret", "burst_turret_dark")


def burst_turret_gun():
    """Three short barrels side by side: one for each shot of the burst."""
    parts = [box("burst_turret", (0.8, 0.5, 0.7), (0, 0, 0.1)),
             box("enemy_eye", (0.5, 0.06, 0.04), (0, 0.16, 0.46), glow=1.5)]
    for x in (-0.22, 0, 0.22):
        parts.append(cylinder("gunmetal", 0.07, 0.55, (x, -0.05, 0.72), axis="z", segments=6))
    return parts


def hard_turret_base():
    """Squarer and heavier than the burst turret's."""
    return [
        box("hard_turret", (1.5, 0.3, 1.5), (0, 0.15, 0)),
        box("hard_turret", (1.0, 1.0, 1.0), (0, 0.8, 0)),
        box("hard_turret_dark", (0.6, 0.3, 0.6), (0, 1.4, 0)),
    ]


def hard_turret_barrel():
    """One long heavy barrel with a muzzle brake."""
    return [
        box("hard_turret", (0.7, 0.55, 0.9), (0, 0, -0.05)),
        box("enemy_eye", (0.12, 0.12, 0.04), (0.22, 0.12, 0.41), glow=1.5),
        cylinder("hard_turret_dark", 0.13, 0.9, (0, 0, 0.8), axis="z", segments=8),
        cylinder("gunmetal", 0.18, 0.16, (0, 0, 1.18), axis="z", segments=8),
    ]


def ray_turret():
    """A crystal emitter on a pylon: it fires a ray, not shells."""
    return [
        box("ray_turret_dark", (1.0, 0.2, 1.0), (0, 0.1, 0)),
        cylinder("ray_turret_dark", 0.2, 0.5, (0, 0.4, 0), segments=6),
        sphere("ray_turret", 0.3, (0, 0.62, 0.1), rings=4, segments=6, squash=(1, 1, 1.5), glow=0.6),
        cone("ray_turret", 0.14, 0.0, 0.35, (0, 0.55, 0.62), axis="z", segments=6, glow=1.2),
        box("ray_turret_dark", (0.08, 0.6, 0.08), (0.35, 0.5, 0)),
        box("ray_turret_dark", (0.08, 0.6, 0.08), (-0.35, 0.5, 0)),
    ]


def boss():
    """A walking fortress, six units tall, with a missile pod at the chest and a
    rocket rack on the back of its head."""
    parts = [
        box("boss", (0.9, 2.4, 1.1), (-1.2, 1.2, 0)),
        box("boss", (0.9, 2.4, 1.1), (1.2, 1.2, 0)),
        box("boss_armour", (1.1, 0.4, 1.5), (-1.2, 0.2, 0.2)),
        box("boss_armour", (1.1, 0.4, 1.5), (1.2, 0.2, 0.2)),
        box("boss", (3.6, 2.6, 3.0), (0, 3.6, 0)),
        box("boss_armour", (3.8, 0.5, 3.2), (0, 4.9, 0)),
        box("boss_armour", (1.6, 1.0, 0.6), (0, 4.0, 1.7)),         # missile pod
        box("boss", (1.6, 1.0, 1.4), (0, 5.6, 0.3)),                  # head
        box("boss_eye", (1.0, 0.2, 0.06), (0, 5.7, 1.02), glow=2.0),
        box("boss_armour", (1.4, 0.8, 1.0), (0, 6.6, -0.2)),         # rocket rack
        box("boss", (0.8, 0.8, 2.4), (-2.3, 3.6, 0.6)),
        box("boss", (0.8, 0.8, 2.4), (2.3, 3.6, 0.6)),
        cylinder("gunmetal", 0.25, 1.0, (-2.3, 3.6, 2.2), axis="z", segments=8),
        cylinder("gunmetal", 0.25, 1.0, (2.3, 3.6, 2.2), axis="z", segments=8),
    ]
    for x in (-0.4, 0, 0.4):
        parts.append(box("boss_eye", (0.22, 0.22, 0.1), (x, 4.0, 2.02), glow=1.0))
    return parts


# --- projectiles ------------------------------------------------------------------


def enemy_bullet():
    return [sphere("enemy_shot", 0.14, rings=4, segments=6, glow=2.0),
            sphere("enemy_shot_core", 0.08, rings=3, segments=6, glow=2.0)]


def enemy_sniper_bullet():
    return [sphere("enemy_sniper_shot", 0.1, rings=4, segments=6, squash=(1, 1, 3.5), glow=2.5)]


def launcher_shell():
    return [sphere("enemy_shot", 0.24, rings=4, segments=8, glow=1.6),
            cone("fire", 0.2, 0.0, 0.5, (0, 0, -0.4), axis="z", segments=6, glow=2.0).turned(y=180)]


def missile(body="missile_body", tip="missile_tip", scale=1.0):
    s = scale
    return [
        cylinder(body, 0.09 * s, 0.5 * s, (0, 0, 0), axis="z", segments=6),
        cone(tip, 0.09 * s, 0.0, 0.22 * s, (0, 0, 0.36 * s), axis="z", segments=6, glow=0.6),
        box(tip, (0.32 * s, 0.03 * s, 0.1 * s), (0, 0, -0.2 * s)),
        box(tip, (0.03 * s, 0.32 * s, 0.1 * s), (0, 0, -0.2 * s)),
        cone("exhaust", 0.07 * s, 0.0, 0.25 * s, (0, 0, -0.36 * s), axis="z", segments=6, glow=2.5).turned(y=180),
    ]


def boss_rocket():
    return missile("boss", "boss_armour", 1.6)


def player_bullet():
    return [sphere("player_shot", 0.1, rings=4, segments=6, squash=(1, 1, 2.5), glow=2.0)]


def sniper_bullet():
    return [sphere("player_shot_core", 0.07, rings=4, segments=6, squash=(1, 1, 5), glow=2.5)]


def grenade():
    return [sphere("grenade", 0.15, rings=5, segments=8),
            cylinder("player_shot", 0.155, 0.05, segments=8, glow=1.5)]


def mine():
    return [
        cylinder("mine", 0.45, 0.14, (0, 0.07, 0), segments=10),
        cylinder("steel", 0.3, 0.06, (0, 0.16, 0), segments=10),
        sphere("mine_light", 0.08, (0, 0.2, 0), rings=3, segments=6, glow=2.5),
    ]


# --- pick-ups (each its own shape; a spin shows they can be taken) -------------


def health_pickup():
    return [box("health", (0.44, 0.44, 0.44)),
            box("health_cross", (0.3, 0.09, 0.46), glow=0.8),
            box("health_cross", (0.09, 0.3, 0.46), glow=0.8)]


def currency_pickup():
    return [cylinder("currency", 0.24, 0.06, axis="z", segments=12, glow=0.5),
            cylinder("currency_rim", 0.12, 0.08, axis="z", segments=6)]


def sniper_ammo_pickup():
    parts = [box("gunmetal", (0.46, 0.12, 0.3), (0, -0.18, 0))]
    for x in (-0.14, 0, 0.14):
        parts.append(cylinder("sniper_ammo", 0.05, 0.3, (x, 0.0, 0), segments=6))
        parts.append(cone("sniper_ammo_tip", 0.05, 0.0, 0.1, (x, 0.2, 0), segments=6, glow=0.6))
    return parts


def grenade_ammo_pickup():
    return [box("grenade_ammo", (0.46, 0.32, 0.36)),
            box("grenade_ammo_band", (0.48, 0.07, 0.38), glow=0.6),
            sphere("grenade", 0.1, (0, 0.22, 0), rings=4, segments=6)]


# --- level pieces -----------------------------------------------------------------


def panel():
    """A standing screen, 1 x 2 x 0.3, its display toward the corridor's start."""
    return [
        box("panel_frame", (1.0, 2.0, 0.24)),
        box("panel_screen", (0.8, 1.3, 0.04), (0, 0.2, -0.13), glow=1.2),
        box("ui_warn", (0.8, 0.12, 0.04), (0, -0.65, -0.13), glow=1.0),
    ]


def exit_gate():
    """The exit's frame, 6 wide and 3 high, around a glowing portal."""
    return [
        box("steel", (0.6, 3.4, 1.2), (-3.0, 0.2, 0)),
        box("steel", (0.6, 3.4, 1.2), (3.0, 0.2, 0)),
        box("steel", (6.6, 0.6, 1.2), (0, 1.8, 0)),
        box("exit", (5.4, 2.8, 0.2), (0, 0, 0), glow=1.5),
        box("exit_glow", (0.2, 3.0, 1.3), (-2.7, 0.1, 0), glow=2.0),
        box("exit_glow", (0.2, 3.0, 1.3), (2.7, 0.1, 0), glow=2.0),
    ]


def switch():
    return [box("gunmetal", (0.6, 0.3, 0.6), (0, -0.35, 0)),
            box("switch", (0.4, 0.6, 0.4), (0, 0.1, 0), glow=0.6),
            sphere("lightning", 0.14, (0, 0.5, 0), rings=3, segments=6, glow=2.0)]


def crystal():
    return [cone("crystal", 0.35, 0.0, 0.8, (0, 0.4, 0), segments=5, glow=0.8),
            cone("crystal", 0.35, 0.0, 0.6, (0, -0.3, 0), segments=5, glow=0.8).turned(x=180)]


def platform():
    return [box("platform", (3.0, 0.3, 3.0)),
            box("ink", (3.04, 0.08, 0.3), (0, 0, 1.4)),
            box("ink", (3.04, 0.08, 0.3), (0, 0, -1.4)),
            box("exit_glow", (0.3, 0.05, 0.3), (0, 0.16, 0), glow=1.5)]


def door_leaf():
    return [box("door", (1.0, 3.0, 4.0)),
            box("ink", (1.04, 0.2, 4.02), (0, 0.6, 0)),
            box("switch", (1.06, 0.1, 1.2), (0, -0.2, 0), glow=0.8)]


def gate():
    return [box("door", (1.0, 3.0, 2.0)),
            box("switch", (1.04, 0.15, 2.02), (0, 1.0, 0), glow=0.6),
            box("switch", (1.04, 0.15, 2.02), (0, -1.0, 0), glow=0.6)]


def console():
    return [box("console", (0.7, 0.7, 0.1), (0, 0, 0.06)),
            box("console_glow", (0.6, 0.04, 0.04), (0, -0.3, 0.0), glow=1.5)]


# --- the shop figure's outfit -----------------------------------------------------
# One model per saleable item, drawn where its slot sits on the figure.


def item(kind, color, accent):
    shapes = {
        "helmet": lambda: [sphere(color, 0.24, squash=(1, 0.85, 1)), box(accent, (0.3, 0.08, 0.06), (0, 0, 0.22), glow=1.0)],
        "armour": lambda: [box(color, (0.62, 0.5, 0.4)), box(accent, (0.2, 0.2, 0.04), (0, 0.05, 0.21), glow=0.6)],
        "gauntlet": lambda: [box(color, (0.16, 0.16, 0.2), (0.34, 0, 0.3)), box(color, (0.16, 0.16, 0.2), (-0.2, 0, 0.34)),
                             box(accent, (0.17, 0.05, 0.05), (0.34, 0.05, 0.4), glow=0.6)],
        "boots": lambda: [box(color, (0.22, 0.16, 0.34), (-0.14, 0, 0.05)), box(color, (0.22, 0.16, 0.34), (0.14, 0, 0.05)),
                          box(accent, (0.5, 0.04, 0.06), (0, 0.06, 0.2), glow=0.6)],
        "pack": lambda: [box(color, (0.42, 0.46, 0.2)), cylinder(accent, 0.07, 0.2, (-0.12, -0.3, 0), glow=1.2),
                         cylinder(accent, 0.07, 0.2, (0.12, -0.3, 0), glow=1.2)],
    }
    return shapes[kind]()
