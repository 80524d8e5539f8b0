// The browser build played as on a 20:9 phone held sideways: Debian's chromium, headless, with
// touch. The page loads, a finger taps the start button, the game scene comes, a finger on the
// joystick walks the player while a second finger presses a button of the HUD, and a screenshot
// shows the flame and the HUD. The keyboard and a stand-in gamepad walk too.
//   node play.mjs SITE_DIR SCREENSHOT
import { execFileSync } from 'node:child_process';
import { createReadStream, readFileSync, statSync } from 'node:fs';
import { createServer } from 'node:http';
import { extname, join, normalize } from 'node:path';
import { chromium } from 'playwright-core';
import { PNG } from 'pngjs';

const [site, screenshotPath] = process.argv.slice(2);
const WIDTH = 2400, HEIGHT = 1080;
let failures = 0;
const check = (ok, what) => {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  if (!ok) failures++;
};

// The page's files from a server of our own on the loopback.
const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.data': 'application/octet-stream' };
const server = createServer((request, response) => {
  const path = normalize(decodeURIComponent(new URL(request.url, 'http://x').pathname)).replace(/^(\.\.[/\\])+/, '');
  const file = join(site, path === '/' ? 'index.html' : path);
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
const args = ['--headless', '--disable-quic', '--no-first-run', '--disable-background-networking',
  '--disable-component-update', '--disable-sync', '--use-angle=swiftshader', '--enable-unsafe-swiftshader'];
if (process.getuid?.() === 0) args.push('--no-sandbox');  // chromium refuses to start as root without it
const browser = await chromium.launch({ executablePath, args });
const timer = setTimeout(() => { console.log('FAIL the test took over 300 s'); process.exit(1); }, 300_000);

try {
  const context = await browser.newContext({
    viewport: { width: WIDTH, height: HEIGHT }, deviceScaleFactor: 1, hasTouch: true, isMobile: true,
  });
  const page = await context.newPage();
  const log = [];
  page.on('console', (message) => log.push(message.text()));
  page.on('pageerror', (error) => log.push(`page error: ${error.message}`));
  page.on('crash', () => log.push('page error: the page crashed'));
  const running = new Promise((resolve) => page.on('console', (m) => m.text() === 'kindlewood: running' && resolve()));
  await page.goto(url);
  await Promise.race([running, page.waitForTimeout(60_000)]);
  check(log.includes('kindlewood: running'), 'the page loads and the game runs');

  const touch = await context.newCDPSession(page);
  const fingers = (type, points) => touch.send('Input.dispatchTouchEvent', { type, touchPoints: points });
  // A tap held over a few frames: software WebGL in a loaded test machine draws few of them.
  const tap = async (at, id) => {
    await fingers('touchStart', [{ x: at[0], y: at[1], id }]);
    await page.waitForTimeout(700);
    await fingers('touchEnd', []);
  };
  // Where an element of the interface is, in the page's pixels (the canvas is at 1:1 here).
  const centre = (name) => page.evaluate((name) => {
    const out = Module._malloc(8);
    const found = Module.ccall('kw_web_element_center', 'number', ['string', 'number'], [name, out]);
    const at = found ? [Module.HEAPF32[out >> 2], Module.HEAPF32[(out >> 2) + 1]] : null;
    Module._free(out);
    return at;
  }, name);
  const state = () => page.evaluate(() => {
    const dump = JSON.parse(Module.UTF8ToString(Module._kw_web_state_dump()));
    const player = dump.objects.find((o) => o.path === 'Player');
    const joystick = dump.objects.find((o) => o.path.endsWith('/Joystick'));
    return { scene: dump.scene, time: dump.time, player: player?.position, playerActive: player?.active,
      hud: joystick?.active };
  });
  const waitFor = async (test, seconds) => {
    for (let i = 0; i < seconds * 5; i++) {
      if (await test()) return true;
      await page.waitForTimeout(200);
    }
    return false;
  };

  // The browser holds the sound back until the player touches the page.
  const audio = () => page.evaluate(() => Module._kw_web_audio_state());
  const audioBefore = await audio();
  const start = await centre('StartButton');
  check(start !== null, `the start button is on the screen (${start})`);
  if (start) await tap(start, 1);
  check(await waitFor(async () => (await state()).scene === 1 && (await centre('Joystick')) !== null, 60),
    'the start button leads to the game scene and its HUD');

  // The opening caption fades out over the scene; then the flame shows in the middle of the
  // screen, where the camera keeps the player: warm bright pixels there.
  const warmPixels = async () => {
    await page.screenshot({ path: screenshotPath });
    const png = PNG.sync.read(readFileSync(screenshotPath));
    let warm = 0;
    for (let y = HEIGHT * 0.3; y < HEIGHT * 0.7; y += 2)
      for (let x = WIDTH * 0.35; x < WIDTH * 0.65; x += 2) {
        const i = (Math.floor(y) * png.width + Math.floor(x)) * 4;
        const [r, g, b] = [png.data[i], png.data[i + 1], png.data[i + 2]];
        if (r > 200 && g > 120 && b < 150 && r > b + 80) warm++;
      }
    return warm;
  };
  // The game begins once the opening caption has faded (the run starts at the origin then).
  await waitFor(async () => (await warmPixels()) > 30, 90);

  check(await waitFor(async () => (await audio()) === 2, 10),
    `the first touch starts the sound (audio ${['none', 'suspended', 'playing'][audioBefore]} before it, ${['none', 'suspended', 'playing'][await audio()]} after)`);
  const stick = await centre('Joystick');
  // A finger holds the joystick to the right, while a second finger presses a button: the
  // attack button when a weapon is in hand, else a cell of the package.
  if (stick) {
    const at = [stick[0] + 150, stick[1]];
    const before = (await state()).player;
    await fingers('touchStart', [{ x: stick[0], y: stick[1], id: 7 }]);
    await fingers('touchMove', [{ x: at[0], y: at[1], id: 7 }]);
    await page.waitForTimeout(1000);
    const walked = (await state()).player;
    check(walked[0] > before[0] + 0.4, `a finger on the joystick walks the player right (x ${before[0]} -> ${walked[0]})`);

    const second = (await centre('AttackButton')) ?? (await centre('Slot (3)'));
    await fingers('touchStart', [{ x: at[0], y: at[1], id: 7 }, { x: second[0], y: second[1], id: 9 }]);
    await page.waitForTimeout(700);
    await fingers('touchEnd', [{ x: at[0], y: at[1], id: 7 }]);
    await page.waitForTimeout(400);
    const still = (await state()).player;
    check(still[0] > walked[0] + 0.2,
      `the joystick keeps its finger while another presses a button (x ${walked[0]} -> ${still[0]})`);
    await fingers('touchEnd', []);
  }

  // The keyboard of a desktop browser: D walks right.
  const beforeKey = (await state()).player;
  await page.keyboard.down('d');
  await page.waitForTimeout(800);
  await page.keyboard.up('d');
  const afterKey = (await state()).player;
  check(afterKey[0] > beforeKey[0] + 0.3, `the D key walks the player right (x ${beforeKey[0]} -> ${afterKey[0]})`);

  // A gamepad of the standard layout, as the page's Gamepad API would show it (a stand-in for
  // navigator.getGamepads): its left stick held to the left walks the player left.
  await page.evaluate(() => {
    const pad = { id: 'stand-in pad', index: 0, connected: true, mapping: 'standard', timestamp: 0,
      axes: [-1, 0, 0, 0], buttons: Array.from({ length: 17 }, () => ({ pressed: false, touched: false, value: 0 })) };
    window.kwStandInPad = pad;
    Object.defineProperty(navigator, 'getGamepads', { configurable: true, value: () => [pad, null, null, null] });
  });
  const beforePad = (await state()).player;
  await page.waitForTimeout(800);
  await page.evaluate(() => { window.kwStandInPad.axes[0] = 0; });
  await page.waitForTimeout(200);
  const afterPad = (await state()).player;
  check(afterPad[0] < beforePad[0] - 0.3, `the gamepad's left stick walks the player left (x ${beforePad[0]} -> ${afterPad[0]})`);

  // F9: the bug report comes down as one file holding the recording, the state dump and the log.
  const download = page.waitForEvent('download', { timeout: 10_000 }).catch(() => null);
  await page.keyboard.press('F9');
  const report = await download;
  let reportDoc = null;
  if (report) {
    const { readFile } = await import('node:fs/promises');
    try { reportDoc = JSON.parse(await readFile(await report.path(), 'utf8')); } catch { reportDoc = null; }
  }
  check(reportDoc?.bugReport === 1 && reportDoc.recording.startsWith('{"recording":2') && reportDoc.state?.frame > 0,
    `F9 downloads a bug report (${report?.suggestedFilename() ?? 'no file'})`);

  await page.waitForTimeout(500);
  const frame = await page.evaluate(() => {
    const out = Module._malloc(16);
    Module._kw_web_frame_ms(out);
    const ms = [Module.HEAPF64[out >> 3], Module.HEAPF64[(out >> 3) + 1]];
    Module._free(out);
    return ms;
  });
  console.log(`frame time in the browser: ${frame[0].toFixed(2)} ms between frames, ${frame[1].toFixed(2)} ms of the game's work`);

  let warm = 0;
  await waitFor(async () => (warm = await warmPixels()) > 30, 90);
  check(warm > 30, `the screenshot shows the flame (${warm} warm bright pixels in the middle)`);
  check((await centre('Joystick')) !== null && (await centre('Slot (0)')) !== null,
    'the HUD is on the screen with it');

  // Touches never scroll, zoom or select the page.
  const page_ = await page.evaluate(() => ({ x: scrollX, y: scrollY, scale: visualViewport.scale, selected: String(getSelection()) }));
  check(page_.x === 0 && page_.y === 0 && page_.scale === 1 && page_.selected === '',
    `the page neither scrolled, zoomed nor selected (${JSON.stringify(page_)})`);

  // The phone hides the page (another app, the screen locked): the preference store (the
  // package, the burning time) goes into the browser's storage, and the next visit reads it.
  await page.evaluate(() => {
    Object.defineProperty(document, 'hidden', { value: true, configurable: true });
    Object.defineProperty(document, 'visibilityState', { value: 'hidden', configurable: true });
    document.dispatchEvent(new Event('visibilitychange'));
  });
  await page.waitForTimeout(1500);  // IndexedDB writes in the background
  const runningAgain = new Promise((resolve) => page.on('console', (m) => m.text() === 'kindlewood: running' && resolve()));
  await page.reload();
  await Promise.race([runningAgain, page.waitForTimeout(60_000)]);
  const kept = await page.evaluate(() => {
    try {
      return JSON.parse(Module.FS.readFile('/kindlewood/prefs.json', { encoding: 'utf8' }));
    } catch (e) {
      return String(e);
    }
  });
  check(typeof kept === 'object' && 'PlayerPackageLocalItems' in kept && 'PlayerBurningTime' in kept,
    `the preference store comes back from the browser's storage on the next visit (${JSON.stringify(kept)})`);

  // Held upright, the page asks to turn the phone.
  const shown = () => page.evaluate(() => getComputedStyle(document.getElementById('turn')).display !== 'none');
  const landscape = await shown();
  await page.setViewportSize({ width: HEIGHT, height: WIDTH });
  const portrait = await shown();
  await page.setViewportSize({ width: WIDTH, height: HEIGHT });
  check(!landscape && portrait, `held upright it asks to turn the phone (landscape: ${landscape}, upright: ${portrait})`);

  const errors = log.filter((line) => /page error|Aborted|exception/i.test(line));
  check(errors.length === 0, `no errors on the page${errors.length ? ': ' + errors.join(' | ') : ''}`);
  if (failures) console.log('the page said:\n' + log.slice(-40).join('\n'));

  // A broken data file is an error the game catches, says and plays on without: here the start
  // menu's night sound, spoiled in the page's files before the game starts.
  const spoiled = await browser.newContext({ viewport: { width: WIDTH, height: HEIGHT }, hasTouch: true, isMobile: true });
  const other = await spoiled.newPage();
  const otherLog = [];
  other.on('console', (message) => otherLog.push(message.text()));
  other.on('pageerror', (error) => otherLog.push(`page error: ${error.message}`));
  other.on('crash', () => otherLog.push('page error: the page crashed'));
  await other.addInitScript(() => {
    let module;
    Object.defineProperty(window, 'Module', {
      configurable: true,
      get: () => module,
      set: (value) => {
        module = value;
        module.onRuntimeInitialized = () => module.FS.writeFile('/generated/Audio/NightLoop.ogg', 'not a sound');
      },
    });
  });
  const runningSpoiled = new Promise((resolve) => other.on('console', (m) => m.text() === 'kindlewood: running' && resolve()));
  await other.goto(url);
  await Promise.race([runningSpoiled, other.waitForTimeout(60_000)]);
  await other.waitForTimeout(1000);
  const said = otherLog.find((line) => line.includes('NightLoop') && line.includes('not an Ogg Vorbis sound'));
  const broke = otherLog.filter((line) => /page error|Aborted/i.test(line));
  check(said !== undefined && otherLog.includes('kindlewood: running') && broke.length === 0,
    `a broken sound is reported and the game plays on (${said ?? (broke.join(' | ') || 'nothing said')})`);
  if (!said) console.log('the page said:\n' + otherLog.slice(-20).join('\n'));
} finally {
  clearTimeout(timer);
  await browser.close();
  server.close();
}
console.log(`${failures ? 'FAILED' : 'passed'}: the browser test`);
process.exit(failures ? 1 : 0);
