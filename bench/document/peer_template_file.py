#!/usr/bin/env python3
"""Peer for bench_document: the same template file with a 10 MB image, saved and opened
with Python's json and base64 modules. Prints the median milliseconds of single operations as JSON."""
import base64, json, os, random, statistics, tempfile, time

random.seed(42)
image = random.randbytes(10 * 1024 * 1024)
doc = {"version": "1.0",
       "template": {"lineSpacing": 10, "margins": {"top": 20, "bottom": 20, "left": 20, "right": 20},
                    "lineStartOffset": 0, "lineEndOffset": 0,
                    "textElements": [{"text": "Return address", "font": "Helvetica", "font_size": 24,
                                      "color": [0, 0, 0], "position": {"x": 10, "y": 10}}]},
       "metadata": {"created": "2025-01-31T09:15:00.000Z"}}
path = os.path.join(tempfile.gettempdir(), f"linewright-peer-{os.getpid()}.json")


def save():
    d = dict(doc)
    d["template"] = dict(doc["template"])
    d["template"]["imageElements"] = [{"image_data_base64": base64.b64encode(image).decode("ascii"),
                                       "width": 80, "height": None, "position": {"x": 10, "y": 10}}]
    with open(path, "w", encoding="utf-8") as f:
        f.write(json.dumps(d, indent=2, ensure_ascii=False))


def load():
    with open(path, encoding="utf-8") as f:
        d = json.loads(f.read())
    return [base64.b64decode(e["image_data_base64"]) for e in d["template"]["imageElements"]]


def median_ms(fn, runs=15):
    """The median of single operations after one warm-up, the statistic ours is given too."""
    fn()
    times = []
    for _ in range(runs):
        start = time.perf_counter()
        fn()
        times.append((time.perf_counter() - start) * 1000)
    return statistics.median(times)


result = {"save_ms": median_ms(save), "open_ms": median_ms(load)}
os.remove(path)
print(json.dumps(result))
