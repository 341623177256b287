-- Headless: no window, no graphics, no sound; the timer and the event queue
-- are all the workload needs.
function love.conf(t)
  t.identity = "twinwalls-peer-moving"
  t.window = false
  t.modules.window = false
  t.modules.graphics = false
  t.modules.audio = false
  t.modules.sound = false
  t.modules.image = false
  t.modules.font = false
  t.modules.video = false
  t.modules.physics = false
  t.modules.joystick = false
  t.modules.keyboard = false
  t.modules.mouse = false
  t.modules.touch = false
end
