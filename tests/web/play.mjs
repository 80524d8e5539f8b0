// The browser build played as a phone held sideways would: Debian's chromium, headless, with
// touch, driven through its DevTools protocol (chromium.mjs). Each visit is a fresh profile.
// The keyboard, a stand-in gamepad and the bug report's download are tried too.
//   node play.mjs SITE_DIR SCREENSHOT
import { execFileSync } from 'node:child_process';
import { createReadStream, readFileSync, statSync } from 'node:fs';
import { createServer } from 'node:http';
import { extname, join, normalize } from 'node:path';
import { launch } from './chromium.mjs';

const [site, screenshotPath] = process.argv.slice(2);
let failures = 0, passes = 0;
const check = (ok, what) => {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  if (ok) passes++;
  else failures++;
};

// The page's files from a server of our own on the loopback; `spoil` may answer for a file.
const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.json': 'application/json', '.webmanifest': 'application/manifest+json', '.png': 'image/png' };
let spoil = null;
const server = createServer((request, response) => {
  const path = normalize(decodeURIComponent(new URL(request.url, 'http://x').pathname)).replace(/^(\.\.[/\\])+/, '');
  const name = path === '/' ? 'index.html' : path.replace(/^\//, '');
  if (spoil && spoil(name, response)) return;
  const file = join(site, name);
  try {
    if (!statSync(file).isFile()) throw new Error('not a file');
  } catch {
    response.writeHead(404).end();
    return;
  }
  response.writeHead(200, { 'Content-Type': types[extname(file)] ?? 'application/octet-stream' });
  createReadStream(file).pipe(response);
});
await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
const url = `http://127.0.0.1:${server.address().port}/`;

const executablePath = execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
const args = ['--headless=new', '--disable-quic', '--no-first-run', '--disable-background-networking',
  '--disable-component-update', '--disable-sync', '--use-angle=swiftshader', '--enable-unsafe-swiftshader'];
if (process.getuid?.() === 0) args.push('--no-sandbox');  // chromium refuses to start as root without it
const browser = await launch(executablePath, args);
const timer = setTimeout(() => { console.log('FAIL the test took over 600 s'); process.exit(1); }, 600_000);

// A page on a phone of `width` x `height` CSS pixels at `scale` device pixels each.
// The browser's language is Chinese unless `language` says otherwise.
async function open({ width = 800, height = 360, scale = 3, before = null, language = 'zh-CN' } = {}) {
  const page = await browser.newPage({ width, height, scale });
  page.log = [];
  page.onLog((line) => page.log.push(line));
  await page.addInitScript((language) => Object.defineProperty(navigator, 'language', { get: () => language }), language);
  if (before) await page.addInitScript(before);
  return page;
}
const said = (page, text) => page.log.some((line) => line === text);
const waitFor = async (page, test, seconds) => {
  for (let i = 0; i < seconds * 5; i++) {
    if (await test().catch(() => false)) return true;
    await page.wait(200);
  }
  return false;
};
const running = (page, seconds = 60) => waitFor(page, async () => said(page, 'kindlewood: running'), seconds);
// Loads the page (again) and waits until the game runs.
const visit = async (page) => {
  page.log.length = 0;
  await page.goto(url);
  return running(page);
};
const reload = async (page) => {
  page.log.length = 0;
  await page.reload();
  return running(page);
};

// Where an element of the interface is, in CSS pixels: [x, y] of its centre, then its width
// and height.
const rectOf = (page, name) => page.evaluate((name) => {
  if (!window.Module || !Module._kw_web_element_center) return null;
  const out = Module._malloc(16);
  const found = Module.ccall('kw_web_element_center', 'number', ['string', 'number'], [name, out]);
  const perCss = Module.canvas.width / Module.canvas.clientWidth;
  const rect = found ? [0, 1, 2, 3].map((i) => Module.HEAPF32[(out >> 2) + i] / perCss) : null;
  Module._free(out);
  return rect;
}, name);
const centre = async (page, name) => (await rectOf(page, name))?.slice(0, 2) ?? null;
const state = (page) => page.evaluate(() => {
  const dump = JSON.parse(Module.UTF8ToString(Module._kw_web_state_dump()));
  const find = (end) => dump.objects.find((o) => o.path === end || o.path.endsWith('/' + end));
  return { scene: dump.scene, time: dump.time, player: find('Player')?.position, package: dump.package,
    settings: find('SettingCanvas')?.active ?? false, exitPanel: find('ExitPanel')?.active ?? false,
    caption: find('GameSceneController/BlackBackGround')?.active ?? false };
});
const tap = async (page, at, id = 1) => {
  await page.touch('touchStart', [{ x: at[0], y: at[1], id }]);
  await page.wait(500);  // a few frames, even of software WebGL on a loaded machine
  await page.touch('touchEnd', []);
  await page.wait(300);
};
const tapElement = async (page, name) => {
  const at = await centre(page, name);
  if (at) await tap(page, at);
  return at !== null;
};
const frameMs = (page) => page.evaluate(() => {
  const out = Module._malloc(16);
  Module._kw_web_frame_ms(out);
  const ms = [Module.HEAPF64[out >> 3], Module.HEAPF64[(out >> 3) + 1]];
  Module._free(out);
  return ms;
});
const stored = (page) => page.evaluate(() => {
  try {
    return JSON.parse(Module.FS.readFile('/kindlewood/prefs.json', { encoding: 'utf8' }));
  } catch (e) {
    return String(e);
  }
});
// The warm bright pixels of the flame in the middle of a screenshot, counted by the page
// itself (it decodes the PNG).
const warmPixels = async (page, path) => {
  const png = await page.screenshot(path);
  return page.evaluate(async (png) => {
    const image = await createImageBitmap(await (await fetch(`data:image/png;base64,${png}`)).blob());
    const canvas = new OffscreenCanvas(image.width, image.height);
    const context = canvas.getContext('2d');
    context.drawImage(image, 0, 0);
    const [w, h] = [image.width, image.height];
    const data = context.getImageData(0, 0, w, h).data;
    let warm = 0;
    for (let y = Math.floor(h * 0.3); y < h * 0.7; y += 2)
      for (let x = Math.floor(w * 0.35); x < w * 0.65; x += 2) {
        const i = (y * w + x) * 4;
        const [r, g, b] = [data[i], data[i + 1], data[i + 2]];
        if (r > 200 && g > 120 && b < 150 && r > b + 80) warm++;
      }
    return warm;
  }, png);
};
const errorsOf = (page) => page.log.filter((line) => /page error|Aborted|exception/i.test(line));
const showLog = (page, what) => console.log(`${what} said:\n  ` + page.log.slice(-30).join('\n  '));

// From the start menu into the game scene, past the opening caption.
async function startTheGame(page) {
  const start = await centre(page, 'StartButton');
  check(start !== null, `the start button is on the screen (${start})`);
  if (start) await tap(page, start);
  check(await waitFor(page, async () => (await state(page)).scene === 1 && (await centre(page, 'Joystick')) !== null, 60),
    'the start button leads to the game scene and its HUD');
  // The caption blacks out the play and takes its touches until it has faded away.
  return waitFor(page, async () => !(await state(page)).caption && (await warmPixels(page, screenshotPath)) > 30, 90);
}

async function playOnAPhone() {
  console.log('-- a phone, 800x360 CSS pixels at 3 device pixels each');
  const page = await open();
  check(await visit(page), 'the page loads and the game runs');
  const audio = () => page.evaluate(() => Module._kw_web_audio_state());
  const names = ['none', 'suspended', 'playing'];
  const audioBefore = await audio();
  await startTheGame(page);
  check(await waitFor(page, async () => (await audio()) === 2, 10),
    `the first touch starts the sound (audio ${names[audioBefore]} before it, ${names[await audio()]} after)`);

  // A finger holds the joystick to the right while a second finger presses the settings
  // button and lifts again: the settings open and the first finger still walks.
  const stick = await centre(page, 'Joystick');
  if (stick) {
    const at = [stick[0] + 50, stick[1]];
    const before = (await state(page)).player;
    await page.touch('touchStart', [{ x: stick[0], y: stick[1], id: 7 }]);
    await page.touch('touchMove', [{ x: at[0], y: at[1], id: 7 }]);
    await page.wait(1000);
    const walked = (await state(page)).player;
    check(walked[0] > before[0] + 0.4, `a finger on the joystick walks the player right (x ${before[0]} -> ${walked[0]})`);

    const button = await centre(page, 'SettingButton');
    await page.touch('touchStart', [{ x: at[0], y: at[1], id: 7 }, { x: button[0], y: button[1], id: 9 }]);
    await page.wait(500);
    // The button's finger lifts (the protocol's touchEnd lifts the points it names).
    await page.touch('touchEnd', [{ x: button[0], y: button[1], id: 9 }]);
    await page.wait(600);
    const after = await state(page);
    check(after.settings, 'the second finger\'s button did its work: the settings are open');
    check(after.player[0] > walked[0] + 0.2,
      `the joystick keeps its finger while another presses a button (x ${walked[0]} -> ${after.player[0]})`);
    await page.touch('touchEnd', []);
    await tapElement(page, 'CloseButton');
    check(!(await state(page)).settings, 'the settings close again');
  }

  // The keyboard of a desktop browser: A walks left (back the way the joystick came).
  const beforeKey = (await state(page)).player;
  await page.key('down', 'a');
  await page.wait(800);
  await page.key('up', 'a');
  const afterKey = (await state(page)).player;
  check(afterKey[0] < beforeKey[0] - 0.3, `the A key walks the player left (x ${beforeKey[0]} -> ${afterKey[0]})`);

  // A gamepad of the standard layout, as the page's Gamepad API would show it (a stand-in for
  // navigator.getGamepads): its left stick held to the right walks the player right.
  await page.evaluate(() => {
    const pad = { id: 'stand-in pad', index: 0, connected: true, mapping: 'standard', timestamp: 0,
      axes: [1, 0, 0, 0], buttons: Array.from({ length: 17 }, () => ({ pressed: false, touched: false, value: 0 })) };
    window.kwStandInPad = pad;
    Object.defineProperty(navigator, 'getGamepads', { configurable: true, value: () => [pad, null, null, null] });
  });
  const beforePad = (await state(page)).player;
  await page.wait(800);
  await page.evaluate(() => { window.kwStandInPad.axes[0] = 0; });
  await page.wait(200);
  const afterPad = (await state(page)).player;
  check(afterPad[0] > beforePad[0] + 0.3, `the gamepad's left stick walks the player right (x ${beforePad[0]} -> ${afterPad[0]})`);

  // F9: the bug report comes down as one file holding the recording, the state dump and the log
  // (the page's download link is caught before it is followed).
  await page.evaluate(() => {
    window.kwDownloads = [];
    HTMLAnchorElement.prototype.click = function() { window.kwDownloads.push({ name: this.download, href: this.href }); };
  });
  await page.pressKey('F9', 120);
  let report = null;
  await waitFor(page, async () => (report = await page.evaluate(async () => {
    const link = window.kwDownloads[0];
    if (!link) return null;
    try { return { name: link.name, doc: JSON.parse(await (await fetch(link.href)).text()) }; } catch { return { name: link.name, doc: null }; }
  })) !== null, 10);
  const doc = report?.doc;
  check(doc?.bugReport === 1 && String(doc.recording).startsWith('{"recording":2') && doc.state?.frame > 0,
    `F9 downloads a bug report (${report?.name ?? 'no file'})`);

  let warm = 0;
  await waitFor(page, async () => (warm = await warmPixels(page, screenshotPath)) > 30, 90);
  check(warm > 30, `the screenshot shows the flame (${warm} warm bright pixels in the middle)`);
  check((await centre(page, 'Joystick')) !== null && (await centre(page, 'Slot (0)')) !== null,
    'the HUD is on the screen with it');
  // A thumb's size on the phone: the package's cells at least 44 CSS pixels.
  const cell = await rectOf(page, 'HUD/Package/Cell/Slot (0)/Item');
  check(cell && Math.min(cell[2], cell[3]) >= 44 - 0.5,
    `a package cell takes a thumb (${cell ? cell[2].toFixed(1) + 'x' + cell[3].toFixed(1) : 'none'} CSS pixels)`);

  // Touches never scroll, zoom or select the page.
  const view = await page.evaluate(() => ({ x: scrollX, y: scrollY, scale: visualViewport.scale, selected: String(getSelection()) }));
  check(view.x === 0 && view.y === 0 && view.scale === 1 && view.selected === '',
    `the page neither scrolled, zoomed nor selected (${JSON.stringify(view)})`);

  // The phone hides the page (another app, the screen locked): the preference store (the
  // package, the burning time) goes into the browser's storage, and the next visit reads it.
  await page.evaluate(() => {
    Object.defineProperty(document, 'hidden', { value: true, configurable: true });
    Object.defineProperty(document, 'visibilityState', { value: 'hidden', configurable: true });
    document.dispatchEvent(new Event('visibilitychange'));
  });
  await page.wait(1500);
  check(await reload(page), 'the page loads again');
  const kept = await stored(page);
  check(typeof kept === 'object' && 'PlayerPackageLocalItems' in kept && 'PlayerBurningTime' in kept,
    `the preference store comes back from the browser's storage on the next visit (${JSON.stringify(kept).slice(0, 160)})`);

  // Held upright, the page asks to turn the phone.
  const shown = () => page.evaluate(() => getComputedStyle(document.getElementById('turn')).display !== 'none');
  const landscape = await shown();
  await page.setViewport({ width: 360, height: 800, scale: 3 });
  const portrait = await shown();
  await page.setViewport({ width: 800, height: 360, scale: 3 });
  check(!landscape && portrait, `held upright it asks to turn the phone (landscape: ${landscape}, upright: ${portrait})`);

  const errors = errorsOf(page);
  check(errors.length === 0, `no errors on the page${errors.length ? ': ' + errors.join(' | ') : ''}`);
  if (failures) showLog(page, 'the page');
  await page.close();
}

// A broken data file is an error the game catches, says and plays on without: here the start
// menu's night sound, spoiled in the page's files before the game starts.
async function spoiledSound() {
  console.log('-- a spoiled sound');
  const page = await open({
    before: () => {
      let module;
      Object.defineProperty(window, 'Module', {
        configurable: true,
        get: () => module,
        set: (value) => {
          module = value;
          module.onRuntimeInitialized = () => module.FS.writeFile('/generated/Audio/NightLoop.ogg', 'not a sound');
        },
      });
    },
  });
  const ran = await visit(page);
  await page.wait(1000);
  const line = page.log.find((l) => l.includes('NightLoop') && l.includes('not an Ogg Vorbis sound'));
  const broke = page.log.filter((l) => /page error|Aborted/i.test(l));
  check(line !== undefined && ran && broke.length === 0,
    `a broken sound is reported and the game plays on (${line ?? (broke.join(' | ') || 'nothing said')})`);
  if (!line) showLog(page, 'the page');
  const toast = await page.evaluate(() => document.getElementById('toast').textContent);
  check(toast.includes('损坏'), `and says so on the screen ("${toast}")`);
  await page.close();
}

// Straight after a change of the volume the page is reloaded, twenty times, with no time to
// hide it first: every change comes back.
async function reloadsKeepEverything() {
  console.log('-- twenty reloads straight after a change');
  const page = await open();
  page.log.length = 0;
  await page.goto(url + '?scene=1');
  await running(page);
  const slider = () => page.evaluate(() => {
    const dump = JSON.parse(Module.UTF8ToString(Module._kw_web_state_dump()));
    return dump.objects.find((o) => o.path.endsWith('/VolumeSlider'))?.components.Slider.value;
  });
  let kept = 0, lost = [];
  for (let round = 0; round < 20; round++) {
    await waitFor(page, async () => (await centre(page, 'SettingButton')) !== null, 20);
    await tapElement(page, 'SettingButton');
    const at = await centre(page, 'VolumeSlider');
    const before = await slider();
    if (at) await tap(page, [at[0] - 60 + 6 * round, at[1]]);
    await waitFor(page, async () => (await slider()) !== before, 5);
    const set = await slider();
    page.log.length = 0;
    await page.reload();  // at once: the change is not a second old
    await running(page);
    const store = await stored(page);
    const back = typeof store === 'object' ? parseFloat(store.AudioMixerVolume) : NaN;
    if (Math.abs(back - set) < 1e-3) kept++;
    else lost.push(`round ${round}: set ${set}, came back ${back} (${JSON.stringify(store).slice(0, 80)})`);
  }
  check(kept === 20, `every change came back after its reload (${kept} of 20${lost.length ? ': ' + lost.join('; ') : ''})`);
  await page.close();
}

// Without the browser's storage the game plays, and says once that nothing will be kept.
async function withoutStorage(what, before, language = 'zh-CN', expected = '不会保留') {
  console.log(`-- ${what} (${language})`);
  const page = await open({ before, language });
  const started = Date.now();
  const ran = await visit(page);
  const toast = await page.evaluate(() => document.getElementById('toast').textContent);
  check(ran && toast.includes(expected), `${what}: the game plays after ${((Date.now() - started) / 1000).toFixed(1)} s and says nothing will be kept ("${toast}")`);
  const errors = errorsOf(page);
  check(errors.length === 0, `${what}: no errors${errors.length ? ': ' + errors.join(' | ') : ''}`);
  await page.close();
}

// What stops the game is said on the page, with what to do.
async function fatal(what, expected, { before = null, spoiling = null } = {}) {
  console.log(`-- ${what}`);
  spoil = spoiling;
  const page = await open({ before });
  page.log.length = 0;
  await page.goto(url);
  const shown = () => page.evaluate(() => document.getElementById('fatal').classList.contains('shown') &&
    document.getElementById('fatal-text').textContent);
  await waitFor(page, async () => (await shown()) !== false, 30);
  const text = await shown();
  check(text === expected, `${what}: the page says "${text}"`);
  spoil = null;
  await page.close();
}

// A page cannot close its tab: the start menu's leave button gives a fresh start menu, which
// starts the game as the first one did.
async function leaveButton() {
  console.log('-- the start menu\'s leave button');
  const page = await open();
  await visit(page);
  await tapElement(page, 'ExitButton');
  await page.wait(500);
  check(await tapElement(page, 'ConfirmButton'), 'the leave button asks, and the page can confirm');
  check(await waitFor(page, async () => said(page, '[info] the game was left: back to the start menu') ||
    said(page, 'the game was left: back to the start menu'), 10), 'leaving comes back to the start menu');
  await page.wait(1000);
  await tapElement(page, 'StartButton');
  check(await waitFor(page, async () => (await state(page)).scene === 1, 60), 'and its start button starts the game');
  const errors = errorsOf(page);
  check(errors.length === 0, `no errors on the page${errors.length ? ': ' + errors.join(' | ') : ''}`);
  await page.close();
}

// Installed, the page plays with no network: the service worker's copy serves it.
async function offline() {
  console.log('-- offline');
  const page = await open();
  await visit(page);
  const controlled = await page.evaluate(async () => {
    await navigator.serviceWorker.ready;
    return true;
  });
  await reload(page);  // now under the service worker
  const port = server.address().port;
  await new Promise((resolve) => { server.close(resolve); server.closeAllConnections(); });
  const ran = await reload(page);
  check(controlled && ran, 'with the server gone, the page loads again from its offline copy and the game runs');
  await tapElement(page, 'StartButton');
  check(await waitFor(page, async () => (await state(page)).scene === 1, 60), 'and plays offline');
  await new Promise((resolve) => server.listen(port, '127.0.0.1', resolve));
  await page.close();
}

// The frame time at a phone's three sizes, with the drawing buffer capped and at full pixels:
// each pair run side by side, KW_FRAME_RUNS times (1 unless asked), the median and range.
async function frameTimes() {
  const runs = Number(process.env.KW_FRAME_RUNS ?? 1);
  console.log(`-- frame times over ${runs} paired run(s) (software WebGL: swiftshader on the CPU)`);
  const measure = async (scale, cap) => {
    const page = await open({ scale });
    page.log.length = 0;
    await page.goto(url + '?scene=1' + cap);
    await running(page);
    // The page averages 30 frames at a time: the first average, then a fresh one.
    await waitFor(page, async () => (await frameMs(page))[0] > 0, 30);
    await page.wait(4000);
    const [interval, work] = await frameMs(page);
    check(interval > 0, `a frame time at ${800 * scale}x${360 * scale}${cap ? ', full pixels' : ''} (${interval.toFixed(1)} ms)`);
    const buffer = await page.evaluate(() => `${Module.canvas.width}x${Module.canvas.height}`);
    await page.close();
    return { interval, work, buffer };
  };
  const summary = (list) => {
    const sorted = [...list].sort((a, b) => a - b);
    const median = sorted[Math.floor(sorted.length / 2)];
    return runs > 1 ? `${median.toFixed(1)} ms [${sorted[0].toFixed(1)}-${sorted.at(-1).toFixed(1)}]` : `${median.toFixed(1)} ms`;
  };
  const table = ['  device pixels   capped (default)                        full device pixels'];
  for (const scale of [3, 2, 1]) {
    const capped = [], full = [];
    for (let i = 0; i < runs; i++) {
      capped.push(await measure(scale, ''));
      full.push(await measure(scale, '&cap=8,100000000'));
    }
    const cell = (list) => `${summary(list.map((m) => m.interval))} (game ${summary(list.map((m) => m.work))}, ${list[0].buffer})`;
    table.push(`  ${`${800 * scale}x${360 * scale}`.padEnd(14)}  ${cell(capped).padEnd(38)}  ${cell(full)}`);
  }
  console.log(table.join('\n'));
}

// Every visit, in order; KW_WEB_ONLY=frameTimes,offline runs only those.
const visits = {
  playOnAPhone, spoiledSound, reloadsKeepEverything,
  noIndexedDb: () => withoutStorage('no IndexedDB', () => Object.defineProperty(window, 'indexedDB', { value: undefined, configurable: true })),
  indexedDbThatNeverAnswers: () => withoutStorage('an IndexedDB that never answers', () => { indexedDB.open = () => ({}); }, 'en-GB', 'will not be kept'),
  leaveButton, offline,
  noWebGl2: () => fatal('no WebGL 2', '这个浏览器无法绘制游戏（需要 WebGL 2）。请换用较新的浏览器，或在设置中打开硬件加速。', {
    before: () => {
      const get = HTMLCanvasElement.prototype.getContext;
      HTMLCanvasElement.prototype.getContext = function(type, ...rest) {
        return type === 'webgl2' ? null : get.call(this, type, ...rest);
      };
    },
  }),
  corruptWasm: () => fatal('a corrupt wasm', '游戏文件已损坏或不完整。请重新加载。', {
    spoiling: (name, response) => {
      if (!name.endsWith('.wasm')) return false;
      const bytes = readFileSync(join(site, name));
      bytes[bytes.length >> 1] ^= 0xff;
      response.writeHead(200, { 'Content-Type': 'application/wasm' }).end(bytes);
      return true;
    },
  }),
  dataCutShort: () => fatal('a data file cut short', '游戏文件已损坏或不完整。请重新加载。', {
    spoiling: (name, response) => {
      if (!name.endsWith('.data')) return false;
      response.writeHead(200).end(readFileSync(join(site, name)).subarray(0, 100000));
      return true;
    },
  }),
  dataMissing: () => fatal('a data file that is not there', '游戏文件下载失败。请检查网络后重新加载。', {
    spoiling: (name, response) => name.endsWith('.data') && (response.writeHead(404).end(), true),
  }),
  frameTimes,
};
const only = process.env.KW_WEB_ONLY ? process.env.KW_WEB_ONLY.split(',') : Object.keys(visits);
try {
  for (const name of only) {
    if (!visits[name]) throw new Error(`no visit "${name}" (there are ${Object.keys(visits).join(', ')})`);
    await visits[name]();
  }
} catch (error) {
  check(false, `the test ran to its end (${error.stack})`);
} finally {
  clearTimeout(timer);
  await browser.close();
  server.close();
}
console.log(`web: ${passes} passed, ${failures} failed`);
process.exit(failures ? 1 : 0);
