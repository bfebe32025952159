/*
 * Turns SDL controller events into key presses and releases. Each button or stick event is reduced
 * to a key, or 0 for none, and handed to HoldPadKey with the shared key state and the caller's
 * event list. The stick's next key also depends on the one it holds now, which is looked up in
 * that same state. Controllers stay in the open list from plugging in until they are unplugged or
 * all are closed.
 */
#include "window/sdl/sdl_game_controller.h"

#include <algorithm>

#include "input/key_codes.h"

namespace {

// The stick is one input of a controller; its buttons are the others, by their SDL numbers.
constexpr uint32_t kLeftStick = SDL_CONTROLLER_BUTTON_MAX;

// A result of 0 means the button has no key; HandleControllerEvent then consumes its event without
// touching the key state.
uint32_t KeyOfButton(uint8_t button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
      return kKeyLeft;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
      return kKeyUp;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
      return kKeyRight;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
      return kKeyDown;
    case SDL_CONTROLLER_BUTTON_A:
      return kKeyZ;
    case SDL_CONTROLLER_BUTTON_B:
      return kKeyX;
    case SDL_CONTROLLER_BUTTON_START:
      return kKeyEnter;
    default:
      return 0;
  }
}

uint32_t StickKeyHeld(const PadKeyState& state, int32_t pad) {
  for (const HeldPadKey& held : state.held) {
    if (held.pad == pad && held.input == kLeftStick) return held.key;
  }
  return 0;
}

}  // namespace

bool StartGameControllers(SdlGameControllers& controllers) {
  controllers.started = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
  return controllers.started;
}

void CloseGameControllers(SdlGameControllers& controllers) {
  for (SDL_GameController* controller : controllers.open) SDL_GameControllerClose(controller);
  controllers.open.clear();
  // Held keys are dropped without key-ups, as there is no event list here to append them to.
  controllers.keys.held.clear();
  controllers.keys.repeatingKey = 0;
}

bool HandleControllerEvent(SdlGameControllers& controllers, const SDL_Event& event, uint64_t nowMs,
                           std::vector<PadKeyEvent>* events) {
  switch (event.type) {
    case SDL_CONTROLLERDEVICEADDED:
      // Here cdevice.which is a device index, while in a removal it is an instance id, hence the
      // different lookups. A controller that fails to open is left out, but the event still counts
      // as handled.
      if (SDL_GameController* controller = SDL_GameControllerOpen(event.cdevice.which)) {
        controllers.open.push_back(controller);
      }
      return true;
    case SDL_CONTROLLERDEVICEREMOVED: {
      // A controller unplugged in the middle of a press lets go of what it held.
      ReleasePad(controllers.keys, event.cdevice.which, events);
      SDL_GameController* controller = SDL_GameControllerFromInstanceID(event.cdevice.which);
      const auto found = std::find(controllers.open.begin(), controllers.open.end(), controller);
      if (controller != nullptr && found != controllers.open.end()) {
        SDL_GameControllerClose(controller);
        controllers.open.erase(found);
      }
      return true;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      const uint32_t key = KeyOfButton(event.cbutton.button);
      if (key != 0) {
        // A release is passed on as key 0 for the same pad and button number.
        HoldPadKey(controllers.keys, event.cbutton.which, event.cbutton.button,
                   event.cbutton.state == SDL_PRESSED ? key : 0, nowMs, events);
      }
      return true;
    }
    case SDL_CONTROLLERAXISMOTION: {
      if (event.caxis.axis != SDL_CONTROLLER_AXIS_LEFTX && event.caxis.axis != SDL_CONTROLLER_AXIS_LEFTY)
        return true;
      SDL_GameController* controller = SDL_GameControllerFromInstanceID(event.caxis.which);
      if (controller == nullptr) return true;
      const bool across = event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX;
      // An axis event carries one axis only, so the other is read from the controller: a LEFTX
      // event of 30000 gives x = 30000 and y from the current LEFTY.
      const int32_t x =
          across ? event.caxis.value : SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_LEFTX);
      const int32_t y =
          across ? SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_LEFTY) : event.caxis.value;
      const int32_t pad = event.caxis.which;
      HoldPadKey(controllers.keys, pad, kLeftStick, StickKey(x, y, StickKeyHeld(controllers.keys, pad)),
                 nowMs, events);
      return true;
    }
    default:
      return false;
  }
}
