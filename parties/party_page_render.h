// How the guild and the tavern draw their menu pages. Both scenes share the page kinds; they differ in
// which cursor marks the highlighted row and in which columns hold a menu's labels and notes.
#pragma once

#include <cstdint>
#include <string>

#include "ui/kit.h"
#include "ui/menu_page.h"

// Page kinds of the two party scenes.
constexpr int32_t kPartyPageMenu = 1;
constexpr int32_t kPartyPageList = 2;
constexpr int32_t kPartyPageMessage = 3;
constexpr int32_t kPartyPageQuestionOverList = 4;
constexpr int32_t kPartyPageTalk = 5;
constexpr int32_t kPartyPageQuestion = 6;

struct PartyPageStyle {
  int32_t MenuPage::*cursor;         // the highlighted row
  MenuColumn MenuPage::*menuLabels;  // a menu page's row labels
  MenuColumn MenuPage::*menuNotes;   // a menu page's note for the highlighted row
};

constexpr PartyPageStyle kGuildPageStyle{&MenuPage::listCursor, &MenuPage::columnB, &MenuPage::columnF};
constexpr PartyPageStyle kTavernPageStyle{&MenuPage::menuCursor, &MenuPage::columnA, &MenuPage::columnG};

// Draws the current page of menu; a page of an unknown kind draws nothing.
void DrawPartyPage(Canvas& canvas, const MenuSet& menu, const PartyPageStyle& style);
