#pragma once

// The ids of the game's messages (broadcast through the GameEventDispatcher) and tasks (sent to the
// components of one GameObject): one name per value, in value order. The two families are numbered apart
// and reuse the same numbers, so message names end in Event and task names in Task. A kind the game comes
// to send or receive gets its line here, never a constant of its own in the file that uses it.

#include <cstdint>

namespace kestrelmoor {

// Message ids.
constexpr int32_t kGameStartedEvent = 1;    // param1 1: a saved battle was restored
constexpr int32_t kReplayStartsEvent = 2;   // the turn passes to the next player; input blocked until 3
constexpr int32_t kReplayFinishedEvent = 3; // the previous turn is replayed; the turn can be played
constexpr int32_t kSequenceStartsEvent = 4; // a computer step or a cut-scene; input blocked until 5
constexpr int32_t kSequenceEndsEvent = 5;
constexpr int32_t kTurnBeginsEvent = 6;
constexpr int32_t kTurnEndedEvent = 9; // sent by the player whose turn ended
constexpr int32_t kPopupOpenedEvent = 10;
constexpr int32_t kPopupClosedEvent = 11;
constexpr int32_t kUnitDealtEvent = 17;
constexpr int32_t kMapDraggedEvent = 22;
constexpr int32_t kUnitSelectedEvent = 13;
constexpr int32_t kUnitDeselectedEvent = 14;
constexpr int32_t kUnitPlacedEvent = 24;
constexpr int32_t kUnitsPlacedEvent = 25;   // a transporter with the units it carries
constexpr int32_t kUnitLoadedEvent = 26;    // placed into a transporter
constexpr int32_t kUnitKilledEvent = 27;    // taken out of play by the factory's destroyUnit
constexpr int32_t kUnitDestroyedEvent = 28; // and its reward paid
constexpr int32_t kUnitRemovedEvent = 29;   // taken out of play by the factory's removeUnit
constexpr int32_t kUnitInteractionEvent = 30;
constexpr int32_t kBattleOverEvent = 35;
constexpr int32_t kAttackStartsEvent = 37; // input blocked until 38
constexpr int32_t kAttackEndsEvent = 38;
constexpr int32_t kAreaAttackStartsEvent = 39; // input blocked until 40
constexpr int32_t kAreaAttackEndsEvent = 40;
constexpr int32_t kDeathStartsEvent = 42; // input blocked until 43
constexpr int32_t kDeathEndsEvent = 43;
constexpr int32_t kMoveStartsEvent = 44; // input blocked until 46
constexpr int32_t kMoveEndsEvent = 46;
constexpr int32_t kSupplyStartsEvent = 47; // input blocked until 48
constexpr int32_t kSupplyEndsEvent = 48;
constexpr int32_t kCaptureStartsEvent = 50; // input blocked until 51
constexpr int32_t kCaptureEndsEvent = 51;
constexpr int32_t kLoadingStartsEvent = 52; // input blocked until 53
constexpr int32_t kLoadingEndsEvent = 53;
constexpr int32_t kUnloadingStartsEvent = 54; // input blocked until 55
constexpr int32_t kUnloadingEndsEvent = 55;
constexpr int32_t kLeaveBattleEvent = 36; // param1 1: save first
constexpr int32_t kGoldSetEvent = 89;
constexpr int32_t kGoldPotGrewEvent = 91;
constexpr int32_t kBackgroundEvent = 97;
constexpr int32_t kForegroundEvent = 98;
constexpr int32_t kPausedEvent = 105;  // a popup or the pause overlay opened
constexpr int32_t kResumedEvent = 106; // and closed
constexpr int32_t kUnitCleanupEvent = 107; // queued after 27 or 29
constexpr int32_t kOverlayClosedEvent = 110; // a full-screen overlay left the scene
constexpr int32_t kOverlayOpenedEvent = 111; // and entered it
constexpr int32_t kTileSelectedEvent = 116;
constexpr int32_t kTileDeselectedEvent = 117;

// Task ids.
constexpr int32_t kUnitCreatedTask = 1;
constexpr int32_t kUnitRemovedTask = 2;
constexpr int32_t kTurnBeginsTask = 3;
constexpr int32_t kWriteSaveDataTask = 4; // UnitSorageTaskData
constexpr int32_t kApplySaveDataTask = 5; // likewise
constexpr int32_t kDeselectTask = 6; // a tap: selects the unit, or deselects it when it is selected; on the
                                     // map, a tap at (param1, param2) as float bits
constexpr int32_t kLongPressTask = 8;          // at (param1, param2) as float bits
constexpr int32_t kLongPressReleasedTask = 10; // likewise
constexpr int32_t kDragMovedTask = 13;         // to (param1, param2) as float bits
constexpr int32_t kDragEndedTask = 14;
constexpr int32_t kZoomTask = 15;
constexpr int32_t kScrollTask = 16;
constexpr int32_t kScrollEndedTask = 17;
constexpr int32_t kCombatDeathTask = 19;
constexpr int32_t kUnitPlacedTask = 22;
constexpr int32_t kReorderTask = 24;
constexpr int32_t kFireRangeTask = 26;
constexpr int32_t kTimedDeathTask = 58;
constexpr int32_t kCamouflageTask = 97;
constexpr int32_t kEnteredTileTask = 65;
constexpr int32_t kRotationChangedTask = 72;
constexpr int32_t kCapturedTask = 78;
constexpr int32_t kUnloadedTask = 81;
constexpr int32_t kCarrierChangedTask = 83;
constexpr int32_t kLoadedTask = 86;
constexpr int32_t kTransportChangedTask = 88;
constexpr int32_t kHideWarningTask = 102;
constexpr int32_t kAircraftChangedTask = 103;
constexpr int32_t kLoadedIntoTransporterTask = 108;
constexpr int32_t kReapplySightTask = 118;
constexpr int32_t kComponentAddedTask = 121;
constexpr int32_t kEnableTask = 125;  // the components whose (type id, id) is (param1, param2)
constexpr int32_t kDisableTask = 126; // likewise

} // namespace kestrelmoor
