// The page's own storage for the game's files: the preferences' folder is an
// IndexedDB-backed folder, read in before the game starts and written back
// after each save (Module.twPersist, called by the game). One write-back at a
// time; one asked for meanwhile follows it. IndexedDB applies each write-back
// in one transaction, so a closed tab keeps either the old files or the new.
//
// One tab at a time on the store, as one process at a time on the desktop: a
// second tab would write its own copy over the first's progress. The first
// tab holds a Web Lock for its life; a second one does not start and says
// why (Module.twInUse).
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  var dir = '/home/web_user/.local/share/twinwalls';
  FS.mkdirTree(dir);
  FS.mount(IDBFS, {}, dir);
  addRunDependency('twinwalls-store');
  function load() {
    FS.syncfs(true, function (err) {
      if (err) console.warn('[warning] the saved game could not be read from this browser: ' + err);
      removeRunDependency('twinwalls-store');
    });
  }
  if (!(typeof navigator === 'object' && navigator.locks)) return load();
  navigator.locks.request('twinwalls-store', { ifAvailable: true }, function (lock) {
    if (!lock) {
      if (Module.twInUse) Module.twInUse();
      return undefined;  // the game never starts here
    }
    load();
    return new Promise(function () {});  // held until the page goes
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
