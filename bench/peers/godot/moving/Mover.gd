# One object moving itself in its own _process, wrapping at the screen edges.
extends Node2D

const W = 720.0
const H = 1280.0

var velocity = Vector2()


func _process(delta):
	var p = position + velocity * delta
	if p.x < 0.0:
		p.x += W
	elif p.x >= W:
		p.x -= W
	if p.y < 0.0:
		p.y += H
	elif p.y >= H:
		p.y -= H
	position = p
