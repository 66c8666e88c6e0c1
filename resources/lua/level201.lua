-- Level 201. The blockade: the strait from the other shore; the player commands the JP side, the computer
-- the US fleet that closes the strait.

local strait = require "lua.strait"

strait.play(strait.jp, strait.us)
