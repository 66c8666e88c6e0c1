-- Level 101. The harbour: both sides hold a shore of the bay; a causeway across its middle joins them.

local common = require "lua.common"

mission = common.newMissionState()

local us, jp = common.FIRST, common.SECOND
local usTank = 2
local jpTown = {column = 12, row = 7}
local usLand, jpLand = {1, 2, 3, 4}, {7, 8, 9, 10}
local jpHunters = {7, 8}
local usFighter, usDestroyer, jpFighter, jpDestroyer = {5}, {6}, {11}, {12}

mission.squads = {land = 11, air = 12, sea = 13, garrison = 14}

local usTown = {column = 1, row = 7}

-- Each side's artillery and truck hold its town and its infantry and tank hunt the other's land units; the
-- fighters and the destroyers first meet their own kind over and on the bay. A side left without land units
-- loses. The US squads (the computer plays them only when it plays both sides) set out a round later than
-- the JP ones, which makes up for the US side moving first. Once the JP infantry and tank have fallen, the
-- JP garrison sets out for the US town, so a player who stays at home is not left alone.
common.setLevel({
    towns = {[us] = usTown, [jp] = jpTown},
    units = {[us] = {1, 2, 3, 4, 5, 6}, [jp] = {7, 8, 9, 10, 11, 12}},
    land = {[us] = usLand, [jp] = jpLand},
    landDecides = true,
    squads = {
        [1] = {side = us, goal = "hunt", targets = jpLand, from = 2},
        [2] = {side = us, goal = "hunt", targets = jpFighter, from = 1},
        [3] = {side = us, goal = "hunt", targets = jpDestroyer, from = 1},
        [4] = {side = us, goal = "guard", column = usTown.column, row = usTown.row},
        [mission.squads.land] = {side = jp, goal = "hunt", targets = usLand, from = 1},
        [mission.squads.air] = {side = jp, goal = "hunt", targets = usFighter},
        [mission.squads.sea] = {side = jp, goal = "hunt", targets = usDestroyer},
        [mission.squads.garrison] = {side = jp, goal = "guard", column = jpTown.column, row = jpTown.row,
            after = jpHunters},
    },
    missions = {
        {id = 1, main = true, text = "T_MISSION_101_WIN", kind = "destroy", side = us, ids = jpLand},
        {id = 2, main = true, text = "T_MISSION_HOLD_TOWN", kind = "hold", side = us, lost = "T_SUBTITLE_TOWN_LOST"},
        {id = 3, main = true, text = "T_MISSION_TAKE_TOWN", kind = "take", side = us},
    },
})

-- The battle's first view: the US side's start tile at the battle's scale. A camera move to that tile at
-- that scale ends exactly where the view began, at the map's edge clamped the same way.
local kStartTile = {column = 1, row = 8}
local kBattleScale = 0.75
-- The opening's camera: seconds a move, the scale over the enemy's town.
local kCameraMove = 1.0
local kTownScale = 1.0

-- Once the battle is on screen the camera visits the enemy's town under a subtitle and comes back; then
-- the finger shows the tank until the player selects it.
function startMission()
    mission.started = true
    common.startBattle()
    ScriptManager:wait(0.5)
    ScriptManager:startCutscene()
    ScriptManager:moveCameraEx(jpTown.column, jpTown.row, kTownScale, kCameraMove, true)
    ScriptManager:displaySubtitleAutoEx("T_SUBTITLE_101_OPENING", true)
    ScriptManager:moveCameraEx(kStartTile.column, kStartTile.row, kBattleScale, kCameraMove, true)
    ScriptManager:stopCutscene()
    if Unit:getUnitById(usTank) then
        ScriptManager:addOnUnitSelectedTrigger(us, -1, usTank, "onTankSelected", "tankSelected")
        ScriptManager:showFingerAtUnit(usTank, 0)
    end
end

function onTankSelected(unit)
    ScriptManager:hideFinger()
    ScriptManager:removeTrigger("tankSelected")
end

function onTurnStart(playerId, turn, round)
    common.noteTurnStart(mission, playerId, turn, round)
end
