-- Headless, for the start-up (empty) and the moving objects (moving, a link
-- to this file): no window, no graphics, no sound; the timer and the event
-- queue are all either workload needs.
function love.conf(t)
  t.identity = "twinwalls-peer-headless"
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
