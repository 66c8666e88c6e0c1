-- The strait's battle, shared by level 102 (the player's US side first) and level 201 (the JP side first):
-- the computer's army holds its island and sends its fighter and destroyer out; the player must win the
-- sea and the sky.

local common = require "lua.common"

local strait = {}

strait.squads = {land = 1, air = 2, sea = 3}

strait.us = {town = {column = 5, row = 7}, units = {1, 2, 3, 4, 5, 6}, land = {1, 2, 3, 4}, artillery = 3,
    fighter = 5, destroyer = 6}
strait.jp = {town = {column = 12, row = 7}, units = {7, 8, 9, 10, 11, 12}, land = {7, 8, 9, 10}, artillery = 9,
    fighter = 11, destroyer = 12}

-- The level's setup (common.setLevel) for the player's army against the computer's.
function strait.setup(player, computer)
    local first, second = common.FIRST, common.SECOND
    return {
        towns = {[first] = player.town, [second] = computer.town},
        units = {[first] = player.units, [second] = computer.units},
        land = {[first] = player.land, [second] = computer.land},
        squads = {
            [strait.squads.land] = {side = second, goal = "hold", column = computer.town.column,
                row = computer.town.row},
            [strait.squads.air] = {side = second, goal = "hunt"},
            [strait.squads.sea] = {side = second, goal = "hunt"},
        },
        missions = {
            {id = 1, main = true, text = "T_MISSION_SEA_AND_AIR", kind = "destroy", side = first,
                ids = {computer.fighter, computer.destroyer}},
            {id = 2, main = true, text = "T_MISSION_KEEP_DESTROYER", kind = "keep", side = first,
                ids = {player.destroyer}},
            {id = 3, main = false, text = "T_MISSION_SILENCE_ARTILLERY", kind = "destroy", side = first,
                ids = {computer.artillery}},
        },
    }
end

-- Runs the level for the player's army against the computer's: its mission record, setup and callbacks.
function strait.play(player, computer)
    mission = common.newMissionState()
    mission.squads = strait.squads
    common.setLevel(strait.setup(player, computer))

    function startMission()
        mission.started = true
        common.startBattle()
    end

    function onTurnStart(playerId, turn, round)
        common.noteTurnStart(mission, playerId, turn, round)
    end
end

return strait
