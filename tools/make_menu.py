#!/usr/bin/env python3
"""Writes the menu scene, content/scenes/menu.json: the level buttons, the arena,
the shop with its pages, buy panel and figure, the upgrades, the sound switch,
the player's settings, the game-service buttons and the outside links, all worked
by gaze.
Run it after changing the layout: python3 tools/make_menu.py
"""
import json, os, sys

def r(v): return round(v, 3)
def pos(x, y, z=0): return [r(x), r(y), r(z)]
def text(name, s, x=0, y=0, w=0.5, h=0.12, size=18, active=True, color=None):
    c = {"type": "Text", "text": s, "fontSize": size, "width": w, "height": h, "raycastTarget": False}
    if color: c["color"] = color
    o = {"name": name, "position": pos(x, y), "components": [c]}
    if not active: o["active"] = False
    return o
def image(name, x, y, w, h, color, active=True, sprite=None, children=None):
    c = {"type": "Image", "width": w, "height": h, "color": color, "raycastTarget": False}
    if sprite: c["sprite"] = sprite
    o = {"name": name, "position": pos(x, y), "components": [c]}
    if not active: o["active"] = False
    if children: o["children"] = children
    return o
def call(target, op): return {"target": target, "call": op}
# Every press is heard: the gaze's confirm chime rides in front of the button's own calls.
CONFIRM = call("Viewer/Head/Confirm", "AudioSource.Play")
def button(name, label, x, y, calls, extra=None, children=None, template="MenuButton"):
    comps = [{"type": "Button", "onClick": [CONFIRM] + calls}] + (extra or [])
    kids = [text("Label", label, 0, 0, 0.45, 0.12)] if label is not None else []
    return {"template": template, "name": name, "position": pos(x, y), "components": comps,
            "children": kids + (children or [])}

UIPOP = "UiPop"
MAIN = "Canvas/Main"
SHOP = "Canvas/ShopPanel"
BUY = SHOP + "/BuyPanel"

GROUPS = [
    ("Helmets", [(0, "Scout helmet"), (1, "Visor helmet"), (2, "Crested helmet")]),
    ("Armour", [(3, "Field vest"), (4, "Plate armour"), (5, "Reactive armour"), (6, "Stealth suit")]),
    ("Gauntlets", [(7, "Work gloves"), (8, "Power gauntlets"), (9, "Blade gauntlets")]),
    ("Boots", [(10, "Trail boots"), (11, "Mag boots"), (12, "Jump boots"), (13, "Heavy boots")]),
    ("Packs", [(14, "Field pack"), (15, "Jet pack"), (16, "Drone pack")]),
]
ITEM_NAMES = {n: label for _, items in GROUPS for n, label in items}
# Where each slot group sits on the figure, and the shape of its models.
FIGURE_SLOTS = [("HeadSlot", [0, 1.65, 0], "sphere"), ("TorsoSlot", [0, 1.2, 0], "cube"),
                ("HandSlot", [0, 0.95, 0], "cube"), ("FeetSlot", [0, 0.1, 0], "cube"),
                ("BackSlot", [0, 1.25, -0.2], "cube")]
STATS = [(1, "Power", "damage and health"), (2, "Agility", ""), (3, "Sniper rounds", "sniper capacity"),
         (4, "Grenades", "grenade capacity")]

def level_buttons():
    out = []
    for i in range(15):
        n = i + 1
        x, y = -0.8 + 0.4 * (i % 5), 0.6 - 0.4 * (i // 5)
        path = f"{MAIN}/Levels/Level{n}"
        out.append({"template": "MenuLevelButton", "name": f"Level{n}", "position": pos(x, y),
                    "components": [{"type": "Button", "onClick": [CONFIRM, call(path, "LevelIndicator.PlayLevel")]},
                                   {"type": "LevelIndicator", "levelno": 25 + n}]})
    return out

def main_panel():
    kids = [
        text("Title", "Duskmere", 0, 1.05, 1.6, 0.25, 48),
        {"name": "Levels", "children": level_buttons()},
        button("Arena", "Arena", -0.6, -0.6, [call(MAIN + "/Arena", "ArenaButton.LoadArena")],
               [{"type": "ArenaButton"}]),
        button("Shop", "Shop", 0, -0.6, [call(MAIN, "SceneObject.Deactivate"), call(SHOP, "SceneObject.Activate"),
                                        call("Figure", "SceneObject.Activate")]),
        button("HowToPlay", "How to play", 0.6, -0.6, [call(UIPOP, "UiPop.loadscene3")]),
        button("Sound", None, -1.5, 0.6, [call(UIPOP, "UiPop.muting")], children=[
            text("SoundOn", "Sound: on", 0, 0, 0.45, 0.12),
            text("SoundOff", "Sound: off", 0, 0, 0.45, 0.12, active=False)]),
        button("SignIn", "Sign in", -1.5, 0.2, [call("Services", "GPSscript.SignIn")]),
        button("Leaderboard", "Leaderboard", -1.5, -0.2, [call("Services", "GPSscript.ShowLeaderboards")]),
        button("Credits", "Credits", -1.5, -0.6, [call(MAIN + "/Credits", "LoadCredits.LoadCreditsSCene")],
               [{"type": "LoadCredits"}]),
        button("AppStore", "Rate the game", 1.5, 0.6, [call(MAIN + "/AppStore", "LinkToAppStore.RedirectAppStore")],
               [{"type": "LinkToAppStore"}]),
        button("Privacy", "Privacy policy", 1.5, 0.2, [call(MAIN + "/Privacy", "PrivacyPolicy.linkPrivacyPolicy")],
               [{"type": "PrivacyPolicy"}]),
        button("Eula", "Licence (EULA)", 1.5, -0.2, [call(MAIN + "/Eula", "EULA.OpenEula")], [{"type": "EULA"}]),
        settings_button(),
    ]
    return {"name": "Main", "active": False, "children": kids}

# The player's settings, a page per group; each row steps one setting down or up.
# The keys are those of docs/settings.md.
SETTINGS = "Canvas/SettingsPanel"
SETTING_PAGES = [
    ("Gaze", ["gaze.dwell", "gaze.grace", "gaze.confirm", "gaze.reticleSize"]),
    ("View", ["view.mode", "view.ipd", "view.lensDistortion", "view.distortionK1", "view.distortionK2",
              "view.monoFov"]),
    ("Comfort", ["comfort.turn", "comfort.turnSpeed", "comfort.snapStep", "comfort.vignette",
                 "comfort.levelHorizon"]),
    ("Controls", ["controls.invertPitch", "controls.mouseSensitivity", "controls.stickSensitivity",
                  "controls.leftHanded"]),
    ("Buttons", [f"controls.{kind}.{name}" for name in ("Fire1", "Fire2", "Jump") for kind in ("key", "pad")]),
    ("Sound", ["sound.master", "sound.music", "sound.effects", "sound.hrtf"]),
    ("Access", ["access.textSize", "access.highContrastReticle", "access.subtitles", "access.shotPalette"]),
]
SETTING_LABELS = {
    "gaze.dwell": "Gaze time", "gaze.grace": "Gaze grace", "gaze.confirm": "Press to confirm",
    "gaze.reticleSize": "Reticle size", "view.mode": "View", "view.ipd": "Eye distance",
    "view.lensDistortion": "Lens correction", "view.distortionK1": "Lens k1", "view.distortionK2": "Lens k2",
    "view.monoFov": "Field of view", "comfort.turn": "Turning", "comfort.turnSpeed": "Turn speed",
    "comfort.snapStep": "Snap step", "comfort.vignette": "Vignette", "comfort.levelHorizon": "Level horizon",
    "controls.invertPitch": "Invert look", "controls.mouseSensitivity": "Mouse speed",
    "controls.stickSensitivity": "Stick speed", "controls.leftHanded": "Left-handed",
    "sound.master": "Volume", "sound.music": "Music", "sound.effects": "Effects", "sound.hrtf": "3D sound",
    "access.textSize": "Text size", "access.highContrastReticle": "Bold reticle", "access.subtitles": "Subtitles",
    "access.shotPalette": "Shot colours",
}

def setting_label(key):
    if key.startswith("controls.key."): return key.split(".")[2] + " key"
    if key.startswith("controls.pad."): return key.split(".")[2] + " gamepad"
    return SETTING_LABELS[key]

def settings_button():
    return button("Settings", "Settings", 1.5, -0.6, [call(MAIN, "SceneObject.Deactivate"),
                                                     call(SETTINGS, "SceneObject.Activate")])

def setting_row(page, k, key):
    path = f"{SETTINGS}/Pages/{page}/Row{k}"
    small = [{"type": "Image", "width": 0.16, "height": 0.16, "color": [0.12, 0.16, 0.24, 0.9]}, {"type": "VRTargetItem"}]
    def step(name, label, x, op):
        return {"name": name, "position": pos(x, 0), "components": small + [
                    {"type": "Button", "onClick": [call(path, "SettingRow." + op)]}],
                "children": [text("Label", label, 0, 0, 0.14, 0.14, 22)]}
    # Wide enough for the longest value, "LeftShoulder", between the step buttons.
    value, shown = text("Value", "", 0.35, 0, 0.42, 0.12, 14), path + "/Value"
    if key.startswith("controls.key."):
        # A key's value is a button too: chosen, it takes the next key pressed.
        value = {"name": "Value", "position": pos(0.35, 0), "components": [
                     {"type": "Image", "width": 0.42, "height": 0.14, "color": [0.12, 0.16, 0.24, 0.9]},
                     {"type": "VRTargetItem"}, {"type": "Button", "onClick": [call(path, "SettingRow.listen")]}],
                 "children": [text("Text", "", 0, 0, 0.42, 0.12, 14)]}
        shown += "/Text"
    return {"name": f"Row{k}", "position": pos(0, 0.55 - 0.2 * k), "components": [
                {"type": "SettingRow", "key": key, "valueText": shown}],
            "children": [text("Name", setting_label(key), -0.55, 0, 0.6, 0.12, 16),
                         step("Down", "-", 0.05, "decrease"), value,
                         step("Up", "+", 0.65, "increase")]}

def setting_page(index, title, keys):
    rows = [setting_row(title, k, key) for k, key in enumerate(keys)]
    if title == "Buttons":
        rows.append(button("ResetControls", "Reset controls", 0, 0.55 - 0.2 * len(keys),
                           [call(SETTINGS, "SettingsPanel.ResetControls")]))
    return {"name": title, "active": index == 0, "children": rows}

def settings_panel():
    pages = [t for t, _ in SETTING_PAGES]
    def show(page):
        return [call(f"{SETTINGS}/Pages/{t}", "SceneObject.Deactivate") for t in pages if t != page] + \
               [call(f"{SETTINGS}/Pages/{page}", "SceneObject.Activate")]
    tabs = [button(f"Tab{t}", t, -1.2 + 0.4 * i, 0.85, show(t), template="MenuSmallButton")
            for i, t in enumerate(pages)]
    kids = [text("Title", "Settings", 0, 1.08, 1.2, 0.2, 40),
            {"name": "Tabs", "children": tabs},
            {"name": "Pages", "children": [setting_page(i, t, keys) for i, (t, keys) in enumerate(SETTING_PAGES)]},
            button("ResetAll", "Reset all", -0.5, -0.95, [call(SETTINGS, "SettingsPanel.ResetAll")]),
            button("SettingsBack", "Back", 0.5, -0.95, [call(SETTINGS, "SceneObject.Deactivate"),
                                                       call(MAIN, "SceneObject.Activate")])]
    return {"name": "SettingsPanel", "active": False, "components": [{"type": "SettingsPanel"}], "children": kids}

def item_page(index, title, items):
    kids = [text("Title", title, 0.3, 0.5, 1.2, 0.15, 26)]
    for k, (n, label) in enumerate(items):
        kids.append(button(f"ShopItem{n}", label, -0.3 + 0.4 * k, 0.15,
                           [call(BUY + "/Offer/Pictures", "SceneObject.Activate"), call(UIPOP, f"UiPop.isitbought{n}")],
                           template="MenuItemButton"))
    return {"name": title, "active": index == 0, "children": kids}

def upgrade_buttons():
    out = [text("Title", "Upgrades", -1.3, 0.72, 0.7, 0.12, 22)]
    for k, (stat, label, _) in enumerate(STATS):
        y = 0.45 - 0.3 * k
        out.append({"template": "MenuButton", "name": f"Upgrade{stat}", "position": pos(-1.3, y),
                    "components": [{"type": "Button", "onClick": [
                        call(BUY + "/Offer/Pictures", "SceneObject.Deactivate"),
                        call(UIPOP, f"UiPop.buylevel{20 + stat}")]}],
                    "children": [text("Label", label, -0.06, 0, 0.34, 0.12, 16),
                                 text("LevelText", "", 0.17, 0, 0.16, 0.12, 16)]})
    return out

def buy_panel():
    pictures = [image(f"Picture{n}", 0, 0, 0.3, 0.3, [1, 1, 1, 1], active=False, sprite=f"item{n}")
                for n in range(17)]
    offer = {"name": "Offer", "children": [
        {"name": "Pictures", "position": pos(0, 0.38), "children": pictures},
        text("Caption", "Buy for", 0, 0.15, 0.5, 0.1, 16),
        {"name": "Price", "position": pos(0, 0.03), "children": [
            text("PriceText", "", -0.06, 0, 0.3, 0.1, 20),
            text("Unit", "IC", 0.16, 0, 0.1, 0.1, 16)]},
    ]}
    status = {"name": "Status", "position": pos(0, -0.12), "children": [
        {"name": "MessageBox", "children": [text("Message", "", 0, 0, 0.6, 0.1, 14)]}]}
    return {"name": "BuyPanel", "active": False, "position": pos(1.8, 0.2), "components": [
                {"type": "Image", "width": 1.1, "height": 0.95, "color": [0.06, 0.08, 0.12, 0.85],
                 "raycastTarget": False}],
            "children": [
                offer, status,
                button("Buy", "Buy", -0.27, -0.32, [call(UIPOP, "UiPop.buyitem")], template="MenuButton"),
                button("CloseBuy", "Close", 0.27, -0.32, [call(BUY, "SceneObject.Deactivate")]),
            ]}

def shop_panel():
    kids = [
        text("Title", "Shop", 0, 1.05, 1.2, 0.2, 40),
        text("CurrencyLabel", "Intergalactic Currency", -0.25, 0.85, 0.7, 0.1, 16),
        text("Currency", "0", 0.25, 0.85, 0.3, 0.1, 18),
        text("SniperLabel", "Sniper", 0.75, 0.85, 0.25, 0.1, 14),
        text("SniperAmmo", "", 1.0, 0.85, 0.25, 0.1, 14),
        text("GrenadeLabel", "Grenades", 0.75, 0.72, 0.25, 0.1, 14),
        text("GrenadeAmmo", "", 1.0, 0.72, 0.25, 0.1, 14),
        {"name": "Pages", "children": [item_page(i, t, items) for i, (t, items) in enumerate(GROUPS)]},
        button("PrevPage", "<", 0.0, -0.22, [call(UIPOP, "UiPop.previouscust")]),
        button("NextPage", ">", 0.6, -0.22, [call(UIPOP, "UiPop.nextcust")]),
        {"name": "Upgrades", "children": upgrade_buttons()},
        # Sits where the main panel's Shop button was, so the gaze that opened the
        # shop rests on no button.
        text("Hint", "Look at an item to buy or wear it", 0, -0.6, 1.2, 0.1, 14),
        button("ShopBack", "Back", 0, -0.95, [
            call(BUY, "SceneObject.Deactivate"), call("Figure", "SceneObject.Deactivate"),
            call(SHOP, "SceneObject.Deactivate"), call(MAIN, "SceneObject.Activate")]),
        buy_panel(),
    ]
    return {"name": "ShopPanel", "active": False, "children": kids}

def figure():
    slots = []
    for g, (slot, p, mesh) in enumerate(FIGURE_SLOTS):
        parts = [{"name": f"Part{n}", "active": False,
                  "components": [{"type": "MeshRenderer", "mesh": f"{mesh}"}]} for n, _ in GROUPS[g][1]]
        slots.append({"name": slot, "position": p, "children": parts})
    body = {"name": "Body", "position": [0, 0.9, 0], "components": [{"type": "MeshRenderer", "mesh": "capsule"}]}
    return {"name": "Figure", "active": False, "position": [-2.3, 0.4, 3.4], "rotation": [0, 200, 0],
            "scale": [0.6, 0.6, 0.6], "children": [body] + slots}

def part_path(n):
    for g, (_, items) in enumerate(GROUPS):
        if any(m == n for m, _ in items): return f"Figure/{FIGURE_SLOTS[g][0]}/Part{n}"

def item_button_path(n):
    for title, items in GROUPS:
        if any(m == n for m, _ in items): return f"{SHOP}/Pages/{title}/ShopItem{n}"

uipop = {"type": "UiPop",
         "currency": SHOP + "/Currency", "sniperammo": SHOP + "/SniperAmmo", "grenadeammo": SHOP + "/GrenadeAmmo",
         "soundOn": MAIN + "/Sound/SoundOn", "soundOff": MAIN + "/Sound/SoundOff", "buyui": BUY,
         "parts": [part_path(n) for n in range(17)],
         "buttons": [item_button_path(n) for n in range(17)],
         "custmenus": [f"{SHOP}/Pages/{t}" for t, _ in GROUPS],
         "level1txt": SHOP + "/Upgrades/Upgrade1/LevelText", "level2txt": SHOP + "/Upgrades/Upgrade2/LevelText",
         "level3txt": SHOP + "/Upgrades/Upgrade3/LevelText", "level4txt": SHOP + "/Upgrades/Upgrade4/LevelText",
         "player": "Figure",
         "equipmentImage": [f"{BUY}/Offer/Pictures/Picture{n}" for n in range(17)]}

canvas = {"name": "Canvas", "layer": "UI", "position": [0, 1.6, 3], "components": [
              {"type": "Canvas"},
              {"type": "LogoFade", "MainPanel": MAIN, "LogoContainer": "Canvas/Logo",
               "FadeInDuration": 0.01, "FadeOutDuration": 0.01, "Endimage": "Canvas/Logo/LogoImage"}],
          "children": [
              {"name": "Logo", "children": [
                  {"name": "LogoImage", "components": [
                      {"type": "Image", "width": 1.6, "height": 0.8, "color": [1, 1, 1, 0], "sprite": "logo",
                       "raycastTarget": False}]}]},
              main_panel(), shop_panel(), settings_panel()]}

scene = {"objects": [
    {"template": "MenuViewer", "name": "Viewer"},
    # Reloads the counters from the store at each menu load (its duplicate
    # removes itself), and stands in for the launch scene when the menu is run alone.
    {"name": "MenuProducts", "components": [{"type": "Products"}]},
    {"name": "Services", "components": [{"type": "GPSscript"}]},
    {"name": UIPOP, "components": [uipop]},
    canvas,
    figure(),
    {"name": "Music", "components": [{"type": "AudioSource", "clip": "music_menu", "loop": True, "spatial": False}]},
]}



def pretty(v, indent=0, width=118):
    flat = json.dumps(v, separators=(", ", ": "))
    pad = " " * indent
    if len(pad) + len(flat) <= width or not isinstance(v, (dict, list)) or not v:
        return flat
    inner = " " * (indent + 2)
    if isinstance(v, list):
        return "[\n" + ",\n".join(inner + pretty(x, indent + 2, width) for x in v) + "\n" + pad + "]"
    return "{\n" + ",\n".join(inner + json.dumps(k) + ": " + pretty(x, indent + 2, width)
                              for k, x in v.items()) + "\n" + pad + "}"

OUT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
    os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "content", "scenes", "menu.json")
open(OUT, "w").write(pretty(scene) + "\n")
