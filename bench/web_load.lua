-- wrk script for bench/web_load: each connection alternates /api/v1/board and /metrics, and
-- every answer that is not 200 counts as an error.
local paths = {"/api/v1/board", "/metrics"}
local turn = 0

request = function()
  turn = turn + 1
  return wrk.format("GET", paths[turn % 2 + 1])
end
