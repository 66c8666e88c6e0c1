// Game controllers through SDL2's game-controller API. An event watch gathers SDL's controller events as
// they are pushed, so they are seen whether the window's pump or poll drains the queue; poll then opens
// the new pads and hands the changes on. Joystick and controller events are flushed from SDL's queue
// after each poll: nothing else reads them, and without a window nothing would drain them.

#include "gannet/platform/GNGameControllers.h"

#include <SDL.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <utility>

namespace gannet {

namespace {

// The part of an SDL event that poll needs later, so that the event itself need not be kept. The
// value is 1 or 0 for a button and the raw position for an axis.
struct Change {
    Uint32 type = 0;
    SDL_JoystickID padId = -1;
    int32_t element = 0;
    int32_t value = 0;
};

// An attached virtual device with the handle that keeps it open. When controller is set, joystick
// was obtained from it and is not a handle of its own, so only the controller is closed.
struct VirtualPad {
    SDL_Joystick* joystick = nullptr;
    // Null for a joystick that is no game controller.
    SDL_GameController* controller = nullptr;
};

// All state of the pads. subsystem can be true while started is false, because addMapping and
// attachVirtualPad bring SDL's part up without starting the event watch.
struct Controllers {
    bool subsystem = false;
    bool started = false;
    GNGameControllerListener* listener = nullptr;
    // Filled by the event watch, which SDL may call on the thread that pushes.
    std::mutex changesMutex;
    // The watch appends here under changesMutex. poll swaps the content into handing, which it
    // alone uses and which therefore needs no lock.
    std::vector<Change> changes;
    std::vector<Change> handing;
    // In the order they came.
    std::vector<std::pair<SDL_JoystickID, SDL_GameController*>> pads;
    std::map<SDL_JoystickID, VirtualPad> virtualPads;
};

// Created on first use and never deleted, so the event watch cannot meet a destroyed mutex or
// vector while the program is shutting down.
Controllers& controllers() {
    static Controllers* instance = new Controllers();
    return *instance;
}

// Safe to repeat: SDL is initialised once until stop, which matters because SDL counts the
// initialisations and stop undoes just one. A failed attempt leaves the flag false, so the next
// call tries again.
bool startSubsystem() {
    Controllers& state = controllers();
    if (!state.subsystem) {
        // Positions, not printed labels: A stays the lower face button whatever the maker calls it.
        SDL_SetHint(SDL_HINT_GAMECONTROLLER_USE_BUTTON_LABELS, "0");
        // Lets pad input arrive while no window of the program has the focus. Both hints are set
        // before the subsystem starts so that they are in force from its first event.
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        state.subsystem = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    }
    return state.subsystem;
}

// The pointer leads into the map and holds until that entry is erased; adding other pads does not
// move it.
const VirtualPad* virtualPad(SDL_JoystickID padId) {
    const auto& pads = controllers().virtualPads;
    const auto found = pads.find(padId);
    return found == pads.end() ? nullptr : &found->second;
}

// Finds only pads opened by start or poll. An attached virtual pad is unknown here until one of
// them has opened it as well.
SDL_GameController* openPad(SDL_JoystickID padId) {
    for (const auto& pad : controllers().pads) {
        if (pad.first == padId) {
            return pad.second;
        }
    }
    return nullptr;
}

// SDL's device indices shift when a device goes, while instance ids stay. The index is therefore
// looked up right before each use and not stored; -1 means the device is gone.
int deviceIndexOf(SDL_JoystickID padId) {
    const int count = SDL_NumJoysticks();
    for (int index = 0; index < count; ++index) {
        if (SDL_JoystickGetDeviceInstanceID(index) == padId) {
            return index;
        }
    }
    return -1;
}

// Opens the pad at the index unless it is open already; its id, or -1.
SDL_JoystickID open(int index) {
    // A device that has vanished arrives here as the -1 of deviceIndexOf.
    if (index < 0 || !SDL_IsGameController(index)) {
        return -1;
    }
    const SDL_JoystickID padId = SDL_JoystickGetDeviceInstanceID(index);
    // A pad that is already open also gives -1, so hand does not report it a second time. This
    // happens when a pad is both found by the loop in start and gathered by the watch.
    if (padId < 0 || openPad(padId)) {
        return -1;
    }
    SDL_GameController* controller = SDL_GameControllerOpen(index);
    if (!controller) {
        return -1;
    }
    controllers().pads.emplace_back(padId, controller);
    return padId;
}

void close(SDL_JoystickID padId) {
    auto& pads = controllers().pads;
    auto found = std::find_if(pads.begin(), pads.end(), [padId](const auto& pad) { return pad.first == padId; });
    if (found != pads.end()) {
        SDL_GameControllerClose(found->second);
        pads.erase(found);
    }
}

// Runs inside SDL's event push, possibly on another thread, so it only copies the event and leaves
// opening pads and calling the listener to poll. SDL ignores the result of an event watch.
int SDLCALL watch(void* /*userdata*/, SDL_Event* event) {
    Change change;
    change.type = event->type;
    switch (event->type) {
    case SDL_CONTROLLERDEVICEADDED:
        // An index now, which a later removal can shift: kept as the id.
        change.padId = SDL_JoystickGetDeviceInstanceID(event->cdevice.which);
        break;
    case SDL_CONTROLLERDEVICEREMOVED:
        // Here SDL already gives the instance id, not an index as for an added device.
        change.padId = event->cdevice.which;
        break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        change.padId = event->cbutton.which;
        change.element = event->cbutton.button;
        change.value = event->cbutton.state == SDL_PRESSED ? 1 : 0;
        break;
    case SDL_CONTROLLERAXISMOTION:
        change.padId = event->caxis.which;
        change.element = event->caxis.axis;
        change.value = event->caxis.value;
        break;
    default:
        // Other events leave before the lock is taken, as the watch sees every event of the
        // program.
        return 1;
    }
    Controllers& state = controllers();
    std::lock_guard<std::mutex> lock(state.changesMutex);
    state.changes.push_back(change);
    return 1;
}

// Applies one gathered change, in the order of arrival. Pads are opened and closed with or without
// a listener, so getPads stays right; input from a pad that is not open is dropped.
void hand(const Change& change) {
    GNGameControllerListener* listener = controllers().listener;
    switch (change.type) {
    case SDL_CONTROLLERDEVICEADDED: {
        // If the pad was pulled out again before this poll, its index is -1, open gives -1 and no
        // attachment is reported. The removal that follows finds no open pad and stays silent too,
        // so the listener never sees half a pair.
        const SDL_JoystickID padId = open(deviceIndexOf(change.padId));
        if (padId >= 0 && listener) {
            listener->onPadAttached(padId);
        }
        break;
    }
    case SDL_CONTROLLERDEVICEREMOVED:
        // The listener is told before the pad is closed, so it can still ask for the pad's name or
        // state by id.
        if (openPad(change.padId)) {
            if (listener) {
                listener->onPadDetached(change.padId);
            }
            close(change.padId);
        }
        break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        // The element number is cast straight to the enum, so GNPadButton has to keep the
        // numbering of SDL's buttons. Buttons from Count on are dropped.
        if (listener && openPad(change.padId) && change.element >= 0 &&
            change.element < static_cast<int32_t>(GNPadButton::Count)) {
            listener->onPadButton(change.padId, static_cast<GNPadButton>(change.element), change.value != 0);
        }
        break;
    case SDL_CONTROLLERAXISMOTION:
        if (listener && openPad(change.padId) && change.element >= 0 &&
            change.element < static_cast<int32_t>(GNPadAxis::Count)) {
            listener->onPadAxis(change.padId, static_cast<GNPadAxis>(change.element), change.value);
        }
        break;
    default:
        break;
    }
}

} // namespace

// Calling it again is harmless. After a failure the state is unchanged and the call can be
// repeated.
bool GNGameControllers::start() {
    Controllers& state = controllers();
    if (state.started) {
        return true;
    }
    if (!startSubsystem()) {
        return false;
    }
    // The watch goes in before the devices are listed: a pad arriving in between is caught by one
    // or both, and open sorts out the double. The other order could miss it.
    SDL_AddEventWatch(&watch, nullptr);
    // What was attached before is opened here and reported through getPads, not as a change.
    const int count = SDL_NumJoysticks();
    for (int index = 0; index < count; ++index) {
        open(index);
    }
    // Empties SDL's own queue only; what the watch has copied into changes stays for the first
    // poll.
    SDL_FlushEvents(SDL_JOYAXISMOTION, SDL_CONTROLLERSENSORUPDATE);
    state.started = true;
    return true;
}

bool GNGameControllers::isStarted() {
    return controllers().started;
}

// Undoes start and also the virtual pads, even when start was never called. The watch is removed
// first so that closing gathers no new changes, and the subsystem goes last because the handles
// belong to it. The listener stays set and is not told about the pads that go.
void GNGameControllers::stop() {
    Controllers& state = controllers();
    if (state.started) {
        SDL_DelEventWatch(&watch, nullptr);
    }
    for (auto& pad : state.pads) {
        SDL_GameControllerClose(pad.second);
    }
    state.pads.clear();
    for (auto& entry : state.virtualPads) {
        // Looked up anew for each pad, since detaching the one before has shifted the indices.
        const int index = deviceIndexOf(entry.first);
        if (entry.second.controller) {
            SDL_GameControllerClose(entry.second.controller);
        } else {
            SDL_JoystickClose(entry.second.joystick);
        }
        if (index >= 0) {
            SDL_JoystickDetachVirtual(index);
        }
    }
    state.virtualPads.clear();
    {
        std::lock_guard<std::mutex> lock(state.changesMutex);
        // Leftover changes name pads of this session and must not be handed out after a later
        // start.
        state.changes.clear();
    }
    if (state.subsystem) {
        SDL_FlushEvents(SDL_JOYAXISMOTION, SDL_CONTROLLERSENSORUPDATE);
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
        state.subsystem = false;
    }
    state.started = false;
}

// The listener is only borrowed: it has to outlive its use here or be replaced by null first. Null
// stops the calls, while pads are still opened and closed.
void GNGameControllers::setListener(GNGameControllerListener* listener) {
    controllers().listener = listener;
}

// Meant to be called regularly: the update makes SDL read the devices and push events, the watch
// copies them into changes, and hand then applies them. Without start it still updates, which
// keeps virtual devices current, but hands nothing on.
void GNGameControllers::poll() {
    Controllers& state = controllers();
    if (!state.subsystem) {
        return;
    }
    SDL_GameControllerUpdate();
    SDL_FlushEvents(SDL_JOYAXISMOTION, SDL_CONTROLLERSENSORUPDATE);
    if (!state.started) {
        return;
    }
    {
        std::lock_guard<std::mutex> lock(state.changesMutex);
        // handing is empty here, so the swap also leaves changes empty. The lock is released
        // before any listener runs, so a listener that causes new events does not block on it;
        // those wait for the next poll.
        state.handing.swap(state.changes);
    }
    // A listener must not call poll itself, as that would swap and clear the vector being walked.
    for (const Change& change : state.handing) {
        hand(change);
    }
    // Emptied, not freed: the storage serves the next frames.
    state.handing.clear();
}

std::vector<int32_t> GNGameControllers::getPads() {
    std::vector<int32_t> pads;
    for (const auto& pad : controllers().pads) {
        pads.push_back(pad.first);
    }
    return pads;
}

// Empty for a pad that is not open and for one SDL has no name for.
std::string GNGameControllers::getPadName(int32_t padId) {
    SDL_GameController* controller = openPad(padId);
    const char* name = controller ? SDL_GameControllerName(controller) : nullptr;
    return name ? name : "";
}

bool GNGameControllers::hasSticksAndTriggers(int32_t padId) {
    SDL_GameController* controller = openPad(padId);
    if (!controller) {
        return false;
    }
    // Walks the four stick axes and the two triggers; one missing axis is enough for false.
    for (int axis = 0; axis < SDL_CONTROLLER_AXIS_MAX; ++axis) {
        if (!SDL_GameControllerHasAxis(controller, static_cast<SDL_GameControllerAxis>(axis))) {
            return false;
        }
    }
    return true;
}

bool GNGameControllers::hasFaceButtons(int32_t padId) {
    SDL_GameController* controller = openPad(padId);
    if (!controller) {
        return false;
    }
    for (SDL_GameControllerButton button : {SDL_CONTROLLER_BUTTON_A, SDL_CONTROLLER_BUTTON_B, SDL_CONTROLLER_BUTTON_X,
                                            SDL_CONTROLLER_BUTTON_Y}) {
        if (!SDL_GameControllerHasButton(controller, button)) {
            return false;
        }
    }
    return true;
}

// Gives the state at SDL's last update, which can be ahead of the changes being handed out. For a
// press and release within one poll, the listener hears of the press while this already answers
// false.
bool GNGameControllers::isButtonPressed(int32_t padId, GNPadButton button) {
    SDL_GameController* controller = openPad(padId);
    const auto number = static_cast<int32_t>(button);
    return controller && number >= 0 && number < static_cast<int32_t>(GNPadButton::Count) &&
           SDL_GameControllerGetButton(controller, static_cast<SDL_GameControllerButton>(number)) == SDL_PRESSED;
}

// Sticks range from -32768 to 32767 and triggers from 0 to 32767. An unknown pad or axis gives 0,
// which cannot be told from one at rest.
int32_t GNGameControllers::getAxis(int32_t padId, GNPadAxis axis) {
    SDL_GameController* controller = openPad(padId);
    const auto number = static_cast<int32_t>(axis);
    if (!controller || number < 0 || number >= static_cast<int32_t>(GNPadAxis::Count)) {
        return 0;
    }
    return SDL_GameControllerGetAxis(controller, static_cast<SDL_GameControllerAxis>(number));
}

// SDL answers 1 for a new mapping and 0 for one that replaces an existing mapping, so both count
// as success. It can be used before start.
bool GNGameControllers::addMapping(const std::string& line) {
    return startSubsystem() && SDL_GameControllerAddMapping(line.c_str()) >= 0;
}

// Returns the instance id that the other virtual calls take, or -1. The pad keeps a handle of its
// own here; if the event watch is running, poll opens it a second time as an ordinary pad, and SDL
// counts the two opens separately.
int32_t GNGameControllers::attachVirtualPad(VirtualKind kind, const std::string& name) {
    if (!startSubsystem()) {
        return -1;
    }
    SDL_VirtualJoystickDesc description{};
    description.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    description.name = name.c_str();
    switch (kind) {
    case VirtualKind::Gamepad:
        description.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        description.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        description.naxes = SDL_CONTROLLER_AXIS_MAX;
        // Sets one bit for each control: with six axes, (1 << 6) - 1 is 63, bits 0 to 5. The masks
        // tell SDL which controls the raw buttons and axes stand for.
        description.button_mask = (1u << SDL_CONTROLLER_BUTTON_MAX) - 1u;
        description.axis_mask = (1u << SDL_CONTROLLER_AXIS_MAX) - 1u;
        break;
    case VirtualKind::Basic: {
        description.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        const SDL_GameControllerButton buttons[] = {
            SDL_CONTROLLER_BUTTON_A,           SDL_CONTROLLER_BUTTON_B,           SDL_CONTROLLER_BUTTON_X,
            SDL_CONTROLLER_BUTTON_Y,           SDL_CONTROLLER_BUTTON_START,       SDL_CONTROLLER_BUTTON_LEFTSHOULDER,
            SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, SDL_CONTROLLER_BUTTON_DPAD_UP,   SDL_CONTROLLER_BUTTON_DPAD_DOWN,
            SDL_CONTROLLER_BUTTON_DPAD_LEFT,   SDL_CONTROLLER_BUTTON_DPAD_RIGHT,
        };
        for (SDL_GameControllerButton button : buttons) {
            // The bits follow SDL's button numbers and leave gaps: START is 6 and sets 64, while
            // BACK and GUIDE stay clear. The count below is the 11 entries of the list, so a raw
            // button number need not equal SDL's button number. The axis count stays 0.
            description.button_mask |= 1u << button;
        }
        description.nbuttons = static_cast<Uint16>(sizeof(buttons) / sizeof(buttons[0]));
        break;
    }
    case VirtualKind::FlightStick:
        description.type = SDL_JOYSTICK_TYPE_FLIGHT_STICK;
        description.nbuttons = 4;
        description.naxes = 3;
        break;
    }
    const int index = SDL_JoystickAttachVirtualEx(&description);
    if (index < 0) {
        return -1;
    }
    VirtualPad pad;
    // SDL decides whether the device counts as a game controller, not the kind asked for, so the
    // handle is chosen by its answer.
    if (SDL_IsGameController(index)) {
        pad.controller = SDL_GameControllerOpen(index);
        pad.joystick = pad.controller ? SDL_GameControllerGetJoystick(pad.controller) : nullptr;
    } else {
        pad.joystick = SDL_JoystickOpen(index);
    }
    if (!pad.joystick) {
        // Without a handle nobody could name the device again, so it is taken away before the
        // failure is reported.
        SDL_JoystickDetachVirtual(index);
        return -1;
    }
    const SDL_JoystickID padId = SDL_JoystickInstanceID(pad.joystick);
    controllers().virtualPads[padId] = pad;
    return padId;
}

// The text is the form in which an SDL mapping line begins, so it can be used to build a line for
// addMapping. Empty for an unknown id.
std::string GNGameControllers::getVirtualPadGuid(int32_t padId) {
    const VirtualPad* pad = virtualPad(padId);
    if (!pad) {
        return "";
    }
    char text[64] = {};
    SDL_JoystickGetGUIDString(SDL_JoystickGetGUID(pad->joystick), text, sizeof(text));
    return text;
}

// The result tells whether SDL detached the device. The entry is removed and the handle closed
// either way, so a second call with the same id gives false.
bool GNGameControllers::detachVirtualPad(int32_t padId) {
    auto& pads = controllers().virtualPads;
    auto found = pads.find(padId);
    if (found == pads.end()) {
        return false;
    }
    // Copied because the erase below destroys the map's entry while its handles are still needed.
    const VirtualPad pad = found->second;
    pads.erase(found);
    const int index = deviceIndexOf(padId);
    const bool detached = index >= 0 && SDL_JoystickDetachVirtual(index) == 0;
    if (pad.controller) {
        SDL_GameControllerClose(pad.controller);
    } else {
        SDL_JoystickClose(pad.joystick);
    }
    return detached;
}

// The change is only noted by SDL and takes effect at its next update, which poll performs.
// Listeners therefore hear of it through the same path as input from a real pad.
bool GNGameControllers::setVirtualButton(int32_t padId, GNPadButton button, bool pressed) {
    const VirtualPad* found = virtualPad(padId);
    const auto number = static_cast<int32_t>(button);
    if (!found || number < 0 || number >= static_cast<int32_t>(GNPadButton::Count)) {
        return false;
    }
    const VirtualPad& pad = *found;
    if (!pad.controller) {
        // Without a controller mapping the button's number is used directly as the raw joystick
        // button; SDL refuses one the device does not have.
        return SDL_JoystickSetVirtualButton(pad.joystick, number, pressed ? SDL_PRESSED : SDL_RELEASED) == 0;
    }
    // The mapping is followed backwards, from the controller's button to the raw control behind
    // it, so that SDL's forward mapping reports the button asked for.
    const SDL_GameControllerButtonBind bind =
        SDL_GameControllerGetBindForButton(pad.controller, static_cast<SDL_GameControllerButton>(number));
    switch (bind.bindType) {
    case SDL_CONTROLLER_BINDTYPE_BUTTON:
        return SDL_JoystickSetVirtualButton(pad.joystick, bind.value.button, pressed ? SDL_PRESSED : SDL_RELEASED) == 0;
    case SDL_CONTROLLER_BINDTYPE_AXIS:
        // A button mapped from an axis counts as pressed at the far end and as released at the
        // middle.
        return SDL_JoystickSetVirtualAxis(pad.joystick, bind.value.axis, pressed ? SDL_JOYSTICK_AXIS_MAX : 0) == 0;
    case SDL_CONTROLLER_BINDTYPE_HAT:
        return SDL_JoystickSetVirtualHat(pad.joystick, bind.value.hat.hat,
                                         static_cast<Uint8>(pressed ? bind.value.hat.hat_mask : SDL_HAT_CENTERED)) == 0;
    default:
        return false;
    }
}

// Takes values in the range getAxis gives and, like setVirtualButton, works back through the
// mapping. False for an unknown pad, an axis out of range or one with no usable binding.
bool GNGameControllers::setVirtualAxis(int32_t padId, GNPadAxis axis, int32_t value) {
    const VirtualPad* found = virtualPad(padId);
    const auto number = static_cast<int32_t>(axis);
    if (!found || number < 0 || number >= static_cast<int32_t>(GNPadAxis::Count)) {
        return false;
    }
    const VirtualPad& pad = *found;
    // Limited before the narrowing cast, which would otherwise wrap: 40000 becomes 32767 and not a
    // negative number.
    const auto clamped = static_cast<Sint16>(std::clamp<int32_t>(value, SDL_JOYSTICK_AXIS_MIN, SDL_JOYSTICK_AXIS_MAX));
    if (!pad.controller) {
        return SDL_JoystickSetVirtualAxis(pad.joystick, number, clamped) == 0;
    }
    const SDL_GameControllerButtonBind bind =
        SDL_GameControllerGetBindForAxis(pad.controller, static_cast<SDL_GameControllerAxis>(number));
    Sint16 raw = clamped;
    // Stretches 0..32767 over the whole axis: 0 becomes -32767, 16384 becomes 1 and 32767 stays. A
    // negative value such as -100 would give -32967 and is held at -32768.
    if (axis == GNPadAxis::LeftTrigger || axis == GNPadAxis::RightTrigger) {
        // A trigger is mapped from a whole joystick axis, at rest at its lowest value.
        raw = static_cast<Sint16>(std::clamp<int32_t>(clamped * 2 - 32767, SDL_JOYSTICK_AXIS_MIN, SDL_JOYSTICK_AXIS_MAX));
    }
    switch (bind.bindType) {
    case SDL_CONTROLLER_BINDTYPE_AXIS:
        return SDL_JoystickSetVirtualAxis(pad.joystick, bind.value.axis, raw) == 0;
    // An axis mapped from a button has only two states. The limit is 32767 / 2 = 16383, so 16384
    // presses it and 16383 does not; the unstretched value is compared, for triggers too.
    case SDL_CONTROLLER_BINDTYPE_BUTTON:
        return SDL_JoystickSetVirtualButton(pad.joystick, bind.value.button,
                                            clamped > SDL_JOYSTICK_AXIS_MAX / 2 ? SDL_PRESSED : SDL_RELEASED) == 0;
    default:
        return false;
    }
}

// In ascending order of id, as the map keeps them, and without regard to whether poll has opened
// them yet.
std::vector<int32_t> GNGameControllers::getVirtualPads() {
    std::vector<int32_t> pads;
    for (const auto& entry : controllers().virtualPads) {
        pads.push_back(entry.first);
    }
    return pads;
}

} // namespace gannet
