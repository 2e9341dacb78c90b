// The web build in a real browser: headless Chromium, driven by puppeteer-core, opens the page that
// scripts/web built, plays a scripted fight to its end screen, reloads the page and finds the progress
// that fight saved; then runs the scenarios that must print the same lines as the native build.
//
//   node tests/web/browser_test.mjs --page DIR --native FLAILSTICK [--scenarios DIR] [--parity all|A.json,B.json]
//   node tests/web/browser_test.mjs --page DIR --screenshot FILE [--args "--scene Street_1 --bot"] [--seconds S]
//
// puppeteer-core comes from FLAILSTICK_PUPPETEER (a node_modules folder, set by scripts/web); the
// browser from FLAILSTICK_CHROMIUM or the first of chromium-headless-shell, chromium on PATH.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { createRequire } from 'node:module';

const here = path.dirname(new URL(import.meta.url).pathname);
const root = path.resolve(here, '../..');

function option(name, fallback) {
  const i = process.argv.indexOf(name);
  return i > 0 && i + 1 < process.argv.length ? process.argv[i + 1] : fallback;
}
function fail(message) {
  console.error(`browser test: ${message}`);
  process.exit(1);
}

const pageDir = option('--page');
if (!pageDir || !fs.existsSync(path.join(pageDir, 'flailstick.html'))) fail(`--page: no flailstick.html in ${pageDir}`);
const scenarioDir = option('--scenarios', path.join(root, 'tests/scenarios'));
const native = option('--native');
const screenshot = option('--screenshot');

const require = createRequire(path.join(process.env.FLAILSTICK_PUPPETEER || path.join(root, 'node_modules'), 'x.js'));
let puppeteer;
try {
  puppeteer = require('puppeteer-core');
} catch (e) {
  fail(`puppeteer-core is not installed in ${process.env.FLAILSTICK_PUPPETEER} (scripts/web test installs it)`);
}

function findBrowser() {
  if (process.env.FLAILSTICK_CHROMIUM) return process.env.FLAILSTICK_CHROMIUM;
  for (const name of ['chromium-headless-shell', 'chromium', 'chromium-browser']) {
    for (const dir of (process.env.PATH || '').split(':')) {
      const file = path.join(dir, name);
      if (dir && fs.existsSync(file)) return file;
    }
  }
  fail('no chromium-headless-shell or chromium on PATH (set FLAILSTICK_CHROMIUM)');
}

// ---- a static server on 127.0.0.1 for the page and the scenario files ----------------------------
const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.json': 'application/json',
                '.data': 'application/octet-stream' };
function serve() {
  const server = http.createServer((req, res) => {
    const url = new URL(req.url, 'http://127.0.0.1');
    let file;
    if (url.pathname === '/config') {
      // The remote configuration the page's game fetches through the browser.
      res.writeHead(200, { 'Content-Type': 'text/plain' });
      res.end('[AppKey]key-fetched-by-the-browser[/AppKey]');
      return;
    }
    if (url.pathname.startsWith('/scenarios/')) file = path.join(scenarioDir, url.pathname.slice('/scenarios/'.length));
    else file = path.join(pageDir, url.pathname);
    const base = url.pathname.startsWith('/scenarios/') ? scenarioDir : pageDir;
    if (!path.resolve(file).startsWith(path.resolve(base)) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      res.writeHead(404);
      res.end();
      return;
    }
    res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream', 'Cache-Control': 'no-store' });
    fs.createReadStream(file).pipe(res);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

// ---- running a scenario in the page --------------------------------------------------------------
async function runInPage(page, origin, scenario, args, timeoutMs) {
  const query = new URLSearchParams({ scenario: `/scenarios/${scenario}` });
  if (args) query.set('args', args);
  await page.goto(`${origin}/flailstick.html?${query}`, { waitUntil: 'load' });
  await page.waitForFunction(() => typeof Module !== 'undefined' && Module.exitStatus !== undefined,
                             { timeout: timeoutMs, polling: 200 });
  // Saves are copied out to IndexedDB after the run; wait for the copies to land.
  await page.waitForFunction(() => !Module.syncingSaves, { timeout: 30000, polling: 100 });
  return page.evaluate(() => ({ status: Module.exitStatus, lines: Module.printed.slice(), synced: Module.savesSynced }));
}

function nativeLines(scenario) {
  try {
    return execFileSync(native, ['scenario', path.join(scenarioDir, scenario)], { encoding: 'utf8', maxBuffer: 64 << 20 })
      .split('\n').filter((l) => l.length > 0);
  } catch (e) {
    fail(`the native build failed ${scenario} (exit ${e.status}): ${String(e.stdout || '').split('\n').slice(-2).join(' ')}`);
  }
}

const browserPath = findBrowser();
const userData = fs.mkdtempSync(path.join(os.tmpdir(), 'flailstick-browser-'));
const flags = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
               '--disable-component-update', '--disable-sync', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
               `--user-data-dir=${userData}`];
// Chromium refuses to start as root with its sandbox; a normal user keeps it.
if (process.getuid && process.getuid() === 0) flags.push('--no-sandbox');

const server = await serve();
const origin = `http://127.0.0.1:${server.address().port}`;
const browser = await puppeteer.launch({ executablePath: browserPath, headless: true, args: flags, userDataDir: userData });
let passed = 0;
let failed = 0;
function check(name, ok, detail) {
  if (ok) {
    passed++;
    console.log(`ok   ${name}`);
  } else {
    failed++;
    console.log(`FAIL ${name}${detail ? `: ${detail}` : ''}`);
  }
}

try {
  const page = await browser.newPage();
  page.on('pageerror', (e) => console.log(`page error: ${e.message}`));
  if (process.env.FLAILSTICK_BROWSER_VERBOSE) page.on('console', (m) => console.log(`page: ${m.text()}`));
  if (screenshot) {
    const args = option('--args', '--scene Street_1 --bot');
    const seconds = Number(option('--seconds', '12'));
    await page.setViewport({ width: 1280, height: 720 });
    await page.goto(`${origin}/flailstick.html?${new URLSearchParams({ args })}`, { waitUntil: 'load' });
    // --clicks "X,Y@S;...": presses on the page at those points (0..1 of the page) at those seconds.
    const clicks = option('--clicks', '').split(';').filter((c) => c).map((c) => {
      const [at, time] = c.split('@');
      const [x, y] = at.split(',').map(Number);
      return { x: x * 1280, y: y * 720, time: Number(time) };
    }).sort((a, b) => a.time - b.time);
    const start = Date.now();
    const wait = (until) => new Promise((r) => setTimeout(r, Math.max(0, until * 1000 - (Date.now() - start))));
    for (const c of clicks) {
      await wait(c.time);
      await page.mouse.click(c.x, c.y, { delay: 80 });
    }
    // --fingers "X,Y>X2,Y2|X,Y>X2,Y2@S": fingers down together at S seconds, each dragged to its second
    // point, and held there through the picture (two sticks for two players).
    const fingers = option('--fingers');
    if (fingers) {
      const [route, time] = fingers.split('@');
      const paths = route.split('|').map((p) => p.split('>').map((xy) => xy.split(',').map(Number)));
      const at = (t) => paths.map(([a, b], id) => ({ id, x: (a[0] + (b[0] - a[0]) * t) * 1280, y: (a[1] + (b[1] - a[1]) * t) * 720 }));
      const cdp = await page.createCDPSession();
      await wait(Number(time));
      await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: at(0) });
      for (let i = 1; i <= 10; i++) {
        await new Promise((r) => setTimeout(r, 30));
        await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: at(i / 10) });
      }
    }
    await wait(seconds);
    await page.screenshot({ path: screenshot });
    console.log(`browser test: the page after ${seconds} s saved as ${screenshot}`);
  } else {
    const dataDir = '--data-dir /libsdl/browser-test';
    // A fight played to its end screen; its stars and the next level are saved.
    const fight = await runInPage(page, origin, 'web/fight_to_end_screen.json', dataDir, 300000);
    check('a scripted fight plays to its end screen', fight.status === 0, fight.lines.slice(-3).join(' | '));
    if (process.env.FLAILSTICK_BROWSER_VERBOSE) console.log(fight.lines.join('\n'));
    check('the fight\'s saves reached IndexedDB', fight.synced > 0, `${fight.synced} copies`);
    // The page reloaded (a new program): the progress is still there.
    await page.reload({ waitUntil: 'load' });
    const kept = await runInPage(page, origin, 'web/progress_survives_reload.json', dataDir, 120000);
    check('the saved progress survives a reload', kept.status === 0, kept.lines.slice(-2).join(' | '));

    // The game in the page (its own loop) fetches its remote configuration through the browser.
    const query = new URLSearchParams({ args: `--config-url ${origin}/config` });
    await page.goto(`${origin}/flailstick.html?${query}`, { waitUntil: 'load' });
    const read = (name) => page.evaluate((n) => (typeof Module !== 'undefined' && Module.calledRun
      ? Module.ccall('flailstick_read', 'string', ['string'], [n]) : ''), name);
    let appKey = '';
    for (let i = 0; i < 100 && appKey !== 'key-fetched-by-the-browser'; i++) {
      await new Promise((r) => setTimeout(r, 200));
      appKey = await read('AdsManager.AppKey');
    }
    check('the running game fetches its remote configuration through the browser',
          appKey === 'key-fetched-by-the-browser', `AdsManager.AppKey is "${appKey}"`);

    // Two fingers at once on a phone's screen: each steers its own player's stick.
    await page.setViewport({ width: 1280, height: 720, hasTouch: true });
    await page.goto(`${origin}/flailstick.html?${new URLSearchParams({ args: '--scene TwoPlayerClassicScene' })}`,
                    { waitUntil: 'load' });
    await page.waitForFunction(() => typeof Module !== 'undefined' && Module.calledRun, { timeout: 60000 });
    await new Promise((r) => setTimeout(r, 6000));  // past the countdown
    const cdp = await page.createCDPSession();
    const fingers = (dx1, dy1, dx2, dy2) => [{ id: 1, x: 320 + dx1, y: 460 + dy1 }, { id: 2, x: 960 + dx2, y: 460 + dy2 }];
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: fingers(0, 0, 0, 0) });
    for (let i = 1; i <= 8; i++) {
      await new Promise((r) => setTimeout(r, 30));
      await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: fingers(10 * i, 0, 0, 10 * i) });
    }
    await new Promise((r) => setTimeout(r, 300));
    const held = {};
    for (const n of ['touches', 'axis:MoveX', 'axis:MoveY', 'axis:MoveX2', 'axis:MoveY2']) held[n] = Number(await read(n));
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    await new Promise((r) => setTimeout(r, 300));
    const after = Number(await read('touches'));
    check('two fingers steer the two players\' sticks, each its own way',
          held.touches === 2 && held['axis:MoveX'] > 0.3 && Math.abs(held['axis:MoveY']) < 0.3 &&
          Math.abs(held['axis:MoveY2']) > 0.3 && Math.abs(held['axis:MoveX2']) < 0.3 && after === 0,
          `${JSON.stringify(held)}, ${after} touches after lifting`);

    // The same scenario prints the same lines in the browser as natively.
    // By default the fights most sensitive to the physics' last bits; --parity all: every scenario
    // that the browser can run (a page serves no configuration).
    if (native) {
      const listed = option('--parity', ['fighters_drive_into_dummy.json', 'bot_wins_street_1.json',
        'hazards_pendulum_kills_an_enemy.json', 'weapons_sword_picked_up_wins.json', 'boxer_level_won_by_bot.json',
        'two_players_player_two_wins.json'].join(','));
      const parity = listed !== 'all' ? listed.split(',')
        : fs.readdirSync(scenarioDir).filter((f) => f.endsWith('.json')).filter((f) => {
          const doc = JSON.parse(fs.readFileSync(path.join(scenarioDir, f), 'utf8'));
          return !('remote' in doc) && !('remoteStatus' in doc);
        }).sort();
      for (const scenario of parity) {
        const web = await runInPage(page, origin, scenario, '', 300000);
        const expected = nativeLines(scenario);
        const lines = web.lines.filter((l) => l.startsWith('{'));
        const first = expected.findIndex((l, i) => l !== lines[i]);
        const same = first < 0 && lines.length === expected.length;
        check(`${scenario} prints the same in the browser as natively`, same,
              same ? '' : `first difference at line ${first}:\n  native: ${expected[first]}\n  web:    ${lines[first]}`);
      }
    }
  }
} finally {
  await browser.close();
  server.close();
  fs.rmSync(userData, { recursive: true, force: true });
}
if (!screenshot) console.log(`browser test: ${passed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
