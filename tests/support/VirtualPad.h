#pragma once

#include <SDL.h>

// A pad of SDL's own making with a game controller's buttons and axes, as a player's pad
// looks to SDL once its layout is known; it has no device node. SDL's controller support
// must be running (Pads::Start).
class VirtualPad {
public:
    VirtualPad()
    {
        SDL_VirtualJoystickDesc pad{};
        pad.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        pad.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        pad.naxes = SDL_CONTROLLER_AXIS_MAX;
        pad.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        pad.name = "virtual pad";
        joystick_ = SDL_JoystickOpen(SDL_JoystickAttachVirtualEx(&pad));
        id_ = SDL_JoystickInstanceID(joystick_);
    }
    ~VirtualPad()
    {
        SDL_JoystickClose(joystick_);
        for (int index = 0; index < SDL_NumJoysticks(); ++index)
            if (SDL_JoystickGetDeviceInstanceID(index) == id_)
                SDL_JoystickDetachVirtual(index);
    }
    VirtualPad(const VirtualPad&) = delete;
    VirtualPad& operator=(const VirtualPad&) = delete;

    void Set(SDL_GameControllerButton button, bool down) { SDL_JoystickSetVirtualButton(joystick_, button, down); }
    void Tilt(SDL_GameControllerAxis axis, Sint16 value) { SDL_JoystickSetVirtualAxis(joystick_, axis, value); }

private:
    SDL_Joystick* joystick_;
    SDL_JoystickID id_;
};
