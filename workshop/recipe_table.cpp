#include "workshop/recipe_table.h"

#include <array>

#include "workshop/table_file.h"

namespace {

constexpr size_t kRecipeColumns = 22;

// The row's fields in the order of the file's columns.
std::array<int32_t*, kRecipeColumns> ColumnFields(RecipeDef& recipe) {
  std::array<int32_t*, kRecipeColumns> fields{};
  size_t column = 0;
  fields[column++] = &recipe.productId;
  for (int32_t& value : recipe.leadReserved) fields[column++] = &value;
  for (RecipeMaterial& material : recipe.materials) {
    fields[column++] = &material.itemId;
    fields[column++] = &material.quantity;
  }
  fields[column++] = &recipe.days;
  fields[column++] = &recipe.maxCount;
  for (int32_t& value : recipe.tailReserved) fields[column++] = &value;
  return fields;
}

}  // namespace

void ParseRecipeLine(std::u16string_view line, RecipeDef& recipe) {
  const std::array<int32_t*, kRecipeColumns> fields = ColumnFields(recipe);
  std::u16string_view rest = line;
  for (size_t column = 0; column + 1 < kRecipeColumns; ++column)
    *fields[column] = ParseTableNumber(TakeTableColumn(rest));
  // The last column is the rest of the line; a CARRIAGE RETURN there ends its digits.
  *fields[kRecipeColumns - 1] = ParseTableNumber(rest);
}

void LoadRecipeTable(RecipeTable& recipes, std::u16string_view path) {
  ReadTableFile(path, recipes.size(),
                [&recipes](size_t row, std::u16string_view line) { ParseRecipeLine(line, recipes[row]); });
}
