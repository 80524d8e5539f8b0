// A small driver for Debian's chromium through its DevTools protocol, spoken over the pipe
// chromium opens with --remote-debugging-pipe (file descriptors 3 and 4, one JSON message per
// NUL-terminated chunk). It needs nothing beyond Node 18's own modules.
//   const browser = await launch(args); const page = await browser.newPage({ width, height, scale });
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

class Connection {
  constructor(input, output) {
    this.input = input;
    this.next = 1;
    this.waiting = new Map();
    this.listeners = new Map();  // "sessionId method" -> [handler]
    this.closed = null;
    let pending = '';
    output.setEncoding('utf8');
    output.on('data', (chunk) => {
      pending += chunk;
      let end;
      while ((end = pending.indexOf('\0')) >= 0) {
        const message = JSON.parse(pending.slice(0, end));
        pending = pending.slice(end + 1);
        this.receive(message);
      }
    });
  }

  receive(message) {
    if (message.id !== undefined) {
      const waiter = this.waiting.get(message.id);
      this.waiting.delete(message.id);
      if (!waiter) return;
      if (message.error) waiter.reject(new Error(`${waiter.method}: ${message.error.message}`));
      else waiter.resolve(message.result);
      return;
    }
    for (const handler of this.listeners.get(`${message.sessionId ?? ''} ${message.method}`) ?? [])
      handler(message.params);
  }

  send(method, params = {}, sessionId = undefined) {
    if (this.closed) return Promise.reject(new Error(`${method}: ${this.closed}`));
    const id = this.next++;
    const message = { id, method, params };
    if (sessionId) message.sessionId = sessionId;
    return new Promise((resolve, reject) => {
      this.waiting.set(id, { resolve, reject, method });
      this.input.write(JSON.stringify(message) + '\0');
    });
  }

  on(sessionId, method, handler) {
    const key = `${sessionId ?? ''} ${method}`;
    if (!this.listeners.has(key)) this.listeners.set(key, []);
    this.listeners.get(key).push(handler);
  }

  close(reason) {
    this.closed = reason;
    for (const waiter of this.waiting.values()) waiter.reject(new Error(`${waiter.method}: ${reason}`));
    this.waiting.clear();
  }
}

// The value an evaluated function returned, or its exception as an Error.
function unwrap(result) {
  if (result.exceptionDetails) {
    const details = result.exceptionDetails;
    throw new Error(details.exception?.description ?? details.text);
  }
  return result.result.value;
}

const call = (fn, arg) => `(${fn})(${arg === undefined ? '' : JSON.stringify(arg)})`;

export class Page {
  constructor(connection, sessionId, targetId) {
    this.connection = connection;
    this.session = sessionId;
    this.targetId = targetId;
  }

  send(method, params = {}) { return this.connection.send(method, params, this.session); }

  // Every line the page writes to its console, its uncaught errors and a crash, as text.
  onLog(handler) {
    this.connection.on(this.session, 'Runtime.consoleAPICalled', (event) =>
      handler(event.args.map((a) => a.value ?? a.description ?? '').join(' ')));
    this.connection.on(this.session, 'Runtime.exceptionThrown', (event) =>
      handler(`page error: ${event.exceptionDetails.exception?.description ?? event.exceptionDetails.text}`));
    this.connection.on(this.session, 'Inspector.targetCrashed', () => handler('page error: the page crashed'));
  }

  setViewport({ width, height, scale = 1 }) {
    return this.send('Emulation.setDeviceMetricsOverride', { width, height, deviceScaleFactor: scale, mobile: true });
  }

  goto(url) { return this.send('Page.navigate', { url }); }
  reload() { return this.send('Page.reload', {}); }

  // Runs before any script of every document the page loads from now on.
  addInitScript(fn, arg) { return this.send('Page.addScriptToEvaluateOnNewDocument', { source: call(fn, arg) }); }

  async evaluate(fn, arg) {
    return unwrap(await this.send('Runtime.evaluate', { expression: call(fn, arg), awaitPromise: true, returnByValue: true }));
  }

  // Touch points in CSS pixels: [{ x, y, id }]. touchStart and touchMove name every finger down,
  // touchEnd the fingers that lift ([] lifts them all).
  touch(type, points) { return this.send('Input.dispatchTouchEvent', { type, touchPoints: points }); }

  // A key of the keyboard by its letter (a to z).
  key(type, letter) {
    const code = letter.toUpperCase().charCodeAt(0);
    return this.send('Input.dispatchKeyEvent', {
      type: type === 'down' ? 'keyDown' : 'keyUp', key: letter, code: `Key${letter.toUpperCase()}`,
      windowsVirtualKeyCode: code, nativeVirtualKeyCode: code, ...(type === 'down' ? { text: letter } : {}),
    });
  }

  // A key that types nothing (F9, Escape), pressed and let go.
  async pressKey(key, keyCode) {
    for (const type of ['rawKeyDown', 'keyUp'])
      await this.send('Input.dispatchKeyEvent', { type, key, code: key, windowsVirtualKeyCode: keyCode, nativeVirtualKeyCode: keyCode });
  }

  // A PNG of what the page shows, written to `path` when given; returns the PNG's base64.
  async screenshot(path) {
    const { data } = await this.send('Page.captureScreenshot', { format: 'png' });
    if (path) writeFileSync(path, Buffer.from(data, 'base64'));
    return data;
  }

  wait(ms) { return new Promise((resolve) => setTimeout(resolve, ms)); }

  close() { return this.connection.send('Target.closeTarget', { targetId: this.targetId }); }
}

export async function launch(executablePath, args) {
  const profile = mkdtempSync(join(tmpdir(), 'kindlewood-chromium-'));
  const child = spawn(executablePath, [...args, '--remote-debugging-pipe', `--user-data-dir=${profile}`, 'about:blank'],
    { stdio: ['ignore', 'ignore', 'pipe', 'pipe', 'pipe'] });
  let errors = '';
  child.stderr.on('data', (chunk) => { errors = (errors + chunk).slice(-4000); });
  const connection = new Connection(child.stdio[3], child.stdio[4]);
  const exited = new Promise((resolve) => child.on('exit', (code, signal) => {
    connection.close(`chromium ended (${signal ?? code})${errors ? ': ' + errors.trim().split('\n').slice(-3).join(' | ') : ''}`);
    resolve();
  }));
  child.on('error', (error) => connection.close(`chromium did not start: ${error.message}`));
  await connection.send('Browser.getVersion');

  return {
    // A page in a context of its own (its own storage, like a fresh profile), sized as a phone.
    async newPage({ width, height, scale = 1 }) {
      const { browserContextId } = await connection.send('Target.createBrowserContext', {});
      const { targetId } = await connection.send('Target.createTarget', { url: 'about:blank', browserContextId });
      const { sessionId } = await connection.send('Target.attachToTarget', { targetId, flatten: true });
      const page = new Page(connection, sessionId, targetId);
      await Promise.all([page.send('Page.enable'), page.send('Runtime.enable'), page.send('Inspector.enable')]);
      await page.setViewport({ width, height, scale });
      await page.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
      return page;
    },
    async close() {
      connection.send('Browser.close').catch(() => {});
      const killer = setTimeout(() => child.kill('SIGKILL'), 5000);
      await exited;
      clearTimeout(killer);
      rmSync(profile, { recursive: true, force: true });
    },
  };
}
