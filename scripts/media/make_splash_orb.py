#!/usr/bin/env python3
"""Writes the splash backdrop's orb animation as Lottie JSON (format 5.7.4, 600 x 600, 60 fps, 4 s).

Three shape layers centred on the canvas: a glow ring that breathes and turns, a core orb with a
cool gradient that swells, and a faint five-pointed star. Keyframes are written as
"frame: start -> end" segments; a closing keyframe at frame 240 ends the last segment of every
value that animates over the whole loop, so the loop has no seam.
Usage: make_splash_orb.py OUTPUT.json
"""
import json
import sys

FRAMES = 240
EASE_IN = {"x": [0.667], "y": [1]}
EASE_OUT = {"x": [0.333], "y": [0]}


def static(value):
    return {"a": 0, "k": value}


def segments(*keys, close=None):
    """keys: (frame, start, end) triples; close: the value held at the last frame (None: no closing key)."""
    frames = []
    for frame, start, end in keys:
        frames.append({"t": frame, "s": list(start), "e": list(end), "i": EASE_IN, "o": EASE_OUT})
    if close is not None:
        frames.append({"t": FRAMES, "s": list(close)})
    return {"a": 1, "k": frames}


def holds(*keys):
    """keys: (frame, value) pairs, the later value reached at the later frame."""
    return {"a": 1, "k": [{"t": f, "s": list(v), "i": EASE_IN, "o": EASE_OUT} for f, v in keys]}


def layer(index, name, shapes, opacity=None, rotation=None, scale=None):
    return {
        "ddd": 0, "ind": index, "ty": 4, "nm": name, "sr": 1,
        "ks": {
            "o": opacity or static(100),
            "r": rotation or static(0),
            "p": static([300, 300, 0]),
            "a": static([0, 0, 0]),
            "s": scale or static([100, 100, 100]),
        },
        "ao": 0, "shapes": shapes, "ip": 0, "op": FRAMES, "st": 0, "bm": 0,
    }


def group(name, items, rotation=0):
    transform = {"ty": "tr", "p": static([0, 0]), "a": static([0, 0]), "s": static([100, 100]),
                 "r": static(rotation), "o": static(100), "sk": static(0), "sa": static(0)}
    return {"ty": "gr", "nm": name, "it": items + [transform]}


violet = [0.725, 0.58, 0.98, 1]
sky = [0.345, 0.69, 0.98, 1]
pulse65 = segments((0, [0], [65]), (60, [65], [0]), (120, [0], [65]), (180, [65], [0]), close=[0])
pulse35 = segments((0, [0], [35]), (60, [35], [0]), (120, [0], [35]), (180, [35], [0]), close=[0])

glow_ring = layer(
    1, "Glow Ring",
    [group("Ring", [
        {"ty": "el", "nm": "Circle", "d": 1, "p": static([0, 0]), "s": static([320, 320])},
        {"ty": "st", "nm": "Stroke", "c": segments((0, violet, sky), (120, sky, violet), close=violet),
         "o": static(100), "w": static(10), "lc": 2, "lj": 2},
    ])],
    opacity=pulse65,
    rotation=holds((0, [0]), (FRAMES, [360])),
    scale=segments((0, [150, 150, 100], [210, 210, 100]), (120, [210, 210, 100], [150, 150, 100]),
                   close=[150, 150, 100]),
)

core_orb = layer(
    2, "Core Orb",
    [group("Orb", [
        {"ty": "el", "nm": "Circle", "d": 1, "p": static([0, 0]), "s": static([220, 220])},
        {"ty": "gf", "nm": "Gradient", "o": static(100), "r": 1, "t": 1,
         "s": static([0, 0]), "e": static([0, 110]),
         "g": {"p": 3, "k": static([0, 0.4, 0.8, 0.95, 0.5, 0.56, 0.84, 1, 1, 0.94, 0.65, 1])}},
    ])],
    rotation=segments((0, [0], [360])),
    scale=segments((0, [90, 90, 100], [120, 120, 100]), (120, [120, 120, 100], [90, 90, 100]),
                   close=[90, 90, 100]),
)

particles = layer(
    3, "Particles",
    [group("Star", [
        {"ty": "sr", "nm": "Star", "sy": 1, "d": 1, "pt": static(5), "p": static([0, 0]),
         "r": segments((0, [0], [360])), "ir": static(80), "is": static(0), "or": static(120), "os": static(0)},
        {"ty": "st", "nm": "Stroke", "c": static([1, 1, 1, 1]), "o": static(60), "w": static(1.5), "lc": 2, "lj": 2},
    ], rotation=15)],
    opacity=pulse35,
)

document = {
    "v": "5.7.4", "nm": "splash orb", "fr": 60, "ip": 0, "op": FRAMES, "w": 600, "h": 600, "ddd": 0,
    "assets": [], "markers": [], "layers": [glow_ring, core_orb, particles],
}

if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit("usage: make_splash_orb.py OUTPUT.json")
    with open(sys.argv[1], "w", encoding="utf-8") as out:
        json.dump(document, out, separators=(",", ":"))
        out.write("\n")
