// The page around the game: the options from the query string, the loading
// bar while the program and its assets download, and the first dealt frame's
// time for measurements (Module.firstPictureAt, milliseconds since navigation, set by the host).
(function () {
  'use strict';
  // ?lang=zh&rate-url=https://... become --lang zh --rate-url https://...
  const allowed = ['lang', 'rate-url', 'more-url', 'now'];
  const args = [];
  for (const [key, value] of new URLSearchParams(location.search)) {
    if (allowed.includes(key)) args.push('--' + key, value);
  }
  const loading = document.getElementById('loading');
  const status = loading.querySelector('.status');
  const bar = loading.querySelector('.done');
  window.Module = {
    arguments: args,
    canvas: document.getElementById('canvas'),
    // Emscripten reports downloads as "Downloading data... (done/total)".
    setStatus(text) {
      const progress = /\((\d+(?:\.\d+)?)\/(\d+(?:\.\d+)?)\)/.exec(text);
      if (progress) bar.style.width = (100 * Number(progress[1]) / Number(progress[2])) + '%';
      if (text) status.textContent = text.replace(/\s*\(.*\)$/, '');
    },
    onRuntimeInitialized() {
      bar.style.width = '100%';
      loading.remove();
    },
    printErr(text) { console.warn(text); },
  };
})();
