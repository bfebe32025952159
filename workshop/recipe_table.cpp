// PLACEHOLDER until the recipe table lands.
#include "workshop/recipe_table.h"

void LoadRecipeTable(RecipeTable&) {}
