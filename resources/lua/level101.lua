-- Level 101. The harbour: both sides hold a shore of the bay.

local common = require "lua.common"

mission = common.newMissionState()
mission.squads = common.squads

local usTank = 2

common.setLevel({
    usTown = {column = 1, row = 7},
    jpTown = {column = 12, row = 7},
    usUnits = {1, 2, 3, 4, 5, 6},
    jpUnits = {[common.squads.land] = {7, 8, 9, 10}, [common.squads.seaAndAir] = {11, 12}},
})

-- The finger shows the tank until the player selects it, once the battle is on screen.
function startMission()
    mission.started = true
    common.startBattle()
    if Unit:getUnitById(usTank) then
        ScriptManager:addOnUnitSelectedTrigger(common.US, -1, usTank, "onTankSelected", "tankSelected")
        ScriptManager:wait(0.5)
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
