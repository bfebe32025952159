#include "game/complete_save.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <limits>
#include <memory>
#include <vector>

#include "commerce/game_random.h"
#include "commerce/monthly_stock.h"
#include "game/game.h"
#include "game/player_fields.h"
#include "os/descriptor_io.h"
#include "os/readable_file.h"
#include "os/utf.h"
#include "parties/guild.h"
#include "parties/tavern.h"
#include "ui/debug_print.h"
#include "ui/text_builder.h"
#include "workshop/workshop_scene.h"

namespace {

constexpr std::string_view kHeader = "KOMOREBIYA GAME SAVE";
constexpr int64_t kFirstVersion = 1;  // without the itemSave line
constexpr int64_t kVersion = 2;
constexpr size_t kLargestSave = 1 << 20;
// Enough of a name for a person reading the file to know the row; the rest is not needed to load.
constexpr size_t kNameUnitsForReader = 120;
// The longest save the game can write, whatever its tables hold: the lines before the items (under
// 1 KiB with every number at its longest), then per row "item", four numbers of at most 11 characters
// and a name of at most 3 UTF-8 bytes per unit. Older saves up to the old limit keep loading.
constexpr size_t kLongestNumber = 11;
constexpr size_t kLongestItemLine = 4 + 4 * (1 + kLongestNumber) + 1 + 3 * kNameUnitsForReader + 1;
static_assert(4096 + kItemRowCount * kLongestItemLine <= kLargestSave, "a save must fit what loading reads");
constexpr int64_t kU32Max = std::numeric_limits<uint32_t>::max();
constexpr int64_t kI32Max = std::numeric_limits<int32_t>::max();
constexpr int64_t kI32Min = std::numeric_limits<int32_t>::min();
constexpr int64_t kLastItemRow = kItemRowCount - 1;

void AppendNumber(std::string& out, int64_t value) {
  char digits[24];
  const auto result = std::to_chars(digits, digits + sizeof digits, value);
  out.append(digits, result.ptr);
}

// A name as one readable line: control characters would break the line, so they become spaces. A long
// name is cut, never inside a surrogate pair.
std::string NameForReader(const std::u16string& name) {
  size_t length = std::min(name.size(), kNameUnitsForReader);
  if (length < name.size() && length > 0 && name[length - 1] >= 0xD800 && name[length - 1] <= 0xDBFF) {
    --length;
  }
  std::u16string clean = name.substr(0, length);
  for (char16_t& unit : clean) {
    if (unit < 0x20 || unit == 0x7F) unit = u' ';
  }
  return Utf16ToUtf8(clean);
}

// The meaningful lines of a save: without line ends, blank lines and comments.
std::vector<std::string_view> MeaningfulLines(std::string_view text) {
  std::vector<std::string_view> lines;
  size_t lineEnds = 0;
  for (size_t at = text.find('\n'); at != std::string_view::npos; at = text.find('\n', at + 1)) ++lineEnds;
  lines.reserve(lineEnds + 1);
  while (!text.empty()) {
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line.front() == '#') continue;
    lines.push_back(line);
  }
  return lines;
}

// The words of a line: the first kMostKept of them, which is all that any line the game reads needs,
// and how many the line has in all. Kept in place, since a load reads a hundred and more lines.
struct LineWords {
  static constexpr size_t kMostKept = kLongestPlayerField + 1;
  std::array<std::string_view, kMostKept> first;
  size_t count = 0;
};

LineWords Words(std::string_view line) {
  LineWords words;
  size_t at = 0;
  while (at < line.size()) {
    while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
    size_t end = at;
    while (end < line.size() && line[end] != ' ' && line[end] != '\t') ++end;
    if (end > at) {
      if (words.count < LineWords::kMostKept) words.first[words.count] = line.substr(at, end - at);
      ++words.count;
    }
    at = end;
  }
  return words;
}

// A decimal number with an optional minus sign and nothing else; Damaged when it is not one,
// OutOfRange when it lies outside min..max.
SaveReadResult ParseNumber(std::string_view word, int64_t min, int64_t max, int64_t& value) {
  const bool digitsOnly =
      !word.empty() &&
      word.find_first_not_of("0123456789", word[0] == '-' ? 1 : 0) == std::string_view::npos && word != "-";
  if (!digitsOnly) return SaveReadResult::Damaged;
  const auto result = std::from_chars(word.data(), word.data() + word.size(), value);
  if (result.ec == std::errc::result_out_of_range) return SaveReadResult::OutOfRange;
  if (result.ec != std::errc{} || result.ptr != word.data() + word.size()) return SaveReadResult::Damaged;
  return value < min || value > max ? SaveReadResult::OutOfRange : SaveReadResult::Ok;
}

// Reads the numbers of line after its name into values; the line must hold exactly count of them.
SaveReadResult ParseNamedLine(std::string_view line, std::string_view name, size_t count, int64_t min,
                              int64_t max, int64_t* values) {
  const LineWords words = Words(line);
  if (count + 1 > LineWords::kMostKept || words.count != count + 1 || words.first[0] != name)
    return SaveReadResult::Damaged;
  for (size_t i = 0; i < count; ++i) {
    if (const SaveReadResult result = ParseNumber(words.first[i + 1], min, max, values[i]);
        result != SaveReadResult::Ok) {
      return result;
    }
  }
  return SaveReadResult::Ok;
}

// "item row id owned marketStock", then the name, which is not read.
SaveReadResult ParseItemLine(std::string_view line, int64_t row, SavedItem& item) {
  static_assert(LineWords::kMostKept >= 5);
  const LineWords split = Words(line);
  const auto& words = split.first;
  if (split.count < 5 || words[0] != "item") return SaveReadResult::Damaged;
  int64_t savedRow = 0, id = 0, owned = 0, stock = 0;
  SaveReadResult result = ParseNumber(words[1], 0, kLastItemRow, savedRow);
  if (result == SaveReadResult::Ok && savedRow != row) result = SaveReadResult::Damaged;
  if (result == SaveReadResult::Ok) result = ParseNumber(words[2], kI32Min, kI32Max, id);
  // Play keeps the counts at 0 or more, but the item table may give any 32-bit value and play keeps it.
  if (result == SaveReadResult::Ok) result = ParseNumber(words[3], kI32Min, kI32Max, owned);
  if (result == SaveReadResult::Ok) result = ParseNumber(words[4], kI32Min, kI32Max, stock);
  if (result != SaveReadResult::Ok) return result;
  item = {static_cast<int32_t>(id), static_cast<int32_t>(owned), static_cast<int32_t>(stock)};
  return SaveReadResult::Ok;
}

constexpr std::string_view kItemSaveName = "itemSave";

void AppendItemSaveLine(std::string& out, const ItemSaveStamp& stamp) {
  out.append(kItemSaveName);
  if (!stamp.present) {
    out += " none\n";
    return;
  }
  out += ' ';
  AppendNumber(out, static_cast<int64_t>(stamp.size));
  out += ' ';
  char hex[17];
  const auto result = std::to_chars(hex, hex + 16, stamp.hash, 16);
  out.append(16 - static_cast<size_t>(result.ptr - hex), '0').append(hex, result.ptr).append("\n");
}

// "itemSave none" or "itemSave LENGTH HASH" with the hash as 16 hexadecimal digits.
SaveReadResult ParseItemSaveLine(std::string_view line, ItemSaveStamp& stamp) {
  const LineWords split = Words(line);
  const auto& words = split.first;
  if (split.count == 0 || words[0] != kItemSaveName) return SaveReadResult::Damaged;
  if (split.count == 2 && words[1] == "none") {
    stamp = {};
    return SaveReadResult::Ok;
  }
  if (split.count != 3 || words[2].size() != 16) return SaveReadResult::Damaged;
  int64_t size = 0;
  if (const SaveReadResult result = ParseNumber(words[1], 0, std::numeric_limits<int64_t>::max(), size);
      result != SaveReadResult::Ok) {
    return result;
  }
  uint64_t hash = 0;
  const auto parsed = std::from_chars(words[2].data(), words[2].data() + 16, hash, 16);
  if (parsed.ec != std::errc{} || parsed.ptr != words[2].data() + 16 ||
      words[2].find_first_not_of("0123456789abcdef") != std::string_view::npos) {
    return SaveReadResult::Damaged;
  }
  stamp = {true, static_cast<uint64_t>(size), hash};
  return SaveReadResult::Ok;
}

// From the line after the version on; next is that line's index.
SaveReadResult ParseBody(const std::vector<std::string_view>& lines, size_t next, SavedGame& saved) {
  for (const PlayerField& field : PlayerFields()) {
    int64_t values[kLongestPlayerField] = {};
    const SaveReadResult result =
        ParseNamedLine(lines[next++], field.name, field.count, field.min, field.max, values);
    if (result != SaveReadResult::Ok) return result;
    for (size_t i = 0; i < field.count; ++i) field.set(saved.player, i, values[i]);
  }
  int64_t randomState = 0;
  if (const SaveReadResult result = ParseNamedLine(lines[next++], "randomState", 1, 0, kU32Max, &randomState);
      result != SaveReadResult::Ok) {
    return result;
  }
  saved.randomState = static_cast<uint32_t>(randomState);
  for (int64_t row = 0; row < kItemRowCount; ++row) {
    if (const SaveReadResult result =
            ParseItemLine(lines[next++], row, saved.items[static_cast<size_t>(row)]);
        result != SaveReadResult::Ok) {
      return result;
    }
  }
  return next + 1 == lines.size() ? SaveReadResult::Ok : SaveReadResult::Damaged;
}

}  // namespace

SavedGame CaptureSavedGame(const Game& game) {
  SavedGame saved;
  saved.player = game.player;
  saved.randomState = GameRandomState();
  for (size_t row = 0; row < kItemRowCount; ++row) {
    saved.items[row] = {game.items[row].id, game.items[row].owned, game.items[row].marketStock};
  }
  return saved;
}

bool SameGame(const SavedGame& a, const SavedGame& b) {
  return a.player == b.player && a.randomState == b.randomState && a.items == b.items;
}

std::string FormatCompleteSave(const Game& game, const ItemSaveStamp& itemSave) {
  const SavedGame saved = CaptureSavedGame(game);
  std::string out;
  out.append(kHeader).append("\nversion ");
  AppendNumber(out, kVersion);
  out += '\n';
  AppendItemSaveLine(out, itemSave);
  for (const PlayerField& field : PlayerFields()) {
    out.append(field.name);
    for (size_t i = 0; i < field.count; ++i) {
      out += ' ';
      AppendNumber(out, field.get(saved.player, i));
    }
    out += '\n';
  }
  out += "randomState ";
  AppendNumber(out, saved.randomState);
  out += "\n# item row, id, owned, market stock, name\n";
  for (size_t row = 0; row < kItemRowCount; ++row) {
    const SavedItem& item = saved.items[row];
    out += "item";
    for (int64_t value :
         {static_cast<int64_t>(row), int64_t{item.id}, int64_t{item.owned}, int64_t{item.marketStock}}) {
      out += ' ';
      AppendNumber(out, value);
    }
    out.append(" ").append(NameForReader(game.items[row].name)).append("\n");
  }
  out += "end\n";
  return out;
}

// Puts a scene's state back as construction leaves it, where it is.
template <typename State>
void MakeAnew(State& state) {
  std::destroy_at(&state);
  std::construct_at(&state);
}

// A menu set as construction leaves it, in the hundred pages it has: a page as made copied over each,
// which keeps the texts' memory for the set-up that follows, where a new set would take all of it from
// the allocator again at every load.
void MakeAnew(MenuSet& set) {
  static const MenuPage kMadePage;
  set.currentPage = 0;
  for (int32_t index = 0; index < kMenuPageCount; ++index) set.Page(index) = kMadePage;
}

void MakeAnew(WorkshopState& workshop) {
  MakeAnew(workshop.menu);
  workshop.purchaseCost = 0;
  workshop.listTop = 0;
  workshop.makeableCount = {};
}

// The gathering hall's month as play leaves it: its goods are goods rows, valid entries first and 0
// after them, and the auction item is an auction row or 0. Anything else would let the hall sell
// rows that are not its goods once an entry is bought and the list closes up.
bool HallMonthIsPlayable(const PlayerState& player) {
  for (int32_t i = 0; i < kHallStockSize; ++i) {
    const int32_t row = player.hallStock[static_cast<size_t>(i)];
    const bool valid =
        i < player.hallStockCount ? row >= kFirstHallGoodsRow && row <= kLastHallGoodsRow : row == 0;
    if (!valid) return false;
  }
  return player.auctionItem == 0 ||
         (player.auctionItem >= kFirstAuctionRow && player.auctionItem <= kLastAuctionRow);
}

// What play gives together: a month change empties the hall's goods and its auction item at once, and
// they stay empty until the workshop's next Z rolls the new month's (which also clears the flag). A save
// with the flag and goods is none that play made, and the roll would leave the old goods' rows standing
// after the new count.
bool MonthChangeIsPlayable(const PlayerState& player) {
  return player.monthChanged == 0 || (player.hallStockCount == 0 && player.auctionItem == 0);
}

SaveReadResult ParseCompleteSave(std::string_view text, SavedGame& out) {
  const std::vector<std::string_view> lines = MeaningfulLines(text);
  if (lines.empty()) return SaveReadResult::Truncated;
  if (lines[0] != kHeader) {
    // A file cut inside its first line is still recognisably ours.
    const bool cutHeader =
        lines.size() == 1 && lines[0].size() < kHeader.size() && kHeader.starts_with(lines[0]);
    return cutHeader ? SaveReadResult::Truncated : SaveReadResult::NotASave;
  }
  if (lines.size() < 2) return SaveReadResult::Truncated;
  int64_t version = 0;
  if (const SaveReadResult result =
          ParseNamedLine(lines[1], "version", 1, 0, std::numeric_limits<int64_t>::max(), &version);
      result != SaveReadResult::Ok) {
    return SaveReadResult::Damaged;
  }
  if (version < kFirstVersion || version > kVersion) return SaveReadResult::UnknownVersion;
  if (lines.back() != "end") return SaveReadResult::Truncated;
  const size_t stampLines = version >= 2 ? 1 : 0;
  const size_t wantLines = 2 + stampLines + PlayerFields().size() + 1 + kItemRowCount + 1;
  if (lines.size() < wantLines) return SaveReadResult::Damaged;

  SavedGame saved;
  SaveReadResult result = stampLines == 0 ? SaveReadResult::Ok : ParseItemSaveLine(lines[2], saved.itemSave);
  if (result == SaveReadResult::Ok) result = ParseBody(lines, 2 + stampLines, saved);
  if (result == SaveReadResult::Ok && !HallMonthIsPlayable(saved.player)) result = SaveReadResult::OutOfRange;
  if (result == SaveReadResult::Ok && !MonthChangeIsPlayable(saved.player)) result = SaveReadResult::NotASave;
  if (result == SaveReadResult::Ok) out = saved;
  return result;
}

SaveReadResult ReadCompleteSave(std::u16string_view path, SavedGame& out) {
  int fd = -1;
  const FileOpening opening = OpenReadableFile(path, fd);
  if (opening == FileOpening::Missing) return SaveReadResult::Missing;
  if (opening != FileOpening::Opened) return SaveReadResult::Unreadable;
  std::string text;
  SaveReadResult result = SaveReadResult::Ok;
  const ReadEnd end = ReadPieces(fd, [&](std::string_view piece) {
    text.append(piece);
    return text.size() <= kLargestSave;  // beyond it, far larger than any save of ours
  });
  if (end == ReadEnd::Failed) result = SaveReadResult::Unreadable;
  if (end == ReadEnd::Stopped) result = SaveReadResult::NotASave;
  ::close(fd);
  return result == SaveReadResult::Ok ? ParseCompleteSave(text, out) : result;
}

void ApplySavedGame(Game& game, const SavedGame& saved) {
  game.player = saved.player;
  SetGameRandomState(saved.randomState);
  for (size_t row = 0; row < kItemRowCount; ++row) {
    ItemDef& item = game.items[row];
    const SavedItem& kept = saved.items[row];
    if (item.id != kept.id) {
      TextBuilder line;
      line << u"Load: row " << static_cast<int32_t>(row) << u" holds id " << item.id << u", the save has id "
           << kept.id << u"; the row keeps its values\n";
      DebugPrint(line.Str());
      continue;
    }
    item.owned = kept.owned;
    item.marketStock = kept.marketStock;
  }
  // The other scenes start again as right after start-up, built from the loaded tables.
  MakeAnew(game.workshop);
  Workshop::SetUp(game.workshop, game.items, game.recipes);
  MakeAnew(game.tradingPost);
  MakeAnew(game.tavern);
  TavernSetUp(game.tavern, game.destinations);
  MakeAnew(game.guild);
  GuildSetUp(game.guild, game.parties);
  MakeAnew(game.gatheringHall);
}
