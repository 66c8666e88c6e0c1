-- What the mission scripts share: required first by each level's script.

local common = {}

-- The squads of the computer's side in the campaign levels.
common.squads = {land = 1, seaAndAir = 2}

-- A fresh record of how a mission is going, kept in plain Lua until the script can command the battle.
function common.newMissionState()
    return {started = false, turnStarts = 0, lastPlayer = -1, lastTurn = -1, lastRound = -1}
end

-- Notes one turn start in the record.
function common.noteTurnStart(state, playerId, turn, round)
    state.turnStarts = state.turnStarts + 1
    state.lastPlayer = playerId
    state.lastTurn = turn
    state.lastRound = round
end

return common
