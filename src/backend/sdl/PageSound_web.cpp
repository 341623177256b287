// The page's AudioWorklet (see PageSound.h). Module.twSound holds the
// context, the worklet's node once its module is loaded, and the count of
// frames posted; Module.twAudioContext is the context for the page.
#include <emscripten/emscripten.h>

#include "backend/sdl/PageSound.h"
#include "platform/audio_clip.h"

namespace tw {

namespace {

// How far ahead of the worklet the mixer runs: a few frames of the display,
// so that one late frame is not heard.
constexpr double kAheadSeconds = 0.1;
constexpr int kMostFrames = 9600;  // one post at most: 0.2 s at 48 kHz

// NOLINTBEGIN: the bodies are JavaScript.
// clang-format off
EM_JS(int, Touched, (), {
  var a = navigator.userActivation;
  return (a && a.hasBeenActive) || Module.twTouched ? 1 : 0;
});

// The worklet plays the chunks it is posted, in order, and silence when
// none is left.
EM_JS(int, StartSound, (int rate), {
  var Context = window.AudioContext || window.webkitAudioContext;
  if (!Context) return 0;
  var ctx = new Context({ sampleRate: rate, latencyHint: "interactive" });
  if (!ctx.audioWorklet) { ctx.close(); return 0; }
  var s = { ctx: ctx, node: null, written: 0, start: 0 };
  Module.twSound = s;
  Module.twAudioContext = ctx;
  var code = "class TwOut extends AudioWorkletProcessor {" +
    "constructor() { super(); this.q = []; this.at = 0;" +
    "  this.port.onmessage = (e) => this.q.push(e.data); }" +
    "process(inputs, outputs) {" +
    "  const out = outputs[0], l = out[0], r = out[1] || out[0], n = l.length; let i = 0;" +
    "  while (i < n && this.q.length) {" +
    "    const c = this.q[0], k = Math.min(n - i, c[0].length - this.at);" +
    "    l.set(c[0].subarray(this.at, this.at + k), i);" +
    "    r.set(c[1].subarray(this.at, this.at + k), i);" +
    "    i += k; this.at += k;" +
    "    if (this.at >= c[0].length) { this.q.shift(); this.at = 0; } }" +
    "  if (i < n) { l.fill(0, i); r.fill(0, i); }" +
    "  return true; } }" +
    "registerProcessor('tw-out', TwOut);";
  var url = URL.createObjectURL(new Blob([code], { type: "application/javascript" }));
  ctx.audioWorklet.addModule(url).then(function () {
    URL.revokeObjectURL(url);
    if (Module.twSound !== s) return;
    s.node = new AudioWorkletNode(ctx, "tw-out",
                                  { numberOfInputs: 0, numberOfOutputs: 1, outputChannelCount: [2] });
    s.node.connect(ctx.destination);
    s.start = ctx.currentTime;
  }, function (e) {
    console.error("Twin Walls plays no sound: " + e.message);
  });
  return 1;
});

// Frames to mix now: what keeps the worklet `ahead` seconds ahead.
EM_JS(int, FramesWanted, (double ahead, int most), {
  var s = Module.twSound;
  if (!s || !s.node || s.ctx.state !== "running") return 0;
  var rate = s.ctx.sampleRate;
  var played = Math.floor((s.ctx.currentTime - s.start) * rate);
  if (s.written < played) s.written = played;  // it ran dry: start again from now
  return Math.max(0, Math.min(most, Math.ceil(ahead * rate) - (s.written - played)));
});

EM_JS(void, PostFrames, (const float* interleaved, int frames), {
  var s = Module.twSound;
  var l = new Float32Array(frames), r = new Float32Array(frames);
  var at = interleaved >> 2;
  for (var i = 0; i < frames; i++) {
    l[i] = HEAPF32[at + 2 * i];
    r[i] = HEAPF32[at + 2 * i + 1];
  }
  s.node.port.postMessage([l, r], [l.buffer, r.buffer]);
  s.written += frames;
});

EM_JS(void, PauseSound, (int paused), {
  var s = Module.twSound;
  if (!s) return;
  (paused ? s.ctx.suspend() : s.ctx.resume()).catch(function () {});
});

EM_JS(void, StopSound, (), {
  var s = Module.twSound;
  if (!s) return;
  Module.twSound = null;
  s.ctx.close().catch(function () {});
});
// clang-format on
// NOLINTEND

}  // namespace

bool PageSound::MayStart() { return Touched() != 0; }

bool PageSound::Open(Mixer& mixer) {
  if (!StartSound(kAudioRate)) return false;
  mixer_ = &mixer;
  buffer_.assign(2 * static_cast<size_t>(kMostFrames), 0.0f);
  return true;
}

void PageSound::Feed() {
  if (!mixer_) return;
  const int frames = FramesWanted(kAheadSeconds, kMostFrames);
  if (frames <= 0) return;
  mixer_->Mix(buffer_.data(), frames);
  PostFrames(buffer_.data(), frames);
}

void PageSound::Pause(bool paused) {
  if (mixer_) PauseSound(paused ? 1 : 0);
}

void PageSound::Close() {
  if (!mixer_) return;
  StopSound();
  mixer_ = nullptr;
}

}  // namespace tw
