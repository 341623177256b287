// The page's own storage for the game's files: the preferences' folder is an
// IndexedDB-backed folder, read in before the game starts and written back
// after each save (Module.twPersist, called by the game). One write-back at a
// time; one asked for meanwhile follows it. IndexedDB applies each write-back
// in one transaction, so a closed tab keeps either the old files or the new.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  var dir = '/home/web_user/.local/share/twinwalls';
  FS.mkdirTree(dir);
  FS.mount(IDBFS, {}, dir);
  addRunDependency('twinwalls-store');
  FS.syncfs(true, function (err) {
    if (err) console.warn('[warning] the saved game could not be read from this browser: ' + err);
    removeRunDependency('twinwalls-store');
  });
});

(function () {
  var busy = false, again = false;
  Module.twPersist = function () {
    if (busy) {
      again = true;
      return;
    }
    busy = true;
    FS.syncfs(false, function (err) {
      busy = false;
      if (err) console.error('[error] the game could not be saved in this browser: ' + err);
      if (again) {
        again = false;
        Module.twPersist();
      }
    });
  };
})();
