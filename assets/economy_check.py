#!/usr/bin/env python3
"""Checks the economy of the tables in make_tables.py with the game's market price rule.

Prints, for one month of play from 20000 G:
- each recipe's profit for the first unit made from bought materials and sold at the trading post;
- the month of a careful player, who makes and sells one unit at a time of whatever pays best until
  nothing pays any more (the most a month of crafting can bring);
- the month of a simple player, who makes a fixed handful of products (the first-month key script
  plays this plan);
- what the rare goods of the gathering hall bring when bought at three times their base price.
Exits non-zero when a basic promise fails: every recipe from bought materials must pay, and the dear
parties and dispatches must lie months away.
"""

import math
import struct
import sys

import make_tables as tables

START_MONEY = 20000


def f32(x):
    return struct.unpack("f", struct.pack("f", x))[0]


def unit_price(item, stock):
    if stock == 0:
        return item["basePrice"] * (item["standardStock"] + 1)
    price = math.trunc(f32(item["standardStock"] / stock) * item["basePrice"])
    return max(price, 1)


def market_cost(item, units, buying):
    total = 0
    for k in range(units):
        total += unit_price(item, item["marketStock"] - k if buying else item["marketStock"] + k)
    return total


class Month:
    """One month of the market: stocks restocked, holdings empty."""

    def __init__(self, items, recipes, money=START_MONEY):
        self.items = items
        for item in items:
            item["marketStock"] = item["standardStock"]
            item["owned"] = 0
        self.by_product = {r["product"]["name"]: r for r in recipes}
        self.money = money
        self.sales = 0

    def craft_cost(self, name, trial=None):
        """G that one more unit of this item costs to get (bought, or made from bought materials)."""
        trial = {} if trial is None else trial
        item = next(i for i in self.items if i["name"] == name)
        if item["category"] == 1:
            taken = trial.get(name, 0)
            trial[name] = taken + 1
            stock = item["marketStock"] - taken
            return unit_price(item, stock) if stock > 0 else None
        recipe = self.by_product.get(name)
        if recipe is None:
            return None
        total = 0
        for material in recipe["materials"]:
            cost = self.craft_cost(material["name"], trial)
            if cost is None:
                return None
            total += cost
        return total

    def make(self, name):
        """Makes one unit, buying what it takes; returns its cost."""
        item = next(i for i in self.items if i["name"] == name)
        if item["category"] == 1:
            cost = market_cost(item, 1, True)
            item["marketStock"] -= 1
            self.money -= cost
            return cost
        cost = sum(self.make(m["name"]) for m in self.by_product[name]["materials"])
        return cost

    def sell(self, name):
        item = next(i for i in self.items if i["name"] == name)
        price = market_cost(item, 1, False)
        item["marketStock"] += 1
        self.money += price
        self.sales += price
        return price

    def sale_price(self, name):
        item = next(i for i in self.items if i["name"] == name)
        return market_cost(item, 1, False)


def basic_recipes(recipes):
    rare = set(tables.HALL_ROWS) | set(tables.AUCTION_ROWS)
    return [r for r in recipes if not any(m["row"] in rare for m in r["materials"])]


def careful_month(items, recipes):
    month = Month(items, recipes)
    made = {}
    candidates = basic_recipes(recipes)
    while True:
        best, best_gain = None, 0
        for recipe in candidates:
            name = recipe["product"]["name"]
            cost = month.craft_cost(name)
            if cost is None or cost > month.money:
                continue
            gain = month.sale_price(name) - cost
            if gain > best_gain:
                best, best_gain = name, gain
        if best is None:
            break
        month.make(best)
        month.sell(best)
        made[best] = made.get(best, 0) + 1
    return month, made


# The simple player's first month: these products, this many of each, all sold.
SIMPLE_PLAN = [("りんごのタルト", 8), ("蜜蝋ろうそく", 8), ("絵付けの皿", 6), ("木彫りの小鳥", 4)]


def simple_month(items, recipes, plan=SIMPLE_PLAN):
    month = Month(items, recipes)
    for name, count in plan:
        for _ in range(count):
            month.make(name)
        for _ in range(count):
            month.sell(name)
    return month


def main():
    items = tables.build_items()
    recipes, by_name = tables.build_recipes(items)
    failures = []

    Month(items, recipes)
    print("First unit of each recipe, materials bought at standard stock:")
    for recipe in recipes:
        name = recipe["product"]["name"]
        cost = 0
        rare_cost = 0
        for m in recipe["materials"]:
            if m["row"] in tables.HALL_ROWS or m["row"] in tables.AUCTION_ROWS:
                rare_cost += 3 * m["basePrice"]
            else:
                cost += Month(items, recipes).craft_cost(m["name"])
        price = recipe["product"]["basePrice"]
        gain = price - cost - rare_cost
        note = f" (rare goods at the hall: {rare_cost} G)" if rare_cost else ""
        print(f"  {name:<12} sells {price:>5}  materials {cost + rare_cost:>5}  gain {gain:>5}{note}")
        if gain <= 0:
            failures.append(f"{name} does not pay")

    month, made = careful_month(items, recipes)
    careful_gain = month.money - START_MONEY
    print(f"\nCareful month (basic recipes only): +{careful_gain} G, sales {month.sales} G")
    print("  " + ", ".join(f"{k} {v}" for k, v in made.items()))

    month = simple_month(items, recipes)
    simple_gain = month.money - START_MONEY
    print(f"Simple month ({', '.join(f'{n} {c}' for n, c in SIMPLE_PLAN)}): +{simple_gain} G, sales {month.sales} G")

    # The hall rolls 0 to 12 goods a month (6 on average) from its 17 rows.
    hall_gain = 0
    for recipe in recipes:
        rare = [m for m in recipe["materials"] if m["row"] in tables.HALL_ROWS or m["row"] in tables.AUCTION_ROWS]
        if len(rare) == 1 and rare[0]["row"] in tables.HALL_ROWS:
            other = [m for m in recipe["materials"] if m is not rare[0]][0]
            cost = 3 * rare[0]["basePrice"] + Month(items, recipes).craft_cost(other["name"])
            hall_gain += (recipe["product"]["basePrice"] - cost) * 6 / 17
    print(f"Rare goods bought at the hall and made into fine goods: about +{hall_gain:.0f} G a month")

    # Money over a year: the first month has only half its days, but crafting takes none.
    for label, gain in (("careful", careful_gain + hall_gain), ("simple", simple_gain)):
        needed = 18000 + 30000
        months = math.ceil((needed - START_MONEY) / gain) if gain > 0 else None
        print(f"A {label} player gains about {gain:.0f} G a month: the S party and the longest dispatch "
              f"(48000 G together) after about {months} months")
    if not 5 <= math.ceil(28000 / (careful_gain + hall_gain)) <= 12:
        failures.append("the dearest party and dispatch should take most of a year of good play")
    if simple_gain < 1000:
        failures.append("a simple first month should pay for the cheapest party and a short dispatch")
    if failures:
        print("\n".join(failures), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
