-- Level 101. The harbour: both sides hold a shore of the bay.

local common = require "lua.common"

mission = common.newMissionState()
mission.squads = common.squads

function startMission()
    mission.started = true
end

function onTurnStart(playerId, turn, round)
    common.noteTurnStart(mission, playerId, turn, round)
end
