-- What the mission scripts share: required first by each level's script. A level names its towns and
-- units with common.setLevel when its script runs (also when a saved battle is restored) and starts its
-- missions with common.startBattle; everything that must outlive a saved battle lives in the battle
-- (missions, triggers, orders, stored values), not in Lua.

local common = {}

common.US = 0
common.JP = 1

-- The squads of the computer's side in the campaign levels.
common.squads = {land = 1, seaAndAir = 2}

-- The missions of a campaign level, by id.
common.missions = {destroy = 1, hold = 2, reach = 3}

local kOpen, kFailed, kCompleted = 1, 2, 3
local kAttackOrder = 0
-- How far from its target an attack order looks for units.
local kOrderRadius = 3

-- A fresh record of how the turns went, kept in plain Lua (a restored battle starts it again).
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

-- Steps between two tiles of the map (odd rows sit half a tile to the right).
function common.distance(column1, row1, column2, row2)
    local q1 = column1 - (row1 - row1 % 2) / 2
    local q2 = column2 - (row2 - row2 % 2) / 2
    local dq, dr = q2 - q1, row2 - row1
    if (dq >= 0) == (dr >= 0) then
        return math.abs(dq + dr)
    end
    return math.max(math.abs(dq), math.abs(dr))
end

-- The live units of the ids.
local function unitsOf(ids)
    local units = {}
    for _, id in ipairs(ids) do
        local unit = Unit:getUnitById(id)
        if unit then
            units[#units + 1] = unit
        end
    end
    return units
end

-- The unit of the ids nearest to the tile, or nil.
function common.nearestUnit(ids, column, row)
    local nearest, best = nil, nil
    for _, unit in ipairs(unitsOf(ids)) do
        local steps = common.distance(column, row, unit:getX(), unit:getY())
        if not best or steps < best then
            nearest, best = unit, steps
        end
    end
    return nearest
end

local level

-- setup: usTown and jpTown ({column, row}), usUnits (unit ids) and jpUnits (the computer's unit ids by
-- squad: {[squad] = {ids}}).
function common.setLevel(setup)
    level = setup
end

-- The missions, the triggers and the first orders of a new battle.
function common.startBattle()
    local setup = level
    ScriptManager:prepareMissionText()
    ScriptManager:createMission(common.missions.destroy, true, "T_MISSION_DESTROY_ALL")
    ScriptManager:setMaxMissionProgress(common.missions.destroy, #common.jpUnitIds())
    ScriptManager:setMissionProgress(common.missions.destroy, 0)
    ScriptManager:createMission(common.missions.hold, true, "T_MISSION_HOLD_TOWN")
    ScriptManager:createMission(common.missions.reach, false, "T_MISSION_REACH_TOWN")
    for _, id in pairs(common.missions) do
        ScriptManager:setMissionStatus(id, kOpen)
    end
    ScriptManager:addOnUnitDestroyedTrigger(-1, -1, -1, "onUnitDestroyed")
    ScriptManager:addOnEnterTileTrigger(setup.usTown.column, setup.usTown.row, common.JP, -1, -1, false,
        "onEnemyInTown", "enemyInTown")
    ScriptManager:addOnEnterTileTrigger(setup.jpTown.column, setup.jpTown.row, common.US, -1, -1, true,
        "onTownReached", "townReached")
    ScriptManager:addOnAiCalculationTrigger(true, "onSquadActs")
    for squad in pairs(setup.jpUnits) do
        ScriptManager:addOrder(squad, setup.usTown.column, setup.usTown.row, -1, kOrderRadius, kAttackOrder)
    end
end

function common.jpUnitIds()
    local ids = {}
    for _, squad in pairs(level.jpUnits) do
        for _, id in ipairs(squad) do
            ids[#ids + 1] = id
        end
    end
    return ids
end

-- A squad of the computer without orders attacks the player's unit nearest to its units.
function onSquadActs(squad, order, objects)
    if not level or not level.jpUnits[squad] or ScriptManager:getSquadOrderCount(squad) ~= 0 then
        return
    end
    for _, unit in ipairs(unitsOf(level.jpUnits[squad])) do
        local target = common.nearestUnit(level.usUnits, unit:getX(), unit:getY())
        if target then
            ScriptManager:addOrder(squad, target:getX(), target:getY(), target:getId(), kOrderRadius, kAttackOrder)
            return
        end
    end
end

function onEnemyInTown(column, row, player, template, id)
    if ScriptManager:getMissionStatus(common.missions.hold) == kOpen then
        ScriptManager:setMissionStatus(common.missions.hold, kFailed)
    end
    ScriptManager:removeTrigger("enemyInTown")
end

function onTownReached(column, row, player, template, id)
    ScriptManager:setMissionStatus(common.missions.reach, kCompleted)
    ScriptManager:removeTrigger("townReached")
end

-- Counts the losses of both sides; the battle ends when a side has none left.
function onUnitDestroyed(unit)
    local side = unit:getPlayerId()
    if side == common.JP then
        local kills = math.max(ScriptManager:getValue("jpLosses"), 0) + 1
        ScriptManager:storeValue("jpLosses", kills)
        ScriptManager:setMissionProgress(common.missions.destroy, kills)
    elseif side == common.US then
        ScriptManager:storeValue("usLosses", math.max(ScriptManager:getValue("usLosses"), 0) + 1)
    end
    if ScriptManager:noUnitsLeft(common.JP) then
        ScriptManager:setMissionStatus(common.missions.destroy, kCompleted)
        if ScriptManager:getMissionStatus(common.missions.hold) == kOpen then
            ScriptManager:setMissionStatus(common.missions.hold, kCompleted)
        end
        ScriptManager:endGame()
    elseif ScriptManager:noUnitsLeft(common.US) then
        ScriptManager:setMissionStatus(common.missions.destroy, kFailed)
        if ScriptManager:getMissionStatus(common.missions.hold) == kOpen then
            ScriptManager:setMissionStatus(common.missions.hold, kFailed)
        end
        ScriptManager:endGame()
    end
end

return common
