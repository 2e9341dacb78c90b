// Start-up of the page's program (the web build): the saved progress over IndexedDB, the command line
// from the page's address, and what a scripted run printed and how it ended, for the page to read.
//
// The address's query:  ?args=--scene%20Street_1%20--bot   the game's options, separated by spaces
//                       ?scenario=URL                     runs that scenario file (fetched first), as
//                                                          `flailstick scenario FILE` with the args after it
(function () {
  var query = new URLSearchParams(typeof location !== 'undefined' ? location.search : '');
  var args = (query.get('args') || '').split(' ').filter(function (a) { return a.length > 0; });
  var scenario = query.get('scenario');

  Module.printed = [];
  Module.print = function (text) { Module.printed.push(text); console.log(text); };
  Module.printErr = function (text) { Module.printed.push(text); console.warn(text); };
  Module.onExit = function (status) { Module.exitStatus = status; };

  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () {
    // SDL's per-user folder is /libsdl/<org>/<app>/: the store's file lives there, over IndexedDB.
    FS.mkdir('/libsdl');
    FS.mount(IDBFS, {}, '/libsdl');
    addRunDependency('saved progress');
    FS.syncfs(true, function (err) {
      if (err) console.error('saved progress: cannot be read from IndexedDB: ' + err);
      removeRunDependency('saved progress');
    });
    if (scenario) {
      addRunDependency('scenario');
      fetch(scenario).then(function (r) {
        if (!r.ok) throw new Error('the server answered ' + r.status);
        return r.text();
      }).then(function (text) {
        FS.writeFile('/scenario.json', text);
        removeRunDependency('scenario');
      }).catch(function (err) {
        Module.printErr('scenario: cannot fetch ' + scenario + ': ' + err.message);
        Module.exitStatus = 2;
      });
    }
  });
  // Read by the runtime before it starts, so set here rather than in preRun.
  if (scenario) Module.arguments = ['scenario', '/scenario.json'].concat(args);
  else if (args.indexOf('--window') >= 0) Module.arguments = args;
  else Module.arguments = args.concat(['--window', innerWidth + 'x' + innerHeight]);

  // Every Save copies the store out to IndexedDB; one copy at a time, another after it when a Save
  // came in between. savesSynced counts the copies done.
  Module.savesSynced = 0;
  Module.flailstickSyncSaves = function () {
    if (Module.syncingSaves) { Module.syncAgain = true; return; }
    Module.syncingSaves = true;
    FS.syncfs(false, function (err) {
      Module.syncingSaves = false;
      if (err) console.error('saved progress: cannot be written to IndexedDB: ' + err);
      else Module.savesSynced++;
      if (Module.syncAgain) { Module.syncAgain = false; Module.flailstickSyncSaves(); }
    });
  };
})();
