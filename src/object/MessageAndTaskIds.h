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
constexpr int32_t kSelectionChangedEvent = 12; // param1 1: the deselection came from a tap with flag 1
constexpr int32_t kUnitSelectedEvent = 13;
constexpr int32_t kUnitDeselectedEvent = 14;
constexpr int32_t kTargetChosenEvent = 15;  // UnitMessage: chosen as interaction or attack target
constexpr int32_t kTargetDroppedEvent = 16;
constexpr int32_t kUnitDealtEvent = 17;
constexpr int32_t kMapDraggedEvent = 22;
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
constexpr int32_t kMoveStepEvent = 45;   // (column, row) of the tile left
constexpr int32_t kMoveEndsEvent = 46;
constexpr int32_t kSupplyStartsEvent = 47; // input blocked until 48
constexpr int32_t kSupplyEndsEvent = 48;
constexpr int32_t kCaptureStartsEvent = 50; // input blocked until 51
constexpr int32_t kCaptureEndsEvent = 51;
constexpr int32_t kLoadingStartsEvent = 52; // input blocked until 53
constexpr int32_t kLoadingEndsEvent = 53;
constexpr int32_t kUnloadingStartsEvent = 54; // input blocked until 55
constexpr int32_t kUnloadingEndsEvent = 55;
constexpr int32_t kFortifyStartsEvent = 56;
constexpr int32_t kFortifiedEvent = 57;
constexpr int32_t kUnfortifyStartsEvent = 58;
constexpr int32_t kUnfortifiedEvent = 59;
constexpr int32_t kCamouflageStartsEvent = 60;
constexpr int32_t kCamouflageStartedEvent = 61;
constexpr int32_t kCamouflageEndsEvent = 62;
constexpr int32_t kCamouflageEndedEvent = 63;
constexpr int32_t kTurnStartsEvent = 64; // a unit turns: (steps, rotation)
constexpr int32_t kTurnedEvent = 65;
constexpr int32_t kOutOfAmmoEvent = 67;
constexpr int32_t kOutOfFuelEvent = 68;
constexpr int32_t kInteractionModeEnteredEvent = 69; // param1 the mode
constexpr int32_t kInteractionModeLeftEvent = 70;
constexpr int32_t kLeaveBattleEvent = 36; // param1 1: save first
constexpr int32_t kGoldSetEvent = 89;
constexpr int32_t kGoldPotGrewEvent = 91;
constexpr int32_t kUnitButtonsChangedEvent = 94;
constexpr int32_t kBackgroundEvent = 97;
constexpr int32_t kForegroundEvent = 98;
constexpr int32_t kPausedEvent = 105;  // a popup or the pause overlay opened
constexpr int32_t kResumedEvent = 106; // and closed
constexpr int32_t kUnitCleanupEvent = 107; // queued after 27 or 29
constexpr int32_t kOverlayClosedEvent = 110; // a full-screen overlay left the scene
constexpr int32_t kOverlayOpenedEvent = 111; // and entered it
constexpr int32_t kTileSelectedEvent = 116;
constexpr int32_t kTileDeselectedEvent = 117;
constexpr int32_t kCargoHitEvent = 118;      // UnitInteractionMessage (attacker, transport)
constexpr int32_t kCargoDestroyedEvent = 119;
constexpr int32_t kMineTriggeredEvent = 127; // UnitInteractionMessage (mine, victim): attack now
constexpr int32_t kSilentRunBoughtEvent = 134;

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
constexpr int32_t kTileTappedTask = 12;       // (column, row) on the selected unit
constexpr int32_t kDragMovedTask = 13;         // to (param1, param2) as float bits
constexpr int32_t kDragEndedTask = 14;
constexpr int32_t kZoomTask = 15;
constexpr int32_t kScrollTask = 16;
constexpr int32_t kScrollEndedTask = 17;
constexpr int32_t kCombatDeathTask = 19;
constexpr int32_t kUnitPlacedTask = 22;
constexpr int32_t kReorderTask = 24;
constexpr int32_t kMovementRangeTask = 27;  // 0 hide, 1 show, -1 hide and show, 2 compute only
constexpr int32_t kSelectedTask = 28;
constexpr int32_t kUnselectedTask = 29;
constexpr int32_t kSelectedTouchBeganTask = 30;
constexpr int32_t kSelectedTouchEndedTask = 31;
constexpr int32_t kUnitTappedTask = 32;     // ObjectTaskData: the tapped unit
constexpr int32_t kTargetTileTappedTask = 33; // (column, row)
constexpr int32_t kCancelInteractionTask = 50;
constexpr int32_t kCombatOverTask = 53;
constexpr int32_t kDealDamageTask = 55;
constexpr int32_t kSaveUnitTask = 4;        // UnitSorageTaskData
constexpr int32_t kRestoreUnitTask = 5;     // UnitSorageTaskData
constexpr int32_t kDestroyedTask = 25;
constexpr int32_t kFireRangeTask = 26;      // (0 hide, 1 compute and show, 2 compute; attack index)
constexpr int32_t kMarkAttackTargetTask = 34; // (0 possible, 1 chosen; attacker submerged)
constexpr int32_t kRemoveMarksTask = 35;      // param1 1 keeps the HUD shown
constexpr int32_t kShowPredictionTask = 36;   // CombatTaskData, param1 the attacker's health loss
constexpr int32_t kHidePredictionTask = 37;
constexpr int32_t kStartCombatTask = 51;      // CombatTaskData (attacker, target or none[, column, row])
constexpr int32_t kCombatBeginsTask = 52;
constexpr int32_t kCombatClosingTask = 54;
constexpr int32_t kDealAreaDamageTask = 56;   // CombatTaskData
constexpr int32_t kTimedDeathTask = 58;
constexpr int32_t kMoveTargetChosenTask = 61;
constexpr int32_t kMoveTask = 63;        // (-1: ends in an interaction, 0: the stop rules apply)
constexpr int32_t kMoveStartedTask = 64;
constexpr int32_t kEnteredTileTask = 65;
constexpr int32_t kMoveEndedTask = 66;   // the result: -1, 0, 1, 3 or 5
constexpr int32_t kStopMoveTask = 67;    // 1: at the next tile, else where the unit stands alone
constexpr int32_t kSecondArrowsTask = 68;
constexpr int32_t kRotationPreviewTask = 69;
constexpr int32_t kTurnTask = 70;        // (steps, rotation)
constexpr int32_t kTurnFinishedTask = 71;
constexpr int32_t kRotationChangedTask = 72;
constexpr int32_t kEnemySightedTask = 73; // UnitInteractionTaskData (unit, sighted enemy)
constexpr int32_t kCapturedTask = 78;
constexpr int32_t kLoadStartsTask = 80;
constexpr int32_t kUnloadedTask = 81;
constexpr int32_t kCarrierChangedTask = 83;
constexpr int32_t kLoadedTask = 86;
constexpr int32_t kTransportChangedTask = 88;
constexpr int32_t kSilentRunToggledTask = 89;
constexpr int32_t kFinishNowTask = 90;
constexpr int32_t kFortifyTask = 91;
constexpr int32_t kFortifyNowTask = 92;
constexpr int32_t kFortifyDoneTask = 93;
constexpr int32_t kUnfortifyTask = 94;   // param1 non-zero: silently
constexpr int32_t kUnfortifyNowTask = 95;
constexpr int32_t kUnfortifyDoneTask = 96;
constexpr int32_t kCamouflageTask = 97;  // (with sound, quiet)
constexpr int32_t kRevealTask = 99;      // param1 1: quietly
constexpr int32_t kHideWarningTask = 102;
constexpr int32_t kAircraftChangedTask = 103;
constexpr int32_t kTakeOffTask = 104;
constexpr int32_t kLoadedIntoTransporterTask = 108;
constexpr int32_t kGoldGainedTask = 115;    // (amount, seconds) as float bits
constexpr int32_t kButtonOnTask = 111;   // param1 the interaction mode
constexpr int32_t kButtonOffTask = 112;
constexpr int32_t kBecameVisibleTask = 113; // param1 the fade time as float bits
constexpr int32_t kBecameHiddenTask = 114;
constexpr int32_t kReapplySightTask = 118;
constexpr int32_t kComponentAddedTask = 121;
constexpr int32_t kRefreshTargetsTask = 123;
constexpr int32_t kEnableTask = 125;  // the components whose (type id, id) is (param1, param2)
constexpr int32_t kDisableTask = 126; // likewise
constexpr int32_t kMineExplodedTask = 127;

} // namespace kestrelmoor
