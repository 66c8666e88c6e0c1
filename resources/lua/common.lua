-- What the mission scripts share: required first by each level's script. A level describes its sides,
-- towns, squads and missions with common.setLevel when its script runs (also when a saved battle is
-- restored) and starts them with common.startBattle; everything that must outlive a saved battle lives in
-- the battle (missions, triggers, orders, stored values), not in Lua.
--
-- Sides are the players' places in the level: 0 plays first (the player on this device in a campaign),
-- 1 second (the computer). A level's setup:
--   towns    = {[side] = {column =, row =}}
--   units    = {[side] = {ids}}                 every unit the side starts with
--   land     = {[side] = {ids}}                 the units that can take a town
--   landDecides = true                          a side left without land units loses: it can neither
--                                               take a town nor hold its own
--   squads   = {[squad id] = {side =, goal =, column =, row =, radius =, targets =, from =, after =}}
--              goal "town": attack towards the enemy's town, then walk in;
--              "hunt": attack the enemy unit nearest to the squad (of targets while one of them lives);
--              "area": attack what comes within the radius of the tile;
--              "guard": the squad's leader stands on the tile and fires at what comes within reach;
--              "hold": defend the radius around the tile;
--              from: the round the squad sets out (it waits without orders before);
--              after: ids of the side's own units; once they are all gone the squad takes the goal "town".
--   missions = {{id =, main =, text =, kind =, side =, ids =, lost =}, ...} in the order shown
--              kind "take": a land unit of the side enters the enemy's town;
--              "hold": no land unit of the enemy enters the side's town;
--              "destroy": the enemy units of ids are all destroyed (progress counts them);
--              "keep": at least one unit of ids stays alive.
--              lost: a subtitle said when the main mission fails, before the battle ends.
-- A completed main mission wins the battle for its side, a failed one loses it; a side left without
-- units (or, with landDecides, without land units) loses. The winning side is stored as "winner".

local common = {}

common.FIRST = 0
common.SECOND = 1

local kOpen, kFailed, kCompleted = 1, 2, 3
local kAttackOrder, kDefendOrder, kMoveOrder = 0, 2, 3
-- How far from its target an order looks for units.
local kOrderRadius = 3

local level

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

local function contains(ids, id)
    for _, value in ipairs(ids) do
        if value == id then
            return true
        end
    end
    return false
end

-- The live units of the ids.
local function unitsOf(ids)
    local units = {}
    for _, id in ipairs(ids) do
        local unit = Unit:getUnitById(id)
        if unit and unit:getHealth() > 0 then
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

local function enemyOf(side)
    return 1 - side
end

function common.setLevel(setup)
    level = setup
end

local function missionOfKind(kind, side)
    for _, mission in ipairs(level.missions) do
        if mission.kind == kind and mission.side == side then
            return mission
        end
    end
    return nil
end

local function isOpen(mission)
    return mission and ScriptManager:getMissionStatus(mission.id) == kOpen
end

-- Ends the battle once: the side has won. With a text, the battle ends once the subtitle has been read;
-- the outcome is settled before it shows.
local function win(side, text)
    if ScriptManager:getValue("winner") >= 0 then
        return
    end
    ScriptManager:storeValue("winner", side)
    for _, mission in ipairs(level.missions) do
        if isOpen(mission) and mission.main then
            ScriptManager:setMissionStatus(mission.id, mission.side == side and kCompleted or kFailed)
        end
    end
    if text then
        ScriptManager:displaySubtitleAutoEx(text, true)
    end
    ScriptManager:endGame()
end

-- A mission is decided: a main one decides the battle.
local function decide(mission, completed)
    if not isOpen(mission) then
        return
    end
    ScriptManager:setMissionStatus(mission.id, completed and kCompleted or kFailed)
    if mission.main then
        win(completed and mission.side or enemyOf(mission.side), not completed and mission.lost or nil)
    end
end

-- The missions, the triggers and the first orders of a new battle.
function common.startBattle()
    ScriptManager:prepareMissionText()
    for _, mission in ipairs(level.missions) do
        ScriptManager:createMission(mission.id, mission.main, mission.text)
        if mission.kind == "destroy" then
            ScriptManager:setMaxMissionProgress(mission.id, #mission.ids)
            ScriptManager:setMissionProgress(mission.id, 0)
        end
        ScriptManager:setMissionStatus(mission.id, kOpen)
    end
    for side, town in pairs(level.towns) do
        ScriptManager:addOnEnterTileTrigger(town.column, town.row, enemyOf(side), -1, -1, true, "onTownEntered")
    end
    ScriptManager:addOnUnitDestroyedTrigger(-1, -1, -1, "onUnitDestroyed")
    ScriptManager:addOnAiCalculationTrigger(true, "onSquadActs")
end

-- Order flags: 0 lets a move fight what comes within reach, 4 keeps a squad together, 7 lets the way to
-- an attack's area fight what it meets.
local kEngage, kKeepTogether, kEngageOnTheWay = 0, 4, 7

-- The squad's units go their own pace and fire at what comes within reach on the way: held to its
-- slowest unit, a squad that meets a blocked road would wait there for ever.
local function engage(orderId)
    if orderId >= 0 then
        ScriptManager:disableOrderFlag(orderId, kKeepTogether)
        ScriptManager:enableOrderFlag(orderId, kEngage)
        ScriptManager:enableOrderFlag(orderId, kEngageOnTheWay)
    end
end

-- An idle squad of the computer gets the order its goal asks for.
function onSquadActs(squad, order, objects)
    local plan = level and level.squads[squad]
    if not plan or ScriptManager:getSquadOrderCount(squad) ~= 0 then
        return
    end
    if ScriptManager:getCurrentRound() < (plan.from or 0) then
        return
    end
    local enemy = enemyOf(plan.side)
    local goal = (plan.after and #unitsOf(plan.after) == 0) and "town" or plan.goal
    if goal == "town" then
        local town = level.towns[enemy]
        local enemyNear = false
        -- Only land units hold a town.
        for _, unit in ipairs(unitsOf(level.land[enemy])) do
            enemyNear = enemyNear or common.distance(town.column, town.row, unit:getX(), unit:getY()) <= kOrderRadius
        end
        -- With the town's defenders gone, the squad walks in.
        local kind = enemyNear and kAttackOrder or kMoveOrder
        engage(ScriptManager:addOrder(squad, town.column, town.row, -1, enemyNear and kOrderRadius or 0, kind))
    elseif goal == "hunt" then
        for _, id in ipairs(level.units[plan.side]) do
            local unit = Unit:getUnitById(id)
            if unit and unit:getHealth() > 0 and unit:getSquadId() == squad then
                local target = plan.targets and common.nearestUnit(plan.targets, unit:getX(), unit:getY()) or
                    common.nearestUnit(level.units[enemy], unit:getX(), unit:getY())
                if target then
                    engage(ScriptManager:addOrder(squad, target:getX(), target:getY(), target:getId(), kOrderRadius,
                        kAttackOrder))
                end
                return
            end
        end
    elseif goal == "area" then
        engage(ScriptManager:addOrder(squad, plan.column, plan.row, -1, plan.radius or kOrderRadius, kAttackOrder))
    elseif goal == "guard" then
        engage(ScriptManager:addOrder(squad, plan.column, plan.row, -1, 0, kMoveOrder))
    elseif goal == "hold" then
        ScriptManager:addOrder(squad, plan.column, plan.row, -1, plan.radius or kOrderRadius, kDefendOrder)
    end
end

function onTownEntered(column, row, player, template, id)
    for side, town in pairs(level.towns) do
        if town.column == column and town.row == row and contains(level.land[enemyOf(side)], id) then
            decide(missionOfKind("take", enemyOf(side)), true)
            decide(missionOfKind("hold", side), false)
        end
    end
end

-- Counts the losses; a side left without units has lost.
function onUnitDestroyed(unit)
    local id = unit:getId()
    for _, mission in ipairs(level.missions) do
        if isOpen(mission) and contains(mission.ids or {}, id) then
            if mission.kind == "destroy" then
                local done = 0
                for _, target in ipairs(mission.ids) do
                    local alive = Unit:getUnitById(target)
                    done = done + ((alive and alive:getHealth() > 0) and 0 or 1)
                end
                ScriptManager:setMissionProgress(mission.id, done)
                if done == #mission.ids then
                    decide(mission, true)
                end
            elseif mission.kind == "keep" and #unitsOf(mission.ids) == 0 then
                decide(mission, false)
            end
        end
    end
    for side = common.FIRST, common.SECOND do
        if ScriptManager:noUnitsLeft(side) or (level.landDecides and #unitsOf(level.land[side]) == 0) then
            win(enemyOf(side))
        end
    end
end

return common
