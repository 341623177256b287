# N objects moving across the 720x1280 screen, wrapping at its edges, timed
# once the frames are steady. Arguments after the engine's own:
#   workload=callback   N Node2D children, each with its own _process (Mover.gd)
#   workload=manager    this node's _process moves arrays of x, y, vx, vy
#   objects=N
# One line on stdout:
#   peer=godot workload=callback objects=1000 ns_per_object=... frames=...
# Run with --fixed-fps 60 so every frame steps 1/60 s and none waits.
extends Node

const W = 720.0
const H = 1280.0
const WARMUP_FRAMES = 120
const MIN_FRAMES = 100
const MIN_USEC = 1000000

var workload = "callback"
var n = 1000
var frame = 0
var t0 = 0
var xs = []
var ys = []
var vxs = []
var vys = []


func fail(message):
	printerr("moving: " + message)
	set_process(false)
	get_tree().quit(2)


# The same spread of positions and speeds as the LÖVE workload.
func start(i):
	return [(i * 37) % 720, (i * 91) % 1280, 60 + (i % 7) * 60, -(60 + (i % 5) * 90)]


func _ready():
	for a in OS.get_cmdline_args():
		if a.begins_with("workload="):
			workload = a.substr(9, a.length())
		elif a.begins_with("objects="):
			var v = a.substr(8, a.length())
			if not v.is_valid_integer() or int(v) < 1:
				return fail("objects is a whole number above 0, got '%s'" % v)
			n = int(v)
	if workload == "callback":
		var mover = load("res://Mover.gd")
		for i in range(1, n + 1):
			var s = start(i)
			var m = Node2D.new()
			m.set_script(mover)
			m.position = Vector2(s[0], s[1])
			m.velocity = Vector2(s[2], s[3])
			add_child(m)
	elif workload == "manager":
		for i in range(1, n + 1):
			var s = start(i)
			xs.append(float(s[0]))
			ys.append(float(s[1]))
			vxs.append(float(s[2]))
			vys.append(float(s[3]))
	else:
		return fail("workload is 'callback' or 'manager', got '%s'" % workload)


func _process(delta):
	if workload == "manager":
		for i in range(n):
			var x = xs[i] + vxs[i] * delta
			var y = ys[i] + vys[i] * delta
			if x < 0.0:
				x += W
			elif x >= W:
				x -= W
			if y < 0.0:
				y += H
			elif y >= H:
				y -= H
			xs[i] = x
			ys[i] = y
	frame += 1
	if frame == WARMUP_FRAMES:
		t0 = OS.get_ticks_usec()
	elif frame > WARMUP_FRAMES:
		var frames = frame - WARMUP_FRAMES
		var elapsed = OS.get_ticks_usec() - t0
		if frames >= MIN_FRAMES and elapsed >= MIN_USEC:
			print("peer=godot workload=%s objects=%d ns_per_object=%.3f frames=%d" % [
					workload, n, elapsed * 1000.0 / frames / n, frames])
			get_tree().quit()
