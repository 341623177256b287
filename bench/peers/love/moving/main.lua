-- N objects moving across the 720x1280 screen at a fixed 60 Hz step, wrapping
-- at its edges, timed once the frames are steady (and LuaJIT has compiled
-- the loop). One line on stdout:
--   peer=love workload=callback objects=1000 ns_per_object=9.1 frames=...
--
--   love DIR callback N   every object is a table with its own update method,
--                         called once a frame (the usual entity list)
--   love DIR manager N    one loop over arrays of x, y, vx, vy
local W, H = 720, 1280
local DT = 1 / 60
local WARMUP_FRAMES = 120
local MIN_FRAMES, MIN_SECONDS = 100, 1.0

local function fail(message)
  io.stderr:write("moving: " .. message .. "\n")
  os.exit(2)
end

-- Deterministic spread of positions and of speeds from 60 to 420 px/s, so
-- objects keep crossing the edges.
local function start(i)
  return (i * 37) % W, (i * 91) % H, 60 + (i % 7) * 60, -(60 + (i % 5) * 90)
end

local Mover = {}
Mover.__index = Mover

function Mover:update(dt)
  local x, y = self.x + self.vx * dt, self.y + self.vy * dt
  if x < 0 then x = x + W elseif x >= W then x = x - W end
  if y < 0 then y = y + H elseif y >= H then y = y - H end
  self.x, self.y = x, y
end

local function callbacks(n)
  local objects = {}
  for i = 1, n do
    local x, y, vx, vy = start(i)
    objects[i] = setmetatable({x = x, y = y, vx = vx, vy = vy}, Mover)
  end
  return function(dt)
    for i = 1, n do objects[i]:update(dt) end
  end, function() return objects[1].x + objects[n].y end
end

local function manager(n)
  local xs, ys, vxs, vys = {}, {}, {}, {}
  for i = 1, n do xs[i], ys[i], vxs[i], vys[i] = start(i) end
  return function(dt)
    for i = 1, n do
      local x, y = xs[i] + vxs[i] * dt, ys[i] + vys[i] * dt
      if x < 0 then x = x + W elseif x >= W then x = x - W end
      if y < 0 then y = y + H elseif y >= H then y = y - H end
      xs[i], ys[i] = x, y
    end
  end, function() return xs[1] + ys[n] end
end

-- The stock loop without drawing and without its 1 ms sleep: pump the events,
-- step, repeat.
function love.run()
  local args = love.arg.parseGameArguments(arg)
  local workload, n = args[1], tonumber(args[2])
  local make = ({callback = callbacks, manager = manager})[workload]
  if not make then fail("the workload is 'callback' or 'manager', got '" .. tostring(workload) .. "'") end
  if not n or n < 1 or n % 1 ~= 0 then fail("the object count is a whole number above 0, got '" .. tostring(args[2]) .. "'") end
  local step, probe = make(n)
  local now = love.timer.getTime
  local frame, t0 = 0, 0
  return function()
    love.event.pump()
    for name in love.event.poll() do
      if name == "quit" then return 0 end
    end
    step(DT)
    frame = frame + 1
    if frame == WARMUP_FRAMES then
      t0 = now()
    elseif frame > WARMUP_FRAMES then
      local frames, elapsed = frame - WARMUP_FRAMES, now() - t0
      if frames >= MIN_FRAMES and elapsed >= MIN_SECONDS then
        io.write(string.format("peer=love workload=%s objects=%d ns_per_object=%.3f frames=%d probe=%.1f\n",
                               workload, n, elapsed / frames / n * 1e9, frames, probe()))
        io.flush()
        return 0
      end
    end
  end
end
