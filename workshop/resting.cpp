#include "workshop/resting.h"

#include "ui/debug_print.h"
#include "ui/text_builder.h"

namespace {

constexpr int32_t kMostRestDays = 30;
constexpr uint32_t kDaysInMonth = 30;
constexpr uint32_t kMonthsInYear = 12;

// "n日（m/dまで）": the days entered and the date the rest ends on.
void WritePreview(MenuPage& page, uint32_t days, uint32_t month, uint32_t day) {
  TextBuilder text;
  text << days << u"日（" << month << u"/" << day << u"まで）";
  page.columnF[0] = text.Str();
}

}  // namespace

void StartRestEntry(WorkshopState& state, const PlayerState& player) {
  MenuPage& page = state.menu.Page(kWorkshopDayEntry);
  page.StartNumberEntry(kMostRestDays, 0);
  page.numberEntry = 1;
  WritePreview(page, 0, player.month, player.day);
  DebugPrint(u"Correct Flag Fired\n");
}

void UpdateRestPreview(WorkshopState& state, const PlayerState& player) {
  MenuPage& page = state.menu.Page(kWorkshopDayEntry);
  const auto days = static_cast<uint32_t>(page.listCursor);
  // The same carry as the calendar's own, so the preview names the day the rest reaches.
  uint32_t day = player.day + days;
  uint32_t month = player.month;
  if (day > kDaysInMonth) {
    month += 1;
    day -= kDaysInMonth;
  }
  if (month > kMonthsInYear) month = 1;
  WritePreview(page, days, month, day);
}

void CompleteRest(const WorkshopState& state, PlayerState& player) {
  const int32_t days = state.menu.Page(kWorkshopDayEntry).listCursor;
  if (days <= 0) return;
  DebugPrint(u"Move Days");
  player.AdvanceDays(static_cast<uint32_t>(days));
}
