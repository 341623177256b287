-- Start-up: the stock loop draws and presents one frame, then quits.
function love.draw()
  love.graphics.clear(0.1, 0.1, 0.2)
  love.event.quit()
end
