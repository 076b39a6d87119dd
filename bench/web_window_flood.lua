-- wrk script for bench/web_window_flood: every request asks the board for a random shift
-- window, as a client trying to push the others' windows out would.
init = function(args)
  math.randomseed(os.time() + tonumber(tostring({}):match("0x(%x+)") or "0", 16) % 100000)
end

request = function()
  local from = string.format("%02d:%02d", math.random(0, 23), math.random(0, 59))
  local to = string.format("%02d:%02d", math.random(0, 23), math.random(0, 59))
  return wrk.format("GET", "/api/v1/board?from=" .. from .. "&to=" .. to)
end
