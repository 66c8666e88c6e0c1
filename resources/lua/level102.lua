-- Level 102. The strait: a narrow sea between two islands; the armies cannot cross it, their guns can.

local common = require "lua.common"
local strait = require "lua.strait"

mission = common.newMissionState()
mission.squads = strait.squads

common.setLevel(strait.setup(strait.us, strait.jp))

function startMission()
    mission.started = true
    common.startBattle()
end

function onTurnStart(playerId, turn, round)
    common.noteTurnStart(mission, playerId, turn, round)
end
