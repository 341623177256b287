// The wasm tests see a made-up environment of emscripten's own; node's
// temporary folder is handed on, so that scripts/web-tests can give each run
// a folder of its own (gtest's TempDir() and std::filesystem's).
Module.preRun = Module.preRun || [];
Module.preRun.push(() => {
  for (const name of ['TMPDIR', 'TEST_TMPDIR'])
    if (process.env[name]) ENV[name] = process.env[name];
});
