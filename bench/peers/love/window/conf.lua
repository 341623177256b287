-- Start-up in a window of the game's size, drawing through OpenGL (under
-- Xvfb that is Mesa on the processor).
function love.conf(t)
  t.identity = "twinwalls-peer-window"
  t.window.width = 720
  t.window.height = 1280
  t.window.title = "peer start-up"
  t.window.vsync = 0
  t.modules.audio = false
  t.modules.sound = false
  t.modules.physics = false
  t.modules.joystick = false
  t.modules.video = false
end
