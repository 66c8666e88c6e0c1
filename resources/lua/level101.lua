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

-- The camera's moves of the opening, in seconds, at the battle's first zoom.
local kCameraMove = 1.0
local kZoom = 1.0

-- The camera visits the enemy's town under a subtitle and comes back; then the finger shows the tank.
function startMission()
    mission.started = true
    common.startBattle()
    ScriptManager:addOnUnitSelectedTrigger(common.US, -1, usTank, "onTankSelected", "tankSelected")
    ScriptManager:startCutscene()
    local start = ScriptManager:getCurrentCameraPosition()
    ScriptManager:moveCameraEx(jpTown.column, jpTown.row, kZoom, kCameraMove, true)
    ScriptManager:displaySubtitleAutoEx("T_SUBTITLE_101_OPENING", true)
    if start then
        ScriptManager:moveCameraEx(start:getMapPositionX(), start:getMapPositionY(), kZoom, kCameraMove, true)
    end
    ScriptManager:stopCutscene()
    if Unit:getUnitById(usTank) then
        ScriptManager:showFingerAtUnit(usTank, 0.5)
    end
end

function onTankSelected(unit)
    ScriptManager:hideFinger()
    ScriptManager:removeTrigger("tankSelected")
end

function onTurnStart(playerId, turn, round)
    common.noteTurnStart(mission, playerId, turn, round)
end
