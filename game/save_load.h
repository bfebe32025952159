// The save-and-load scene (scene 8): saving writes the item save (the item table in the game's own
// save format) and beside it the complete save (game/complete_save.h); loading reads the complete save.
#pragma once

#include <cstdint>
#include <string>

#include "game/save_load_state.h"
#include "os/game_folders.h"
#include "player/scene_id.h"
#include "ui/kit.h"
#include "workshop/item_table.h"

struct Game;

inline constexpr char16_t kSaveFilePath[] = u"Data/save100.txt";
inline constexpr char16_t kSaveMarkerPath[] = u"Data/save00.txt";
// Written when the game ends (app/app_shell.cpp); the load list's second entry. The autosaves before it
// move down one at each new autosave, the oldest going: a slip that starts and ends a run loses no game.
inline constexpr char16_t kAutosavePath[] = u"Data/komorebiya_autosave.txt";
inline constexpr const char16_t* kOlderAutosavePaths[] = {u"Data/komorebiya_autosave_2.txt",
                                                          u"Data/komorebiya_autosave_3.txt"};
// The first line of the item save and the whole content of the marker file.
inline constexpr char16_t kSaveVersionLine[] = u"TOVA_SAVE_VER_100";

// Returns kSceneTown when the player leaves, else kSceneSaveLoad.
SceneId SaveLoadInput(int32_t key, Game& game);
void SaveLoadRender(Canvas& canvas, const SaveLoadState& state);
// The game as a complete save in the autosave file (in the folder the game writes to), replaced whole or not
// at all, the autosaves before it moved one place down (the oldest is replaced); the player's own save is
// not touched. False when it could not be written.
bool WriteAutosave(const Game& game);
// True when the player's save or one of the autosaves already holds the game as it is now.
bool GameIsInASave(const Game& game);
// The enter hook: reports which of the ten slot files exist and writes the marker file, both in the
// folder the game writes to.
void SaveLoadEnter(const GameFolders& folders = {});
// The item save's bytes: byte-order mark, the version line, then one line per item row, UTF-16LE with
// CR LF.
std::string FormatSaveFile(const ItemTable& items);
// The text as the file holds it: UTF-16LE code units, low byte first.
std::string Utf16LeBytes(std::u16string_view text);
