/*
 * Sends texts, and numbers formatted as text, on to WriteDebugOutput.
 */
#include "ui/debug_print.h"

#include "os/system_services.h"
#include "ui/text_builder.h"

void DebugPrint(int32_t value) {
  TextBuilder text;
  text << value;
  WriteDebugOutput(text.Str());
}

void DebugPrint(std::u16string_view text) {
  WriteDebugOutput(text);
}
