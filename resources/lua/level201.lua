-- Level 201. The blockade: the strait from the other shore; the player commands the JP side, the computer
-- the US fleet that closes the strait.

local common = require "lua.common"
local strait = require "lua.strait"

mission = common.newMissionState()
mission.squads = strait.squads

common.setLevel(strait.setup(strait.jp, strait.us))

function startMission()
    mission.started = true
    common.startBattle()
end

function onTurnStart(playerId, turn, round)
    common.noteTurnStart(mission, playerId, turn, round)
end
