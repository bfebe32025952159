#!/usr/bin/env python3
"""The game's goods and recipes, kept here in readable form.

Running this script writes Data/tova_item.txt and Data/tova_mix.txt: UTF-16LE, a byte-order mark at the
start of a header line, then exactly 100 data lines, each ended by LINE FEED alone.

Edit the lists below and run `python3 assets/make_tables.py` (or with `--out DIR` to write elsewhere). Recipes name
their product and materials by item name; the script turns names into ids and checks what the game
relies on (row positions the trading post, the gamble, the hall and the auction address by number,
names short enough for the list, recipes that can be sold and made).
"""

import os
import sys

ROWS = 100

# Where the trading post's list ends: the page that would start at this row is never shown, because
# the row holds category 2. Pages start at rows 1, 14, 27, ..., 79, 92; the common gamble prize sits at
# row 84, so 92 is the first page start that leaves every sellable good listed.
LIST_END_ROW = 92

# Rows that other parts of the game address by number.
PRIZE_ROWS = [84, 18, 37, 40, 44, 49]  # common prize first, then rising worth
HALL_ROWS = range(52, 69)  # the gathering hall's monthly goods
AUCTION_ROWS = range(61, 70)  # the auction's items

# category: 1 = sold at the trading post (a material), 0 = only bought by it (products, rare goods,
# prizes), 2 = the end of the post's list.
# (row, name, category, basePrice, standardStock, description)
ITEMS = [
    (0, "名もなき品", 0, 0, 0, "帳簿に名前のない品。どこから来たのか誰も知らない。"),
    # Everyday materials: bought at the trading post.
    (1, "小麦粉", 1, 20, 60, "石臼でひいた小麦粉。パンや焼き菓子のもと。"),
    (2, "砂糖", 1, 30, 50, "さとうきびから作った粗い砂糖。ジャムに欠かせない。"),
    (3, "森いちご", 1, 35, 40, "木もれ日の森で摘んだ小粒のいちご。甘酸っぱい。"),
    (4, "りんご", 1, 25, 50, "丘の果樹園でとれた赤いりんご。"),
    (5, "はちみつ", 1, 60, 30, "町はずれの養蜂場でとれた花のはちみつ。"),
    (6, "菜種油", 1, 40, 40, "しぼりたての菜種油。せっけんや木工の仕上げに。"),
    (7, "木灰", 1, 10, 60, "かまどから集めた木の灰。せっけん作りに使う。"),
    (8, "蜜蝋", 1, 60, 30, "みつばちの巣からとれたろう。ろうそくや軟膏に。"),
    (9, "ラベンダー", 1, 45, 30, "乾かしたラベンダーの花束。心がやすらぐ香り。"),
    (10, "カモミール", 1, 35, 30, "りんごに似た香りの白い小花。お茶にする。"),
    (11, "ミント", 1, 25, 40, "すっとする香りの葉。お茶や軟膏に使う。"),
    (12, "麻糸", 1, 30, 50, "丈夫な麻の糸。ろうそくの芯にもなる。"),
    (13, "羊毛", 1, 50, 40, "よく洗ってほぐした羊の毛。ふかふかしている。"),
    (14, "綿布", 1, 50, 40, "真っ白な綿の布。染めても縫ってもよい。"),
    (15, "藍の染め粉", 1, 70, 25, "布を深い青に染める粉。"),
    (16, "茜の染め粉", 1, 70, 25, "布をあたたかな赤に染める粉。"),
    (17, "ブナ材", 1, 45, 40, "木目のやさしいブナの板。"),
    (18, "銀のスプーン", 0, 400, 8, "柄に木の葉の模様が彫られた銀のスプーン。"),
    (19, "くるみ材", 1, 90, 25, "硬くてつやのあるくるみの板。細工に向く。"),
    (20, "鉄くぎ", 1, 15, 60, "小さな鉄くぎがひと袋。"),
    (21, "真鍮の金具", 1, 65, 30, "取っ手やちょうつがいになる真鍮の金具。"),
    (22, "ガラス瓶", 1, 30, 50, "コルク栓つきの小さなガラス瓶。"),
    (23, "色ガラス", 1, 80, 25, "青や緑に光る色ガラスのかけら。"),
    (24, "粘土", 1, 15, 60, "川べりでとれた、きめの細かい粘土。"),
    (25, "釉薬", 1, 90, 20, "焼き物にかけるうわぐすり。つやが出る。"),
    (26, "岩塩", 1, 20, 50, "山で掘られた桃色の岩塩。"),
    # The workshop's products, with the better gamble prizes among them.
    (27, "いちごジャム", 0, 115, 25, "森いちごを砂糖で煮た甘酸っぱいジャム。"),
    (28, "りんごジャム", 0, 100, 25, "りんごをことこと煮つめたジャム。"),
    (29, "はちみつ飴", 0, 135, 20, "はちみつを煮つめた金色の飴。のどにやさしい。"),
    (30, "はちみつクッキー", 0, 125, 25, "はちみつの香る、さくさくのクッキー。"),
    (31, "木灰せっけん", 0, 80, 30, "昔ながらの素朴なせっけん。汚れがよく落ちる。"),
    (32, "香りせっけん", 0, 185, 15, "ラベンダーを練りこんだ、香りのよいせっけん。"),
    (33, "蜜蝋ろうそく", 0, 140, 25, "ほのかに甘く香る蜜蝋のろうそく。"),
    (34, "ハーブティー", 0, 95, 30, "カモミールとミントを合わせたお茶。"),
    (35, "赤い毛糸玉", 0, 175, 15, "茜で染めた、あたたかな色の毛糸。"),
    (36, "ブナの器", 0, 135, 20, "ブナをくりぬいて油で仕上げた器。"),
    (37, "オルゴール", 0, 700, 6, "ふたを開けると子守歌が流れる木の小箱。"),
    (38, "絵付けの皿", 0, 165, 15, "草花の絵をつけて焼いた皿。"),
    (39, "藍染めの布", 0, 175, 15, "深い青に染めあげた綿の布。"),
    (40, "金の懐中時計", 0, 1200, 5, "遠い都の職人が作った金の懐中時計。"),
    (41, "茜染めの布", 0, 175, 15, "夕焼けのような赤に染めた綿の布。"),
    (42, "バスソルト", 0, 105, 25, "岩塩にラベンダーを混ぜた入浴剤。"),
    (43, "木彫りの小鳥", 0, 240, 12, "くるみ材から彫りだした、今にも鳴きそうな小鳥。"),
    (44, "宝石箱", 0, 2000, 4, "小さな宝石がちりばめられた宝石箱。"),
    (45, "ミントの軟膏", 0, 140, 20, "虫さされや肌荒れに効く、すっとする軟膏。"),
    (46, "藍のエプロン", 0, 315, 10, "工房仕事にぴったりの丈夫なエプロン。"),
    (47, "刺繍のハンカチ", 0, 290, 12, "絹糸で野の花を刺繍したハンカチ。"),
    (48, "りんごのタルト", 0, 200, 15, "りんごジャムをたっぷり使ったタルト。"),
    (49, "陽だまりの宝珠", 0, 5000, 3, "日の光を閉じこめたような金色の宝珠。"),
    (50, "ガラスの風鈴", 0, 175, 15, "窓辺で涼しい音をたてる色ガラスの風鈴。"),
    (51, "革の手帳", 0, 365, 10, "上質な革で羊皮紙を綴じた手帳。"),
    # Rare goods: the gathering hall sells rows 52 to 68, the auction offers rows 61 to 69.
    (52, "月影草", 0, 120, 5, "月夜にだけ咲くという薬草。香水の材料になる。"),
    (53, "金木犀の花", 0, 90, 5, "甘く香る金木犀の花。香水にすると長もちする。"),
    (54, "雪花綿", 0, 100, 5, "北の高原でとれる、雪のように白く軽い綿。"),
    (55, "南国の香木", 0, 150, 5, "遠い南の島の香木。削ると甘く香る。"),
    (56, "虹色の羽根", 0, 130, 5, "光の加減で七色に見える、不思議な鳥の羽根。"),
    (57, "星砂", 0, 100, 5, "星の形をした小さな砂粒。"),
    (58, "霧の谷の湧き水", 0, 80, 5, "霧の谷の奥でわく清らかな水。肌によいという。"),
    (59, "夜光貝", 0, 160, 5, "内側が虹色に光る大きな貝。螺鈿細工に使う。"),
    (60, "黒檀", 0, 140, 5, "重くて黒い南方の木材。"),
    (61, "琥珀のかけら", 0, 180, 5, "遠い昔の木の葉を閉じこめた琥珀。"),
    (62, "真珠", 0, 250, 5, "海辺の町から届いた、まるい真珠。"),
    (63, "紅玉", 0, 300, 4, "燃えるように赤い宝石。"),
    (64, "古代の青絵具", 0, 200, 5, "遺跡から見つかった、色あせない青の絵具。"),
    (65, "白金の針金", 0, 280, 5, "細くてさびない白金の針金。"),
    (66, "竜涎香", 0, 350, 4, "海で拾われるという幻の香料。"),
    (67, "月光の絹", 0, 260, 5, "月の光で染めたような銀色の絹。"),
    (68, "古い星図", 0, 400, 4, "昔の天文学者が描いた星の地図。"),
    (69, "流れ星のかけら", 0, 600, 3, "夜空から落ちてきたという、かすかに光る石。"),
    # Fine goods made from rare goods.
    (70, "月影草の香水", 0, 720, 6, "月影草から作った、夜の森のように静かな香り。"),
    (71, "金木犀の香水", 0, 580, 6, "金木犀の甘い香りを閉じこめた香水。"),
    (72, "月光のショール", 0, 1500, 4, "雪花綿と月光の絹で織った、輝くショール。"),
    (73, "香木の小箱", 0, 690, 5, "南国の香木で作った、開けるたび香る小箱。"),
    (74, "羽根飾りの帽子", 0, 520, 5, "虹色の羽根を飾ったフェルトの帽子。"),
    (75, "星砂の砂時計", 0, 430, 6, "星砂がさらさらと落ちる砂時計。"),
    (76, "花の化粧水", 0, 380, 6, "霧の谷の湧き水にラベンダーをひたした化粧水。"),
    (77, "螺鈿の手鏡", 0, 1200, 4, "黒檀に夜光貝をはめこんだ手鏡。"),
    (78, "琥珀のペンダント", 0, 1050, 4, "琥珀を銀の板で包んだペンダント。"),
    (79, "真珠の髪飾り", 0, 1450, 4, "真珠と金箔で作った髪飾り。"),
    (80, "紅玉のブローチ", 0, 1900, 3, "紅玉を白金の針金で留めたブローチ。"),
    (81, "青絵の大皿", 0, 1050, 4, "古代の青絵具で絵をつけた白磁の大皿。"),
    (82, "竜涎香の練り香", 0, 1300, 4, "竜涎香を蜜蝋で練った、気品ある香り。"),
    (83, "星降る天球儀", 0, 4000, 2, "流れ星のかけらを古い星図の通りに並べた天球儀。"),
    (84, "ガラス玉の指輪", 0, 200, 10, "交易所の福引きでおなじみの、おもちゃの指輪。"),
    # Fine materials: sold at the trading post, dearer and scarcer than the everyday ones.
    (85, "絹糸", 1, 150, 20, "つやのある絹の糸。刺繍に使う。"),
    (86, "銀の板", 1, 250, 12, "細工用の薄い銀の板。"),
    (87, "金箔", 1, 300, 10, "たたいて薄くのばした金。"),
    (88, "上質な革", 1, 180, 15, "ていねいになめした牛の革。"),
    (89, "白磁の土", 1, 120, 20, "焼くと真っ白になる上等な土。"),
    (90, "香油", 1, 200, 15, "香水のもとになる澄んだ油。"),
    (91, "羊皮紙", 1, 80, 25, "なめらかに仕上げた羊皮紙。"),
    # The end of the trading post's list, and the spare rows after it.
    (92, "帳簿の終わり", 2, 0, 0, "交易所の帳簿はここまで。"),
]
for spare in range(93, ROWS):
    ITEMS.append((spare, "空き", 2, 0, 0, "まだ何も書かれていない行。"))

# (product, material 0, material 1, days, maxCount); each material one unit per product.
RECIPES = [
    ("いちごジャム", "森いちご", "砂糖", 1, 20),
    ("りんごジャム", "りんご", "砂糖", 1, 20),
    ("はちみつ飴", "はちみつ", "砂糖", 1, 20),
    ("はちみつクッキー", "小麦粉", "はちみつ", 1, 20),
    ("木灰せっけん", "菜種油", "木灰", 2, 20),
    ("香りせっけん", "木灰せっけん", "ラベンダー", 2, 10),
    ("蜜蝋ろうそく", "蜜蝋", "麻糸", 1, 20),
    ("ハーブティー", "カモミール", "ミント", 1, 20),
    ("バスソルト", "岩塩", "ラベンダー", 1, 20),
    ("ミントの軟膏", "蜜蝋", "ミント", 2, 20),
    ("赤い毛糸玉", "羊毛", "茜の染め粉", 2, 10),
    ("ブナの器", "ブナ材", "菜種油", 3, 10),
    ("絵付けの皿", "粘土", "釉薬", 3, 10),
    ("藍染めの布", "綿布", "藍の染め粉", 2, 10),
    ("茜染めの布", "綿布", "茜の染め粉", 2, 10),
    ("藍のエプロン", "藍染めの布", "麻糸", 2, 10),
    ("りんごのタルト", "りんごジャム", "小麦粉", 1, 10),
    ("ガラスの風鈴", "色ガラス", "麻糸", 2, 10),
    ("木彫りの小鳥", "くるみ材", "蜜蝋", 4, 10),
    ("刺繍のハンカチ", "綿布", "絹糸", 3, 10),
    ("革の手帳", "上質な革", "羊皮紙", 3, 10),
    ("月影草の香水", "月影草", "香油", 5, 5),
    ("金木犀の香水", "金木犀の花", "香油", 5, 5),
    ("花の化粧水", "霧の谷の湧き水", "ラベンダー", 3, 5),
    ("羽根飾りの帽子", "虹色の羽根", "羊毛", 4, 5),
    ("星砂の砂時計", "星砂", "ガラス瓶", 4, 5),
    ("香木の小箱", "南国の香木", "真鍮の金具", 5, 5),
    ("琥珀のペンダント", "琥珀のかけら", "銀の板", 5, 5),
    ("真珠の髪飾り", "真珠", "金箔", 5, 5),
    ("青絵の大皿", "古代の青絵具", "白磁の土", 6, 5),
    ("竜涎香の練り香", "竜涎香", "蜜蝋", 5, 5),
    ("螺鈿の手鏡", "夜光貝", "黒檀", 7, 3),
    ("紅玉のブローチ", "紅玉", "白金の針金", 7, 3),
    ("月光のショール", "月光の絹", "雪花綿", 8, 3),
    ("星降る天球儀", "流れ星のかけら", "古い星図", 10, 1),
]

# Item ids: a code per kind of good, so that an id never equals its row (a mix-up of the two shows).
def item_id(row, category, base):
    if row == 0 or category == 2:
        return 0
    if category == 1:
        return 100 + row
    if row in HALL_ROWS or row in AUCTION_ROWS:
        return 300 + row
    if row in PRIZE_ROWS:
        return 400 + row
    return 200 + row


def build_items():
    rows = {}
    for row, name, category, base, stock, text in ITEMS:
        assert row not in rows, f"row {row} twice"
        rows[row] = dict(row=row, id=item_id(row, category, base), name=name, category=category,
                         basePrice=base, standardStock=stock, description=text)
    assert sorted(rows) == list(range(ROWS)), "every row from 0 to 99 needs an item"
    return [rows[r] for r in range(ROWS)]


def build_recipes(items):
    by_name = {}
    for item in items:
        if item["id"]:
            assert item["name"] not in by_name, f"name {item['name']} twice"
            by_name[item["name"]] = item
    recipes = []
    for product, mat0, mat1, days, max_count in RECIPES:
        p, a, b = by_name[product], by_name[mat0], by_name[mat1]
        recipes.append(dict(product=p, materials=[a, b], days=days, maxCount=max_count))
    return recipes, by_name


def check(items, recipes):
    problems = []
    for item in items:
        width = sum(2 if ord(c) > 0x7F else 1 for c in item["name"])
        if width > 16:
            problems.append(f"name too long for the list: {item['name']}")
        if len(item["description"]) > 40:
            problems.append(f"description longer than two lines: {item['name']}")
    listed = items[1:LIST_END_ROW]
    if items[LIST_END_ROW]["category"] != 2:
        problems.append("the list end row is not category 2")
    for item in listed:
        if item["id"] == 0 or item["category"] == 2 or item["basePrice"] < 1 or item["standardStock"] < 1:
            problems.append(f"row {item['row']} is not a real listed good")
    for r in list(PRIZE_ROWS) + list(HALL_ROWS) + list(AUCTION_ROWS):
        if items[r]["category"] != 0:
            problems.append(f"row {r} should be a good the post only buys")
    worth = [items[r]["basePrice"] for r in PRIZE_ROWS]
    if worth != sorted(worth) or len(set(worth)) != len(worth):
        problems.append("prize worth must rise in the order 84, 18, 37, 40, 44, 49")
    if not 20 <= len(recipes) <= 40:
        problems.append("the workshop needs 20 to 40 recipes")
    for recipe in recipes:
        p = recipe["product"]
        a, b = recipe["materials"]
        if not 1 <= p["row"] < LIST_END_ROW:
            problems.append(f"product {p['name']} is not listed at the trading post")
        if a is b:
            problems.append(f"{p['name']}: both materials are the same item")
    made = {r["product"]["name"] for r in recipes}
    if len(made) != len(recipes):
        problems.append("a product has two recipes")
    for item in listed:
        if item["row"] not in PRIZE_ROWS and item["category"] == 0 and item["name"] not in made \
                and item["row"] not in HALL_ROWS and item["row"] not in AUCTION_ROWS:
            problems.append(f"{item['name']} is neither a material, a product, a prize nor a rare good")
    return problems


def item_line(item):
    numbers = [item["id"], None, item["category"], item["basePrice"], item["standardStock"],
               item["standardStock"], 0, 0, 0, 0, 0, 0, 0]
    cols = [str(item["id"]), item["name"]] + [str(n) for n in numbers[2:]] + [item["description"]]
    return "\t".join(cols) + "\n"


def recipe_line(recipe):
    if recipe is None:
        return "\t".join(["0"] * 22) + "\n"
    a, b = recipe["materials"]
    cols = [recipe["product"]["id"], 0, 0, a["id"], 1, b["id"], 1, 0, 0, 0, 0, recipe["days"],
            recipe["maxCount"]] + [0] * 9
    return "\t".join(str(c) for c in cols) + "\n"


ITEM_HEADER = "\t".join(["ID", "名前", "分類", "基本価格", "標準在庫", "在庫", "所持",
                         "予備1", "予備2", "予備3", "予備4", "予備5", "予備6", "説明"]) + "\n"
RECIPE_HEADER = "\t".join(["製品", "予備1", "予備2", "素材1", "数1", "素材2", "数2", "素材3", "数3",
                           "素材4", "数4", "日数", "最大数"] + [f"予備{i}" for i in range(3, 12)]) + "\n"


def write_table(path, header, lines):
    assert len(lines) == ROWS
    text = "\ufeff" + header + "".join(lines)
    assert "\r" not in text
    with open(path, "wb") as f:
        f.write(text.encode("utf-16-le"))


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    out = os.path.join(root, "Data")
    if len(sys.argv) == 3 and sys.argv[1] == "--out":
        out = sys.argv[2]
    items = build_items()
    recipes, _ = build_recipes(items)
    problems = check(items, recipes)
    if problems:
        print("\n".join(problems), file=sys.stderr)
        return 1
    write_table(os.path.join(out, "tova_item.txt"), ITEM_HEADER, [item_line(i) for i in items])
    padded = recipes + [None] * (ROWS - len(recipes))
    write_table(os.path.join(out, "tova_mix.txt"), RECIPE_HEADER, [recipe_line(r) for r in padded])
    print(f"wrote {len(items)} items and {len(recipes)} recipes")
    return 0


if __name__ == "__main__":
    sys.exit(main())
