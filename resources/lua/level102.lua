-- Level 102. The strait: a narrow sea between two islands; the armies cannot cross it, their guns can.

local strait = require "lua.strait"

strait.play(strait.us, strait.jp)
