/*
 * Builds the guild's menu pages from the party table and runs the scene on them. Key input goes to
 * the shared menu code with hooks that apply the highlighted row's action, move the list cursor
 * and swap the free main menu for the contracted one. Hiring or ending a contract changes the
 * player's money and contract fields, while the page set holds the current page and the cursors.
 * GuildSetUp has to come first, since the other calls read the pages it fills.
 */
#include "parties/guild.h"

#include "input/key_codes.h"
#include "parties/party_page_render.h"
#include "ui/menu_scene.h"
#include "ui/text_builder.h"

namespace {

constexpr int32_t kActionContract = 3;
constexpr int32_t kActionEndContract = 4;

struct MenuRow {
  const char16_t* label;
  int32_t next;
  const char16_t* note;
};

// SetRow's texts land in columns B to F, so the label goes to B and the note to F, where
// kGuildPageStyle looks for them.
void SetUpMenu(MenuPage& page, int32_t id, const MenuRow (&rows)[4]) {
  page.Reset();
  page.id = id;
  page.kind = kPartyPageMenu;
  page.rowCount = 4;
  for (int32_t row = 0; row < 4; ++row)
    page.SetRow(row, rows[row].next, rows[row].label, u"", u"", u"", rows[row].note);
  page.backPage = 0;
  page.listCursorOn = 1;
  page.listCursor = 0;
  page.listFirst = 0;
  // The last row is an index, not a count: 3 for four rows.
  page.listLast = 3;
}

void SetUpPartyList(MenuPage& page, int32_t id, int32_t next, const PartyTable& parties) {
  page.Reset();
  page.id = id;
  page.kind = kPartyPageList;
  page.rowCount = kPartyCount;
  page.headers = {u"パーティー名", u"", u"ランク", u"契約料"};
  for (int32_t row = 0; row < kPartyCount; ++row) {
    const Party& party = parties[row];
    TextBuilder fee;
    fee << party.contractFee << u"Ｇ";
    // Every row leads to the same page; which party was meant is known only from this list's
    // cursor.
    page.SetRow(row, next, party.name, u"", party.rank, fee.Str(), party.description);
  }
  page.backPage = kGuildMenuFree;
  page.listCursorOn = 1;
  page.listCursor = 0;
  page.listFirst = 0;
  page.listLast = kPartyCount - 1;
}

// A talk line or a message: one text, confirmed or cancelled back to the main menu, no cursor.
void SetUpNotice(MenuPage& page, int32_t id, int32_t kind, const char16_t* text) {
  page.Reset();
  page.id = id;
  page.kind = kind;
  // Message and talk pages draw column F at the cursor's row, so the text sits in row 0 and the
  // cursor has to stay there.
  page.columnF[0] = text;
  page.nextPage[0] = kGuildMenuFree;
  page.backPage = kGuildMenuFree;
  page.listCursorOn = 0;
  page.listCursor = 0;
  page.listFirst = 0;
  page.listLast = 0;
}

// Page 1 stands for both main menus; the one shown depends on the contract.
void ShowContractMenu(MenuSet& menu, const PlayerState& player) {
  // The swap goes one way only. Links and back pages can therefore name page 1 throughout and
  // still end on the right menu.
  if (menu.currentPage == kGuildMenuFree && player.partyContracted == 1)
    menu.currentPage = kGuildMenuContracted;
}

}  // namespace

void GuildSetUp(MenuSet& menu, const PartyTable& parties) {
  SetUpMenu(menu.Page(kGuildMenuFree), kGuildMenuFree,
            {{u"契約", kGuildContractList, u"パーティーと契約します。"},
             {u"確認", kGuildBrowseList, u"契約できるパーティーを確認します。"},
             {u"話す", kGuildTalk, u"ギルドマスターと話します。"},
             {u"出る", kGuildLeave, u"冒険者ギルドを出ます。"}});
  SetUpPartyList(menu.Page(kGuildContractList), kGuildContractList, kGuildContractQuestion, parties);
  SetUpPartyList(menu.Page(kGuildBrowseList), kGuildBrowseList, kGuildMenuFree, parties);
  SetUpNotice(menu.Page(kGuildTalk), kGuildTalk, kPartyPageTalk, u"安いパーティーも上手く使ってやりな。");

  MenuPage& contract = menu.Page(kGuildContractQuestion);
  contract.Reset();
  contract.MakeYesNo(kGuildContractQuestion, kPartyPageQuestionOverList, u"契約しますか？", kActionContract,
                     kGuildContractList, kGuildContractList);
  // GuildAction finds the chosen party through this link, and the renderer draws the list under
  // the question from it.
  contract.sourcePage = kGuildContractList;

  SetUpMenu(menu.Page(kGuildMenuContracted), kGuildMenuContracted,
            {{u"解約", kGuildEndQuestion, u"パーティーを解約します。"},
             {u"確認", kGuildBrowseList, u"契約できるパーティーを確認します。"},
             {u"話す", kGuildTalk, u"ギルドマスターと話します。"},
             {u"出る", kGuildLeave, u"冒険者ギルドを出ます。"}});

  MenuPage& end = menu.Page(kGuildEndQuestion);
  end.Reset();
  end.MakeYesNo(kGuildEndQuestion, kPartyPageQuestion, u"解約しますか？", kActionEndContract,
                kGuildMenuContracted, kGuildMenuContracted);

  SetUpNotice(menu.Page(kGuildShortOfMoney), kGuildShortOfMoney, kPartyPageMessage, u"資金不足です。");
  menu.currentPage = kGuildMenuFree;
}

bool GuildAction(MenuSet& menu, PlayerState& player, const PartyTable& parties) {
  const MenuPage& page = menu.Current();
  switch (page.action[static_cast<size_t>(page.listCursor)]) {
    case kActionContract: {
      // The question's own cursor only tells yes from no, so the party comes from the list behind
      // it: list cursor 3 means parties[3].
      const int32_t row = menu.Page(page.sourcePage).listCursor;
      const Party& party = parties[static_cast<size_t>(row)];
      // Tested before anything changes, so a refusal leaves money and contract alone. A fee of 800
      // is met by exactly 800.
      if (player.money < party.contractFee) {
        menu.currentPage = kGuildShortOfMoney;
        return false;
      }
      player.partyContracted = 1;
      player.contractedParty = row;
      player.money -= party.contractFee;
      return true;
    }
    case kActionEndContract:
      // Nothing of the fee comes back.
      player.partyContracted = 0;
      // Row 0 is a real party too, so partyContracted alone tells whether one is hired.
      player.contractedParty = 0;
      return true;
    default:
      return true;
  }
}

SceneId GuildInput(int32_t key, PlayerState& player, MenuSet& menu, const PartyTable& parties) {
  // The hooks capture by reference, so the scene is built anew for each key and must not outlive
  // this call.
  const MenuScene scene{kSceneGuild,
                        kGuildMenuFree,
                        kGuildLeave,
                        &MenuPage::listCursor,
                        [&] { return GuildAction(menu, player, parties); },
                        [&](CursorKey cursorKey) { MoveListCursor(menu.Current(), cursorKey); },
                        [&] { ShowContractMenu(menu, player); }};
  return MenuSceneInput(key, menu, scene);
}

void GuildEnter(MenuSet& menu, const PlayerState& player) {
  ShowContractMenu(menu, player);
}

void GuildRender(Canvas& canvas, const MenuSet& menu) {
  DrawPartyPage(canvas, menu, kGuildPageStyle);
}
