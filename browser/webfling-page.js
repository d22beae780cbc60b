// Starts the game in the page: URL parameters become the game's command line, the data directory is
// kept in the browser's persistent storage, and sound may start with the first touch.
'use strict';
(function () {
  const canvas = document.getElementById('canvas');
  const messageBox = document.getElementById('message');
  const status = document.getElementById('status');
  const stderrLines = [];

  function showMessage(title, text) {
    messageBox.innerHTML = '';
    const h = document.createElement('h1');
    h.textContent = title;
    messageBox.appendChild(h);
    messageBox.appendChild(document.createTextNode(text));
    messageBox.style.display = 'block';
    status.textContent = '';
  }

  // ?variant=annoying&level=3&autoplay&levels=2&sim.KEY=VALUE -> the game's own flags, so that the
  // game checks the values and words its own errors.
  const kValued = { variant: '--variant', level: '--level', levels: '--levels', frames: '--frames',
                    seconds: '--seconds', scene: '--scene', 'remote-config': '--remote-config' };
  const kSwitches = { autoplay: '--autoplay', headless: '--headless' };
  function argumentsFromUrl(search) {
    const args = [];
    const problems = [];
    for (const [key, value] of new URLSearchParams(search)) {
      if (key in kSwitches) {
        if (value !== '' && value !== '1' && value !== 'true') problems.push(`'${key}' takes no value (got '${value}')`);
        else args.push(kSwitches[key]);
      } else if (key in kValued) {
        if (value === '') problems.push(`'${key}' needs a value, as in ?${key}=…`);
        else args.push(kValued[key], value);
      } else if (key.startsWith('sim.') && key.length > 4) {
        args.push('--sim', key.slice(4) + '=' + value);
      } else {
        problems.push(`unknown parameter '${key}'`);
      }
    }
    return { args, problems };
  }
  const kKnown = 'variant=normal|annoying, level=N, levels=K, autoplay, headless, frames=N, seconds=S, scene=NAME, sim.KEY=VALUE';

  const parsed = argumentsFromUrl(location.search);
  if (parsed.problems.length) {
    showMessage('This link has a parameter the game does not know',
                parsed.problems.join('\n') + '\n\nKnown parameters: ' + kKnown);
    console.error('page parameters: ' + parsed.problems.join('; '));
    return;
  }

  // Persistent storage: the platform's app folder (SDL_GetPrefPath gives /libsdl/...) lives in
  // IndexedDB. It is read back before the game starts and written out every second it may have
  // changed, and when the page is hidden or closed, so a closed tab loses at most the last second.
  let syncing = false, syncAgain = false, waiting = [];
  function persist(done) {
    if (done) waiting.push(done);
    if (!window.Module || !Module.FS) return;
    if (syncing) { syncAgain = true; return; }
    syncing = true;
    const settled = waiting;
    waiting = [];
    Module.FS.syncfs(false, (err) => {
      syncing = false;
      if (err) console.warn('storage: could not save: ' + err);
      for (const f of settled) f(!err);
      if (syncAgain || waiting.length) { syncAgain = false; persist(); }
    });
  }
  // Resolves once what the game has written so far is in the browser's storage.
  window.webflingSaved = () => new Promise((resolve) => persist(resolve));

  // Browsers keep audio silent until a gesture: the first touch, click or key resumes it.
  function resumeAudio() {
    const ctx = window.Module && Module.SDL2 && Module.SDL2.audioContext;
    if (ctx && ctx.state === 'suspended') ctx.resume();
  }
  // SDL's audio asks the page for this where the browser reports no user activation.
  window.autoResumeAudioContext = () => {};
  for (const type of ['pointerdown', 'touchend', 'keydown'])
    window.addEventListener(type, resumeAudio, { capture: true, passive: true });

  // A lost GL context: the drawing state is gone with it. The progress is saved, and the page starts
  // again on a fresh context as soon as the browser gives one back.
  canvas.addEventListener('webglcontextlost', (e) => { e.preventDefault(); persist(); status.textContent = 'Graphics reset…'; }, false);
  canvas.addEventListener('webglcontextrestored', () => {
    console.log('gl: context restored; starting the game again');
    Module.FS.syncfs(false, () => location.reload());
  }, false);

  let started = false;
  window.webfling = { running: false, ended: null };
  window.Module = {
    canvas,
    arguments: parsed.args,
    noInitialRun: true,
    print: (text) => console.log(text),
    printErr: (text) => { stderrLines.push(text); console.error(text); },
    setStatus: (text) => { if (!started) status.textContent = text ? 'Loading…' : ''; },
    preRun: [() => {
      const FS = Module.FS;
      FS.mkdir('/libsdl');
      FS.mount(Module.IDBFS, {}, '/libsdl');
      Module.addRunDependency('storage');
      FS.syncfs(true, (err) => {
        if (err) console.warn('storage: could not read the saved data: ' + err);
        Module.removeRunDependency('storage');
      });
    }],
    onRuntimeInitialized: () => {
      status.textContent = '';
      try {
        Module.callMain(parsed.args);
      } catch (e) {
        if (e !== 'unwind' && !(e && e.name === 'ExitStatus')) throw e;
      }
      if (!started) {
        // The game's own words, without the usage text it prints after them.
        const text = stderrLines.join('\n').split(/\n\s*\n|\nUsage:/)[0].replace(/^webfling: /gm, '');
        showMessage('The game could not start', text || 'It ended before its first frame.');
      }
    },
    onRunStarted: () => {
      started = true;
      window.webfling.running = true;
      setInterval(persist, 1000);
      document.addEventListener('visibilitychange', () => { if (document.hidden) persist(); });
      window.addEventListener('pagehide', persist);
    },
    onRunEnded: (code) => {
      window.webfling.running = false;
      window.webfling.ended = code;
      persist();
      console.log('the game has ended (code ' + code + ')');
      document.title = 'webfling (ended ' + code + ')';
    },
  };
  window.addEventListener('error', (e) => showMessage('The game stopped on an error', String(e.message || e)));

  const script = document.createElement('script');
  script.src = 'webfling.js';
  script.async = true;
  document.body.appendChild(script);
})();
