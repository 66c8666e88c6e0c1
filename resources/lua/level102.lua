-- Level 102. The strait: a narrow sea between two coasts.

local common = require "lua.common"

mission = common.newMissionState()
mission.squads = common.squads

common.setLevel({
    usTown = {column = 5, row = 7},
    jpTown = {column = 12, row = 7},
    usUnits = {1, 2, 3, 4, 5, 6},
    jpUnits = {[common.squads.land] = {7, 8, 9, 10}, [common.squads.seaAndAir] = {11, 12}},
})

function startMission()
    mission.started = true
    common.startBattle()
end

function onTurnStart(playerId, turn, round)
    common.noteTurnStart(mission, playerId, turn, round)
end
