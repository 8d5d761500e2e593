#!/usr/bin/env python3
"""Builds the thirteen data tables under assets/data/ from the curated lists in content/.

Deterministic: the same lists give byte-identical files, so the generated tables are
committed and a rerun shows up in git only when a list changed.

    python3 tools/datagen/make_data.py            # writes <repo>/assets/data
    python3 tools/datagen/make_data.py --out DIR  # writes elsewhere (e.g. to compare)
"""
import argparse
import json
import pathlib
import sys

HERE = pathlib.Path(__file__).resolve().parent
CONTENT = HERE / "content"
REPO = HERE.parent.parent

# How many records each reader draws from.
PLACES, MONSTERS, BOSSES, LOOT, EQUIPMENT = 108, 118, 402, 40, 56
FAMILY_NAMES, GIVEN_NAMES = 1024, 2441
SCENES, OPENINGS, REPLIES = 100, 26, 22
BOSS_ROWS = 400  # opponents' table rows 1..400 after the placeholder row 0
ANSWER_COUNTS = [2, 2, 5, 4, 5, 5]

# Crafting recipes as shipped: id, name, type, item1..item4, pro, ingot.
RECIPES = [
    (0, "0", 0, 0, 0, 0, 0, 0, 0),
    (1, "打造武器", 1, 20, 5, 5, 1, 100, 100),
    (2, "打造帽子", 1, 5, 20, 5, 1, 100, 100),
    (3, "打造衣服", 1, 5, 5, 20, 1, 100, 100),
    (4, "打造裤子", 1, 5, 10, 15, 1, 100, 100),
    (5, "打造鞋子", 1, 10, 5, 15, 1, 100, 100),
    (6, "打造护腕", 1, 10, 10, 10, 1, 100, 100),
    (7, "打造首饰", 1, 10, 15, 5, 1, 100, 100),
    (8, "打造项链", 1, 15, 10, 5, 1, 100, 100),
    (9, "续命露", 2, 10, 0, 0, 0, 100, 10),
]
RECIPE_FIELDS = ["id", "name", "type", "item1", "item2", "item3", "item4", "pro", "ingot"]

# Rows 1..9 of the opponents' table carry hand-tuned outer and inner force.
EARLY_WG = [70, 80, 100, 120, 150, 200, 208, 320, 376]
EARLY_NG = [15, 17, 22, 28, 36, 49, 61, 78, 89]

BOM_FILES = {"maplist/MapName.json", "monster/NpcName.json", "rolescript/role.json"}


def fail(msg):
    sys.exit("make_data: " + msg)


def read_lines(name):
    """Non-empty, non-comment lines of a content file."""
    text = (CONTENT / name).read_text(encoding="utf-8")
    return [s.strip() for s in text.splitlines() if s.strip() and not s.lstrip().startswith("#")]


def read_words(name):
    """Blank-separated entries of a content file."""
    return [w for line in read_lines(name) for w in line.split()]


def exactly(name, items, count):
    if len(items) != count:
        fail(f"{name}: {len(items)} entries, want {count}")
    return unique(name, items)


def shuffled(items, seed):
    """Fisher-Yates with a fixed LCG, so the order never depends on the Python version."""
    items = list(items)
    state = seed
    for i in range(len(items) - 1, 0, -1):
        state = (state * 1103515245 + 12345) % 2**31
        j = state % (i + 1)
        items[i], items[j] = items[j], items[i]
    return items


def fill_pairs(base, heads, tails, want, seed, max_per_part):
    """Extends base with head+tail pairs, shuffled, until it has want entries.
    max_per_part keeps one head or tail from dominating the made-up part."""
    out = list(base)
    seen = set(out) | set(read_words("avoid.txt"))
    uses = {}
    for head, tail in shuffled([(h, t) for h in heads for t in tails], seed):
        if len(out) == want:
            break
        name = head + tail
        if set(head) & set(tail) or name in seen:
            continue
        if uses.get(head, 0) >= max_per_part or uses.get(("t", tail), 0) >= max_per_part:
            continue
        uses[head] = uses.get(head, 0) + 1
        uses[("t", tail)] = uses.get(("t", tail), 0) + 1
        seen.add(name)
        out.append(name)
    if len(out) != want:
        fail(f"only {len(out)} names from the parts, want {want}")
    return out


def unique(name, items):
    if len(set(items)) != len(items):
        fail(f"{name}: duplicate entries")
    return items


def family_names():
    """Real surnames first, then made-up compound ones."""
    return fill_pairs(unique("surnames_real.txt", read_words("surnames_real.txt")),
                      read_words("surname_heads.txt"), read_words("surname_tails.txt"),
                      FAMILY_NAMES, seed=1024, max_per_part=20)


def given_names():
    """One-character names first, then two-character ones."""
    return fill_pairs(unique("given_single.txt", read_words("given_single.txt")),
                      read_words("given_first.txt"), read_words("given_second.txt"),
                      GIVEN_NAMES, seed=2441, max_per_part=50)


def boss_names():
    curated = unique("bosses.txt", read_lines("bosses.txt"))
    if curated[0] != "达摩祖师":
        fail("bosses.txt must start with 达摩祖师")
    return fill_pairs(curated, read_words("boss_epithets.txt"), read_words("boss_titles.txt"),
                      BOSSES, seed=402, max_per_part=8)


def name_table(names):
    return [{"id": str(i + 1), "name": n} for i, n in enumerate(names)]


def half_up(num, den):
    """num / den rounded to the nearest integer, halves up (non-negative values)."""
    return (2 * num + den) // (2 * den)


def boss_rows(names):
    rows = [{k: "0" for k in ("id", "name", "zs", "hp", "mp", "wg", "ng", "qg")}]
    for i in range(1, BOSS_ROWS + 1):
        zs = 148 + 88 * i
        wg = EARLY_WG[i - 1] if i <= 9 else half_up(4 * zs, 10)
        ng = EARLY_NG[i - 1] if i <= 9 else half_up(zs, 10)
        rows.append({"id": str(i), "name": names[i - 1], "zs": str(zs), "hp": str(25 * zs),
                     "mp": str(5 * zs), "wg": str(wg), "ng": str(ng), "qg": str(half_up(zs, 5))})
    return rows


def questionnaire():
    questions = []
    for line in read_lines("questions.txt"):
        if line.startswith("?"):
            questions.append([line[1:].strip()])
        elif questions:
            questions[-1].append(line)
        else:
            fail("questions.txt: an answer before the first question")
    if [len(q) - 1 for q in questions] != ANSWER_COUNTS:
        fail(f"questions.txt: answer counts {[len(q) - 1 for q in questions]}, want {ANSWER_COUNTS}")
    records = []
    for title, *answers in questions:
        record = {"Title": title}
        for k in range(5):
            record[f"Content{k + 1}"] = answers[k] if k < len(answers) else "0"
        records.append(record)
    return records


def dump(records):
    lines = [json.dumps(r, ensure_ascii=False, separators=(",", ":")) for r in records]
    return '{"info":[\n' + ",\n".join(lines) + "\n]}\n"


def tables():
    bosses = boss_names()
    recipes = [{f: str(v) for f, v in zip(RECIPE_FIELDS, row)} for row in RECIPES]
    return {
        "maplist/MapName.json": name_table(exactly("places.txt", read_lines("places.txt"), PLACES)),
        "monster/NpcName.json": name_table(exactly("monsters.txt", read_lines("monsters.txt"), MONSTERS)),
        "monster/BossName.json": name_table(bosses),
        "itemlsit/ItemList.json": name_table(exactly("loot_endings.txt", read_lines("loot_endings.txt"), LOOT)),
        "itemlsit/EquipmentList.json": name_table(exactly("equipment.txt", read_lines("equipment.txt"), EQUIPMENT)),
        "itemlsit/Compose.json": recipes,
        "rolescript/nameA.json": name_table(family_names()),
        "rolescript/nameB.json": name_table(given_names()),
        "rolescript/role.json": questionnaire(),
        "battle/MapPresent.json": name_table(exactly("scenes.txt", read_lines("scenes.txt"), SCENES)),
        "battle/NpcAPresent.json": name_table(exactly("hero_openings.txt", read_lines("hero_openings.txt"), OPENINGS)),
        "battle/NpcBPresent.json": name_table(exactly("foe_replies.txt", read_lines("foe_replies.txt"), REPLIES)),
        "battle/BossPK.json": boss_rows(bosses),
    }


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", type=pathlib.Path, default=REPO / "assets" / "data")
    args = parser.parse_args()
    for rel, records in tables().items():
        path = args.out / rel
        path.parent.mkdir(parents=True, exist_ok=True)
        text = dump(records)
        data = ("\ufeff" + text if rel in BOM_FILES else text).encode("utf-8")
        path.write_bytes(data)
        print(f"{rel}: {len(records)} records")


if __name__ == "__main__":
    main()
