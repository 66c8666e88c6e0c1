-- Level 102. The strait: a narrow sea between two coasts.

local common = require "lua.common"

mission = common.newMissionState()
mission.squads = common.squads

function startMission()
    mission.started = true
end

function onTurnStart(playerId, turn, round)
    common.noteTurnStart(mission, playerId, turn, round)
end
