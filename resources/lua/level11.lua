-- Level 11, basic training: the finger shows how to select the tank, move it, attack the enemy infantry
-- and end the turn; then the player finishes the fight alone. Each step waits for the player's action.

local common = require "lua.common"

mission = common.newMissionState()

local us, jp = common.FIRST, common.SECOND
local tank, enemy = 1, 3
local moveTo = {column = 3, row = 7}
local kStep = "tutorialStep"
-- Seconds before the finger shows, so that the player reads the text first.
local kFingerDelay = 0.5
-- Seconds between two of the finger's clicks.
local kClickInterval = 0.3

mission.squads = {enemy = 11}

common.setLevel({
    towns = {},
    units = {[us] = {1, 2}, [jp] = {enemy}},
    land = {[us] = {1, 2}, [jp] = {enemy}},
    squads = {},
    missions = {
        {id = 1, main = true, text = "T_MISSION_TUTORIAL", kind = "destroy", side = us, ids = {enemy}},
    },
})

-- Shows the step's text and waits for the trigger added after it.
local function step(text)
    ScriptManager:removeTrigger(kStep)
    ScriptManager:stopFingerClicks()
    ScriptManager:displaySubtitle(text)
end

-- Only the two tiles take taps, and the finger clicks on the second.
local function guide(from, to)
    ScriptManager:disableAllTilesExcept(to.column, to.row)
    ScriptManager:enableAdditionalTile(from.column, from.row)
    ScriptManager:moveFingerToTile(to.column, to.row)
    ScriptManager:loopFingerClicks(kClickInterval)
end

local function tileOf(id)
    local unit = Unit:getUnitById(id)
    return {column = unit:getX(), row = unit:getY()}
end

function startMission()
    mission.started = true
    common.startBattle()
    step("T_TUTORIAL_SELECT")
    local at = tileOf(tank)
    ScriptManager:disableAllTilesExcept(at.column, at.row)
    ScriptManager:showFingerAtUnit(tank, kFingerDelay)
    ScriptManager:addOnUnitSelectedTrigger(us, -1, tank, "onTankSelected", kStep)
end

function onTankSelected(unit)
    step("T_TUTORIAL_MOVE")
    ScriptManager:showMarkerAt(moveTo.column, moveTo.row)
    guide(tileOf(tank), moveTo)
    ScriptManager:addOnEnterTileTrigger(moveTo.column, moveTo.row, us, -1, tank, false, "onTankMoved", kStep)
end

function onTankMoved(column, row, player, template, id)
    step("T_TUTORIAL_ATTACK")
    ScriptManager:hideMarkerAt(moveTo.column, moveTo.row)
    guide(moveTo, tileOf(enemy))
    ScriptManager:addOnUnitHasAttackedTrigger(us, -1, tank, "onTankAttacked", kStep)
end

function onTankAttacked(unit)
    step("T_TUTORIAL_END_TURN")
    ScriptManager:hideFinger()
    ScriptManager:enableAllTiles()
    ScriptManager:startHighlightingEndTurnButton()
    ScriptManager:addOnTurnEndTrigger(us, -1, -1, "onTurnEnded", kStep)
end

function onTurnEnded(playerId, turn, round)
    ScriptManager:removeTrigger(kStep)
    ScriptManager:stopHighlightingEndTurnButton()
    ScriptManager:dismissSubtitle()
    ScriptManager:addOnTurnStartTrigger(us, -1, -1, "onNextTurn", kStep)
end

function onNextTurn(playerId, turn, round)
    ScriptManager:removeTrigger(kStep)
    ScriptManager:displaySubtitleAutoEx("T_TUTORIAL_FINISH", false)
end

function onTurnStart(playerId, turn, round)
    common.noteTurnStart(mission, playerId, turn, round)
end
