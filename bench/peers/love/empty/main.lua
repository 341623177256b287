-- Start-up: the stock loop runs one frame and quits.
function love.update()
  love.event.quit()
end
