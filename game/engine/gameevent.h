#pragma once
// The game events: the record a window posts to the engine's event dispatch
// and the codes it carries, which the metrics, the medal rules, the tips and
// the tutorial steps read back. Posters and readers include this header;
// each code has its one name here. Where the poster consults the dispatch's
// answer, the action is skipped when it is refused: "vetoable" below.
#include "game/engine/customevent.h"

#include <cstdint>

namespace tutorials {

enum EGameEvent : int32_t {
    // A button was pressed; the event's window is the button (vetoable).
    kEventButtonPressed = 1000,
    // A building's worker panel was clicked with no worker of its type free.
    kEventNoWorkerFree = 1001,
    // Workers are about to be picked up from a building's worker panel
    // (vetoable).
    kEventPickUpWorkers = 1002,
    // A hire button was pressed; when allowed, the support building of that
    // worker type is started (vetoable).
    kEventHire = 1003,
    // The workforce upgrade was bought; `mAmount` is its cost.
    kEventUpgradeBought = 1004,
    // The umbrellas were bought; `mAmount` is their cost.
    kEventUmbrellasBought = 1005,
    // A worker panel's worker type has fallen sick.
    kEventWorkersSick = 1006,
    // Workers were dropped on a structure that lacks materials.
    kEventDropWithoutMaterials = 1007,
    // A pack of a material is about to be bought; `mId` is the material,
    // `mValue` the stock after the purchase (vetoable).
    kEventBuyingMaterial = 1008,
    // A material was bought; `mAmount` is the money spent.
    kEventMaterialBought = 1009,
    // Rain begins.
    kEventRainBegins = 1010,
    // The mouse entered a structure window.
    kEventStructureEntered = 1011,
    // The mouse rests on a worker panel with no workers carried; when
    // allowed, its upgrades panel opens (vetoable).
    kEventWorkerPanelRest = 1012,
    // The mouse rests on an enabled structure button of the build panel;
    // the event's window is the button.
    kEventStructureButtonRest = 1013,
    // The mouse has left a worker panel and its upgrades panel.
    kEventWorkerPanelLeft = 1014,
    // The mouse rests on a material counter; `mId` is the material; when
    // allowed, the shop opens (vetoable).
    kEventMaterialCounterRest = 1015,
    // A message-box button was pressed.
    kEventMessageBoxAnswered = 1016,
    // The upgrades panel is about to close itself (vetoable).
    kEventUpgradesClosing = 1017,
    // The fruit mini-game has ended and its harvest was applied.
    kEventFruitGameEnded = 1018,
    // The workers of a structure are about to be taken back (vetoable).
    kEventTakeBackWorkers = 1019,
    // Workers are about to be sent to a structure; `mTarget`, `mWorkerType`
    // and `mCount` say where, which and how many (vetoable).
    kEventSendWorkers = 1020,
    // A drag of carried workers was cancelled.
    kEventDragCancelled = 1021,
    // A drop of workers was not carried out.
    kEventDropNotCarriedOut = 1022,
    // The engine refused the workers at the target.
    kEventWorkersRefused = 1023,
    // The construction preview's spot and its appeal: `mX`, `mY`, `mTypeId`,
    // `mAppeal` and `mAppealCopy`.
    kEventPreviewAppeal = 1025,
    // The engine has just placed a structure; the same fields as the
    // preview's (vetoable: the sound and the structure's windows).
    kEventStructurePlaced = 1026,
    // Construction mode was left.
    kEventConstructionLeft = 1027,
    // A structure's shortage of materials began or ended.
    kEventMaterialShortage = 1029,
    // A structure's wait for workers began or ended.
    kEventWorkerShortage = 1030,
    // A purchase or construction was not affordable; `mAmount` is the cost.
    kEventNotAffordable = 1031,
    // A random event's letter was closed and its effect applied.
    kEventLetterClosed = 1032,
    // Work has begun on a structure's next construction step.
    kEventStepWorkBegan = 1033,
    // A structure finished a construction step.
    kEventStepFinished = 1034,
    // Work began on the next step of the support behind a worker panel.
    kEventSupportStepBegan = 1035,
    // The support behind a worker panel has a completed step.
    kEventSupportStepDone = 1036,
    // A processing building's construction first shows progress.
    kEventProcessingWorkBegan = 1037,
    // A processing building is finished.
    kEventProcessingFinished = 1038,
    // The budget changed.
    kEventBudgetChanged = 1039,
    // All money in flight has arrived at the money counter.
    kEventMoneyArrived = 1040,
    // A payday amount reached the money counter.
    kEventPaydayArrived = 1041,
    // The burglar was punched.
    kEventBurglarPunched = 1042,
    // The end-of-level screen reveals its extra result panel.
    kEventResultsExtraPanel = 1043,
    // The level is won.
    kEventLevelWon = 1044,
    // The player switched the tutorials off.
    kEventTutorialsOff = 1045,
    // The player switched the tips off.
    kEventTipsOff = 1046,
    // The main window has been created.
    kEventMainWindowCreated = 1047,
    // The player confirmed quitting.
    kEventQuitConfirmed = 1048,
    // A profile was created or chosen.
    kEventProfileChosen = 1049,
    kEventMainMenuOpened = 1050,
    kEventMainMenuClosing = 1051,
    // The level view was opened.
    kEventLevelOpened = 1052,
    // How a level ended: won without the royal seal, won with it, lost; quit
    // or restarted while it ran.
    kEventResultWithoutSeal = 1053,
    kEventResultWithSeal = 1054,
    kEventResultLost = 1055,
    kEventQuitDuringLevel = 1056,
    kEventLevelRestarted = 1057,
    // The end-of-level screen starts, and begins to fade out.
    kEventResultsShown = 1058,
    kEventResultsLeaving = 1059,
    // A story sequence starts, and ends.
    kEventStoryStarts = 1060,
    kEventStoryEnds = 1061,
    // The help screen is shown, and hidden; the metrics read them, though no
    // screen posts them.
    kEventHelpShown = 1062,
    kEventHelpHidden = 1063,
    kEventProgressMapShown = 1064,
    kEventProgressMapHidden = 1065,
    kEventPauseShown = 1066,
    kEventPauseHidden = 1067,
    kEventQuitShown = 1068,
    kEventQuitHidden = 1069,
    // A placement was refused because the spot is blocked.
    kEventPlacementBlocked = 1070,
    // A click or drop had no valid target.
    kEventNoValidTarget = 1071,
    // A structure's construction has stood stalled for a while; `mTypeId`
    // and `mSeconds`.
    kEventConstructionStalled = 1072,
};

} // namespace tutorials
