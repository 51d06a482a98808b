// The web build played in the system's Chromium, headless, at a phone's
// viewport (390x844 CSS pixels at density 3, touch), against the page served
// from 127.0.0.1, and compared with the native headless runner:
//
//   node web-test.mjs SITE RUNNER [OUT]
//
// SITE is the built page (build-web/), RUNNER the native klondike executable,
// OUT a folder for the pictures and measurements (default a temporary one).
//
// The page runs with ?now= (a virtual clock, exactly the headless runner's
// frames) and reports the input it delivered frame by frame, so every life of
// the page (load to reload or close) is replayed by one headless run on the
// same store, and the canvas at a held frame must equal that run's screenshot.
// Checked: the deal appears; a tap draws from the stock and a drag moves a card;
// after a reload the same table (score, moves) is back and undo works; a page
// closed within a frame of a move keeps it; the settings dialog's left-hand
// choice survives a reload.
import {spawn, execFileSync} from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import readline from 'node:readline';
import puppeteer from 'puppeteer-core';

const [site, runner, outArg] = process.argv.slice(2);
if (!site || !runner) {
  console.error('usage: node web-test.mjs SITE RUNNER [OUT]');
  process.exit(2);
}
const out = outArg || fs.mkdtempSync(path.join(os.tmpdir(), 'klondike-web-'));
fs.mkdirSync(out, {recursive: true});
const here = path.dirname(new URL(import.meta.url).pathname);

// The phone, and the deal every life starts from (a clock start, as --now).
const viewport = {width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true};
const frame = {width: viewport.width * viewport.deviceScaleFactor, height: viewport.height * viewport.deviceScaleFactor};
const dealClock = 1000;
// Frames for the deal to settle and for a move's animation to end (virtual 1/60 s each).
const settleFrames = 240;
const moveFrames = 60;
// The browser's FreeType smooths a few glyph edges differently from the desktop's: pictures may
// differ only inside text (a node with text, with this many pixels around it), in at most this
// share of the frame's pixels. Everything else must be equal to the last bit.
const textMargin = 4;
const allowedDifferentShare = 0.005;
// Moves of the measured drag.
const dragSteps = 240;
// A wait for the page is a failure after this long (generous: CI machines are slow).
const patienceMs = 120000;

let failures = 0;
const measured = {};
function check(ok, what) {
  console.log(`${ok ? 'ok' : 'FAILED'}: ${what}`);
  if (!ok) failures++;
}

// --- the static server and the browser ------------------------------------------------
function serve() {
  const server = spawn('python3', [path.join(here, '../../scripts/serve-web.py'), '--port', '0', site],
                       {stdio: ['ignore', 'pipe', 'inherit']});
  return new Promise((resolve, reject) => {
    readline.createInterface({input: server.stdout}).once('line', (url) => resolve({server, url}));
    server.once('exit', (code) => reject(new Error(`the server stopped (${code})`)));
  });
}

function chromiumPath() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
    try {
      return execFileSync('which', [name], {encoding: 'utf8'}).trim();
    } catch {
      // not this one
    }
  }
  throw new Error('no chromium on PATH (set CHROMIUM)');
}

async function launchBrowser(profile) {
  const args = ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
                '--disable-component-update', '--disable-sync', '--enable-unsafe-swiftshader'];
  // Chromium refuses to start as root with its sandbox; our users are not root.
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  return puppeteer.launch({executablePath: chromiumPath(), headless: true, userDataDir: profile, args});
}

// --- one life of the page ---------------------------------------------------------------
async function openPage(browser, url) {
  const page = await browser.newPage();
  page.on('pageerror', (error) => console.log(`page error: ${error.message}`));
  page.on('console', (message) => {
    if (/STORE|cannot|error/i.test(message.text())) console.log(`page: ${message.text()}`);
  });
  await page.emulate({viewport, userAgent: await browser.userAgent()});
  await page.goto(`${url}?now=${dealClock}`, {waitUntil: 'load'});
  return page;
}

const frames = (page) => page.evaluate(() => Module.frames || 0);
const played = (page) => page.evaluate(() => Module.playedInput || []);

async function waitFor(page, test, what) {
  await page.waitForFunction(test, {timeout: patienceMs, polling: 20}).catch(() => {
    throw new Error(`the page never got there: ${what}`);
  });
}

async function runUntil(page, count) {
  await waitFor(page, `(Module.frames || 0) >= ${count}`, `frame ${count}`);
}

// Holds the page at `count` frames and reads the canvas's pixels there.
async function pictureAt(page, count) {
  await page.evaluate((n) => { Module.holdAtFrame = n; }, count);
  await waitFor(page, `Module.frames === ${count}`, `holding at frame ${count}`);
  const data = await page.evaluate(() => {
    const canvas = document.getElementById('canvas');
    const pixels = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    let text = '';
    for (let i = 0; i < pixels.length; i += 0x8000) text += String.fromCharCode(...pixels.subarray(i, i + 0x8000));
    return {width: canvas.width, height: canvas.height, rgba: btoa(text), png: canvas.toDataURL('image/png')};
  });
  await page.evaluate(() => { Module.holdAtFrame = null; });
  return {width: data.width, height: data.height, rgba: Buffer.from(data.rgba, 'base64'),
          png: Buffer.from(data.png.split(',')[1], 'base64')};
}

// The saved files as the page holds them, written into a folder the headless runner can use.
async function storeOf(page, folder) {
  const bytes = await page.evaluate(() => {
    const data = FS.readFile('/klondike/store.sqlite');
    let text = '';
    for (let i = 0; i < data.length; i += 0x8000) text += String.fromCharCode(...data.subarray(i, i + 0x8000));
    return btoa(text);
  });
  fs.mkdirSync(folder, {recursive: true});
  fs.writeFileSync(path.join(folder, 'store.sqlite'), Buffer.from(bytes, 'base64'));
  const png = await page.evaluate(() => document.getElementById('canvas').toDataURL('image/png'));
  fs.writeFileSync(path.join(folder, 'page.png'), Buffer.from(png.split(',')[1], 'base64'));
  return folder;
}

// --- places on the table, from the headless runner's scene dump -------------------------
let scripts = 0;
function headless(dataDir, script) {
  fs.writeFileSync(path.join(out, `script-${++scripts}.txt`), script);
  const result = execFileSync(runner, ['--headless', '--now', String(dealClock), '--frame',
                                       `${frame.width}x${frame.height}`, '--data-dir', dataDir, '--script', '-'],
                              {input: script, encoding: 'utf8', stdio: ['pipe', 'pipe', 'pipe'], maxBuffer: 1 << 28});
  return result.split('\n').filter((line) => line.startsWith('{')).map((line) => JSON.parse(line));
}

function nodesOf(dump) {
  const all = [];
  const walk = (node) => {
    all.push(node);
    for (const child of node.children || []) walk(child);
  };
  walk(dump.scene);
  return all;
}

// Design points (bottom-left origin) to the page's CSS pixels, through the show-all letterbox.
function cssPoint(dump, [x, y]) {
  const [frameWidth, frameHeight] = dump.frame, [designWidth, designHeight] = dump.design;
  const scale = Math.min(frameWidth / designWidth, frameHeight / designHeight);
  const left = (frameWidth - designWidth * scale) / 2, top = (frameHeight - designHeight * scale) / 2;
  return {x: (left + x * scale) / viewport.deviceScaleFactor,
          y: (top + (designHeight - y) * scale) / viewport.deviceScaleFactor};
}
const centre = (node) => [node.box[0] + node.box[2] / 2, node.box[1] + node.box[3] / 2];
const slotOf = (dump, card) => nodesOf(dump).find((node) => node.card === card)?.slot;
// Every card's pile and face, as one string to compare.
const tableOf = (dump) => nodesOf(dump).filter((node) => node.card !== undefined)
                            .map((node) => `${node.card}:${node.slot}:${node.showing}`).sort().join(' ');
const labelText = (dump, after) => {
  const labels = nodesOf(dump).filter((node) => node.type === 'Label');
  const index = labels.findIndex((node) => node.text === after);
  return index >= 0 ? labels[index + 1]?.text : undefined;
};

// A face-up column card that goes onto another column's top card: red on black, one rank lower.
const suits = {HongTao: 'red', FangKuai: 'red', MeiHua: 'black', HeiTao: 'black'};
function faceOf(card) {
  const match = /poker\/Sp_(HongTao|FangKuai|MeiHua|HeiTao)(\d+)_/.exec(card.image || '');
  return match && {colour: suits[match[1]], rank: Number(match[2])};
}
function columnMove(dump) {
  const cards = nodesOf(dump).filter((node) => node.card !== undefined);
  const tops = new Map();
  for (const card of cards) {
    if (card.slot >= 6 && (!tops.has(card.slot) || card.box[1] < tops.get(card.slot).box[1])) tops.set(card.slot, card);
  }
  for (const from of tops.values()) {
    for (const onto of tops.values()) {
      const a = faceOf(from), b = faceOf(onto);
      if (a && b && from.showing && onto.showing && a.colour !== b.colour && a.rank + 1 === b.rank) {
        return {from, onto};
      }
    }
  }
  return null;
}

// --- touches, as a finger gives them ----------------------------------------------------
async function tap(page, point) {
  await page.touchscreen.touchStart(point.x, point.y);
  await page.touchscreen.touchEnd();
}

async function drag(page, from, to, steps = 12) {
  await page.touchscreen.touchStart(from.x, from.y);
  for (let step = 1; step <= steps; ++step) {
    await page.touchscreen.touchMove(from.x + (to.x - from.x) * step / steps, from.y + (to.y - from.y) * step / steps);
  }
  await page.touchscreen.touchEnd();
}

// Waits until the page has delivered `count` inputs in all; returns the frame after the last.
let lastPlayed = [];
async function delivered(page, count) {
  await waitFor(page, `(Module.playedInput || []).length >= ${count}`, `${count} inputs delivered`);
  lastPlayed = await played(page);
  return lastPlayed.at(-1).frame + 1;
}

// --- the replay: the page's input as a headless script ----------------------------------
function replay(input, pictures) {
  // pictures: [{frame, file}] in frame order; the script ends after the last.
  const lines = [];
  let done = 0;
  const events = [...input.map((event) => ({...event, kind: 'input'})),
                  ...pictures.map((picture) => ({...picture, kind: 'picture'}))]
                   .sort((a, b) => a.frame - b.frame || (a.kind === 'picture') - (b.kind === 'picture'));
  for (const event of events) {
    if (event.frame > done) lines.push(`frames ${event.frame - done}`);
    done = Math.max(done, event.frame);
    if (event.kind === 'picture') {
      lines.push(`screenshot ${event.file}`, 'dump -');
    } else if (event.phase === 'background' || event.phase === 'foreground') {
      lines.push(event.phase);
    } else {
      lines.push(`${event.phase} ${event.x} ${event.y}`);
      done += 1;  // a touch command runs one frame
    }
  }
  lines.push('dump -');
  return lines.join('\n') + '\n';
}

// The same picture, or one differing only inside text (smoothing), says so. `dump` is the
// headless runner's scene at the picture's frame.
function samePicture(page, expectedFile, dump, what) {
  const decoded = decodePng(fs.readFileSync(expectedFile));
  if (decoded.width !== page.width || decoded.height !== page.height) {
    check(false, `${what}: sizes differ (${page.width}x${page.height} against ${decoded.width}x${decoded.height})`);
    return;
  }
  const textBoxes = nodesOf(dump).filter((node) => node.text).map((node) => {
    const topLeft = cssPoint(dump, [node.box[0], node.box[1] + node.box[3]]);
    const bottomRight = cssPoint(dump, [node.box[0] + node.box[2], node.box[1]]);
    const k = viewport.deviceScaleFactor;
    return [topLeft.x * k - textMargin, topLeft.y * k - textMargin, bottomRight.x * k + textMargin,
            bottomRight.y * k + textMargin];
  });
  let different = 0, outsideText = 0, largest = 0;
  for (let y = 0; y < page.height; ++y) {
    for (let x = 0; x < page.width; ++x) {
      const i = (y * page.width + x) * 4;
      const delta = Math.max(Math.abs(page.rgba[i] - decoded.rgba[i]), Math.abs(page.rgba[i + 1] - decoded.rgba[i + 1]),
                             Math.abs(page.rgba[i + 2] - decoded.rgba[i + 2]));
      if (delta === 0) continue;
      different++;
      largest = Math.max(largest, delta);
      if (!textBoxes.some(([left, top, right, bottom]) => x >= left && x <= right && y >= top && y <= bottom)) outsideText++;
    }
  }
  const share = different / (page.width * page.height);
  const ok = outsideText === 0 && share <= allowedDifferentShare;
  if (!ok) fs.writeFileSync(expectedFile.replace(/\.png$/, '-page.png'), page.png);
  measured.pictures = measured.pictures || {};
  measured.pictures[what] = {different, share, largest};
  check(ok, `${what}: the canvas equals the headless runner's picture (${different} pixels differ, ` +
            `${(100 * share).toFixed(3)}%, all inside text: ${outsideText === 0}; largest difference ${largest})`);
}

// PNG (8-bit RGB or RGBA, as the headless runner writes) to RGBA, with node's own zlib.
import zlib from 'node:zlib';
function decodePng(file) {
  let offset = 8, width = 0, height = 0, channels = 4;
  const idat = [];
  while (offset < file.length) {
    const length = file.readUInt32BE(offset), type = file.toString('latin1', offset + 4, offset + 8);
    const body = file.subarray(offset + 8, offset + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      if (body[8] !== 8 || (body[9] !== 2 && body[9] !== 6)) throw new Error('unexpected PNG format');
      channels = body[9] === 6 ? 4 : 3;
    } else if (type === 'IDAT') {
      idat.push(body);
    }
    offset += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const stride = width * channels, rgba = Buffer.alloc(width * height * 4);
  const previous = Buffer.alloc(stride), row = Buffer.alloc(stride);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)], line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; ++x) {
      const left = x >= channels ? row[x - channels] : 0, up = previous[x], upLeft = x >= channels ? previous[x - channels] : 0;
      let value = line[x];
      if (filter === 1) value += left;
      else if (filter === 2) value += up;
      else if (filter === 3) value += (left + up) >> 1;
      else if (filter === 4) {
        const p = left + up - upLeft, pa = Math.abs(p - left), pb = Math.abs(p - up), pc = Math.abs(p - upLeft);
        value += pa <= pb && pa <= pc ? left : pb <= pc ? up : upLeft;
      }
      row[x] = value & 0xff;
    }
    for (let x = 0; x < width; ++x) {
      rgba[(y * width + x) * 4] = row[x * channels];
      rgba[(y * width + x) * 4 + 1] = row[x * channels + 1];
      rgba[(y * width + x) * 4 + 2] = row[x * channels + 2];
      rgba[(y * width + x) * 4 + 3] = channels === 4 ? row[x * channels + 3] : 255;
    }
    row.copy(previous);
  }
  return {width, height, rgba};
}

// --- the test ----------------------------------------------------------------------------
const {server, url} = await serve();
const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'klondike-chromium-'));
const browser = await launchBrowser(profile);
try {
  // Where things are on this deal, as the headless runner lays them out.
  const layoutDir = fs.mkdtempSync(path.join(out, 'layout-'));
  const [dealt] = headless(layoutDir, `frames ${settleFrames}\ndump -\n`);
  const stock = nodesOf(dealt).find((node) => node.type === 'EmptyPoker' && node.slot === 0);
  const move = columnMove(dealt);
  const toolbar = nodesOf(dealt).filter((node) => node.type === 'Button' && node.box[1] < 100);
  const undoButton = toolbar.find((node) => /CheXiao/.test(node.image));
  const settingsButton = toolbar.find((node) => /Bt_Set/.test(node.image));
  if (!stock || !move || !undoButton || !settingsButton) throw new Error('this deal has no column move: change dealClock');

  // Life A: the deal, a draw and a move.
  let page = await openPage(browser, url);
  await runUntil(page, settleFrames);
  measured.firstPictureMs = await page.evaluate(() => Module.firstPictureAt);
  check(measured.firstPictureMs > 0, `the deal appears (first picture ${Math.round(measured.firstPictureMs)} ms after navigation)`);
  await tap(page, cssPoint(dealt, centre(stock)));
  let after = await delivered(page, 2);
  await runUntil(page, after + moveFrames);
  await drag(page, cssPoint(dealt, centre(move.from)), cssPoint(dealt, centre(move.onto)));
  after = await delivered(page, 16);
  const pictureA = after + moveFrames;
  const canvasA = await pictureAt(page, pictureA);
  // The page's own background handler, as a reload will call it, at a frame the replay knows.
  await page.evaluate(() => window.dispatchEvent(new PageTransitionEvent('pagehide', {persisted: false})));
  const inputA = await played(page);
  const storeA = fs.mkdtempSync(path.join(out, 'store-'));
  const dumpsA = headless(storeA, replay(inputA, [{frame: pictureA, file: path.join(out, 'a.png')}]));
  check(slotOf(dumpsA.at(-1), move.from.card) === move.onto.slot && nodesOf(dumpsA.at(-1)).some((n) => n.slot === 1 && n.card !== undefined),
        'a tap draws from the stock and a drag moves a card');
  samePicture(canvasA, path.join(out, 'a.png'), dumpsA[0], 'after the draw and the move');

  // Life B: reload; the same table, then undo; then the move again by a tap (a card goes to its
  // first legal place), and the page closed within a frame of it. (Not a draw: a draw still
  // landing is saved as not made, by the game's rule.)
  await page.reload({waitUntil: 'load'});
  await runUntil(page, 30);
  const pictureB = (await frames(page)) + 30;
  const canvasB = await pictureAt(page, pictureB);
  await tap(page, cssPoint(dealt, centre(undoButton)));
  after = await delivered(page, 2);
  const pictureC = after + moveFrames;
  const canvasC = await pictureAt(page, pictureC);
  await tap(page, cssPoint(dealt, centre(move.from)));
  const closedAt = await delivered(page, 4);
  await page.close();
  const inputB = lastPlayed.concat([{frame: closedAt, phase: 'background'}]);
  const dumpsB = headless(storeA, replay(inputB, [{frame: pictureB, file: path.join(out, 'b.png')},
                                                  {frame: pictureC, file: path.join(out, 'c.png')}]));
  samePicture(canvasB, path.join(out, 'b.png'), dumpsB[0], 'after a reload (score, moves, table)');
  samePicture(canvasC, path.join(out, 'c.png'), dumpsB[1], 'after undo following the reload');
  check(slotOf(dumpsB[1], move.from.card) === move.from.slot, 'undo after the reload puts the card back');

  // What the closed page kept, against what the headless runner kept of the same play. (Its
  // store is compared as the game shows it: a launched game marks its saved table as taken.)
  page = await openPage(browser, url);
  await runUntil(page, 10);
  const pictureKept = (await frames(page)) + 20;
  const canvasKept = await pictureAt(page, pictureKept);
  const [kept] = headless(storeA, `frames ${pictureKept}\nscreenshot ${path.join(out, 'kept.png')}\ndump -\n`);
  check(slotOf(kept, move.from.card) === move.onto.slot, 'the move made just before the close is in the saved game');
  samePicture(canvasKept, path.join(out, 'kept.png'), kept, 'a page closed within a frame of a move keeps it');

  // Measured, not checked: the script time of a frame while a card is dragged back and forth
  // (a frame redrawn where the card was and is), and the page's memory.
  const metric = async (name) => (await page.metrics())[name];
  const dragged = nodesOf(kept).find((node) => node.card === move.from.card);
  const dragFrom = cssPoint(kept, centre(dragged)), dragTo = cssPoint(kept, [320, 300]);
  await page.touchscreen.touchStart(dragFrom.x, dragFrom.y);
  const startScript = await metric('ScriptDuration'), startFrames = await frames(page);
  for (let step = 0; step < dragSteps; ++step) {
    const t = (step % 60) / 60, back = Math.floor(step / 60) % 2 === 1 ? 1 - t : t;
    await page.touchscreen.touchMove(dragFrom.x + (dragTo.x - dragFrom.x) * back, dragFrom.y + (dragTo.y - dragFrom.y) * back);
  }
  await page.touchscreen.touchEnd();
  await waitFor(page, `(Module.playedInput || []).at(-1)?.phase === 'release'`, 'the drag ended');
  const dragFrames = (await frames(page)) - startFrames;
  measured.dragFrameScriptMs = (1000 * ((await metric('ScriptDuration')) - startScript)) / dragFrames;
  await runUntil(page, (await frames(page)) + moveFrames);  // the card back in its place
  measured.wasmMemoryBytes = await page.evaluate(() => HEAP8.length);
  measured.jsHeapUsedBytes = await metric('JSHeapUsedSize');

  // The settings dialog's left-hand choice, then a reload.
  await tap(page, cssPoint(dealt, centre(settingsButton)));
  const keptDir = fs.mkdtempSync(path.join(out, 'store-settings-'));
  fs.cpSync(storeA, keptDir, {recursive: true});
  const settingsDump = headless(keptDir, `tap ${centre(settingsButton).join(' ')}\nframes ${moveFrames}\ndump -\n`).at(-1);
  const leftHand = nodesOf(settingsDump).find((node) => node.type === 'Button' &&
                                                         (node.children || []).some((child) => child.text === 'Left hand'));
  const close = nodesOf(settingsDump).find((node) => node.type === 'Button' && node.text === 'Close');
  check(Boolean(leftHand && close), 'the settings dialog opens with its hand choice');
  await runUntil(page, (await frames(page)) + moveFrames);
  await tap(page, cssPoint(settingsDump, centre(leftHand)));
  await runUntil(page, (await frames(page)) + moveFrames);
  await tap(page, cssPoint(settingsDump, centre(close)));
  await runUntil(page, (await frames(page)) + moveFrames);
  await page.reload({waitUntil: 'load'});
  await runUntil(page, 10);
  const handDir = await storeOf(page, fs.mkdtempSync(path.join(out, 'store-hand-')));
  const [handed] = headless(handDir, `frames ${moveFrames}\ndump -\n`);
  const stockNow = nodesOf(handed).find((node) => node.type === 'EmptyPoker' && node.slot === 0);
  check(stockNow && stockNow.box[0] < stock.box[0], `the left-hand choice survives a reload (stock at x ${stockNow?.box[0]}, was ${stock.box[0]})`);

  console.log(`measured: ${JSON.stringify(measured)}`);
  fs.writeFileSync(path.join(out, 'measured.json'), JSON.stringify(measured, null, 2));
} catch (error) {
  console.log(`FAILED: ${error.stack || error}`);
  failures++;
} finally {
  await browser.close();
  server.kill();
  fs.rmSync(profile, {recursive: true, force: true});
}
console.log(failures ? `${failures} check(s) failed; pictures in ${out}` : `all checks passed; pictures in ${out}`);
process.exit(failures ? 1 : 0);
