-- Level 101. The harbour: both sides hold a shore of the bay.

local common = require "lua.common"

mission = common.newMissionState()
mission.squads = common.squads

local usTank = 2
local jpTown = {column = 12, row = 7}

common.setLevel({
    usTown = {column = 1, row = 7},
    jpTown = jpTown,
    usUnits = {1, 2, 3, 4, 5, 6},
    jpUnits = {[common.squads.land] = {7, 8, 9, 10}, [common.squads.seaAndAir] = {11, 12}},
})

-- The battle's first view: the US side's start tile at the battle's scale. A camera move to that tile at
-- that scale ends exactly where the view began, at the map's edge clamped the same way.
local kStartTile = {column = 1, row = 8}
local kBattleScale = 0.75
-- The opening's camera: seconds a move, the scale over the enemy's town.
local kCameraMove = 1.0
local kTownScale = 1.0

-- Once the battle is on screen the camera visits the enemy's town under a subtitle and comes back; then
-- the finger shows the tank until the player selects it.
function startMission()
    mission.started = true
    common.startBattle()
    ScriptManager:wait(0.5)
    ScriptManager:startCutscene()
    ScriptManager:moveCameraEx(jpTown.column, jpTown.row, kTownScale, kCameraMove, true)
    ScriptManager:displaySubtitleAutoEx("T_SUBTITLE_101_OPENING", true)
    ScriptManager:moveCameraEx(kStartTile.column, kStartTile.row, kBattleScale, kCameraMove, true)
    ScriptManager:stopCutscene()
    if Unit:getUnitById(usTank) then
        ScriptManager:addOnUnitSelectedTrigger(common.US, -1, usTank, "onTankSelected", "tankSelected")
        ScriptManager:showFingerAtUnit(usTank, 0)
    end
end

function onTankSelected(unit)
    ScriptManager:hideFinger()
    ScriptManager:removeTrigger("tankSelected")
end

function onTurnStart(playerId, turn, round)
    common.noteTurnStart(mission, playerId, turn, round)
end
