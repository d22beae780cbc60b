// The page played in headless Chromium, as a player on a phone would: the first frame, touch and
// mouse through the age gate and onto PLAY, the bot winning a level, the progress kept over a reload,
// and a clear message for a bad link. Usage: node web_test.mjs BUILD_DIR OUT_DIR
import { execSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { createRequire } from 'node:module';
import { serve } from './serve.mjs';

const [buildDir = 'build/web', outDir = 'build/web-test'] = process.argv.slice(2);
const require = createRequire(path.join(process.env.WEBFLING_NODE_MODULES || 'node_modules', 'x'));
const { chromium } = require('playwright-core');

const kPhone = { width: 390, height: 844 };
const failures = [];
function check(ok, what) {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  if (!ok) failures.push(what);
}

// Chromium's flags for a closed network and a software GPU; the sandbox is dropped only for root,
// which Chromium refuses to sandbox.
export async function launch(userDataDir) {
  const executablePath = execSync('command -v chromium', { shell: '/bin/sh' }).toString().trim();
  const args = ['--headless=new', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
                '--disable-background-networking', '--disable-component-update', '--disable-sync',
                '--no-first-run', '--autoplay-policy=user-gesture-required'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  return chromium.launchPersistentContext(userDataDir, {
    executablePath, headless: true, args, viewport: kPhone, deviceScaleFactor: 3, isMobile: true, hasTouch: true,
  });
}

// The console of one page, with waits for a line.
export function watchConsole(page) {
  const lines = [];
  const waiters = [];
  page.on('console', (m) => {
    const text = m.text();
    lines.push(text);
    for (const w of [...waiters]) if (w.re.test(text)) { waiters.splice(waiters.indexOf(w), 1); w.resolve(text.match(w.re)); }
  });
  page.on('pageerror', (e) => lines.push('pageerror: ' + e.message));
  return {
    lines,
    waitFor(re, ms) {
      for (const l of lines) if (re.test(l)) return Promise.resolve(l.match(re));
      return new Promise((resolve, reject) => {
        const w = { re, resolve };
        waiters.push(w);
        setTimeout(() => { const i = waiters.indexOf(w); if (i >= 0) { waiters.splice(i, 1); reject(new Error(`no console line ${re} within ${ms / 1000} s`)); } }, ms);
      });
    },
  };
}

// Distinct colours in a screenshot, and the colour at a point of it (fractions of the canvas), read
// back by the page itself from the PNG.
async function screenFacts(page, png, points = []) {
  return page.evaluate(async ({ b64, points }) => {
    const img = new Image();
    img.src = 'data:image/png;base64,' + b64;
    await img.decode();
    const c = document.createElement('canvas');
    c.width = img.width; c.height = img.height;
    const g = c.getContext('2d');
    g.drawImage(img, 0, 0);
    const data = g.getImageData(0, 0, c.width, c.height).data;
    const colours = new Set();
    for (let i = 0; i < data.length; i += 4 * 7) colours.add((data[i] << 16) | (data[i + 1] << 8) | data[i + 2]);
    const rect = document.getElementById('canvas').getBoundingClientRect();
    const scale = img.width / window.innerWidth;
    const at = points.map(([fx, fy]) => {
      const x = Math.round((rect.left + fx * rect.width) * scale), y = Math.round((rect.top + fy * rect.height) * scale);
      const i = (y * c.width + x) * 4;
      return [data[i], data[i + 1], data[i + 2]];
    });
    return { colours: colours.size, at };
  }, { b64: png.toString('base64'), points });
}

async function canvasPoint(page, fx, fy) {
  const r = await page.locator('#canvas').boundingBox();
  return [r.x + fx * r.width, r.y + fy * r.height];
}

async function until(what, ms, probe) {
  const end = Date.now() + ms;
  for (;;) {
    const v = await probe();
    if (v) return v;
    if (Date.now() > end) throw new Error(`${what}: not within ${ms / 1000} s`);
    await new Promise((r) => setTimeout(r, 250));
  }
}

const isGreenPlay = ([r, g, b]) => g > 150 && r < 120 && b < 140;  // the PLAY button's green

async function main() {
  fs.mkdirSync(outDir, { recursive: true });
  const server = await serve(buildDir);
  const base = `http://127.0.0.1:${server.address().port}/`;
  const userDataDir = fs.mkdtempSync(path.join(os.tmpdir(), 'webfling-chromium-'));
  const context = await launch(userDataDir);
  try {
    // 1. The first frame, portrait, at the phone's pixel ratio.
    let page = await context.newPage();
    let log = watchConsole(page);
    await page.goto(base);
    await log.waitFor(/^window: /, 60000);
    const first = await until('a first frame with many colours', 30000, async () => {
      const png = await page.screenshot();
      const facts = await screenFacts(page, png);
      return facts.colours >= 64 ? { png, facts } : null;
    });
    fs.writeFileSync(path.join(outDir, 'first-frame.png'), first.png);
    check(first.facts.colours >= 64, `first frame drawn (${first.facts.colours} colours, ${outDir}/first-frame.png)`);
    const size = await page.evaluate(() => {
      const c = document.getElementById('canvas'), r = c.getBoundingClientRect();
      return { w: c.width, h: c.height, cw: r.width, ch: r.height, dpr: devicePixelRatio };
    });
    check(Math.abs(size.w - size.cw * size.dpr) <= 2 && Math.abs(size.h - size.ch * size.dpr) <= 2 && size.ch >= size.cw,
          `portrait canvas at the pixel ratio (${size.w} x ${size.h} pixels for ${size.cw} x ${size.ch} points at ${size.dpr})`);

    // 2. A finger on CONFIRM passes the age gate (and lets sound start); a mouse click presses PLAY.
    const [cx, cy] = await canvasPoint(page, 0.5, 0.69);
    await page.touchscreen.tap(cx, cy);
    const audio = await until('sound running after the first touch', 10000,
                              () => page.evaluate(() => Module.SDL2 && Module.SDL2.audioContext && Module.SDL2.audioContext.state === 'running'));
    check(audio, 'sound starts with the first touch');
    const menu = await until('the menu with PLAY after the age gate', 60000, async () => {
      const png = await page.screenshot();
      const facts = await screenFacts(page, png, [[0.37, 0.713], [0.8, 0.713]]);
      return facts.at.every(isGreenPlay) ? png : null;
    });
    fs.writeFileSync(path.join(outDir, 'menu.png'), menu);
    check(true, `the age gate passed by touch; the menu shows PLAY (${outDir}/menu.png)`);
    const levelBefore = await page.evaluate(() => Module._webfling_stored_level());
    const panel = () => page.evaluate(() => Module.UTF8ToString(Module._webfling_shown_panel()));
    check(await panel() === 'MainMenu', `the main menu's panel is up (${await panel()})`);
    const [px, py] = await canvasPoint(page, 0.5, 0.713);
    await page.mouse.click(px, py);
    await until('PLAY pressed: the gameplay panel', 15000, async () => (await panel()) === 'Gameplay');
    await page.waitForTimeout(1500);
    fs.writeFileSync(path.join(outDir, 'playing.png'), await page.screenshot());
    check(true, `a mouse click pressed PLAY: the level is on (${outDir}/playing.png)`);

    // The page hidden and shown again reaches the game as going to the background and back, and the ad
    // network hears of it.
    const setHidden = (hidden) => page.evaluate((hidden) => {
      Object.defineProperty(document, 'hidden', { configurable: true, get: () => hidden });
      Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (hidden ? 'hidden' : 'visible') });
      document.dispatchEvent(new Event('visibilitychange'));
    }, hidden);
    await setHidden(true);
    await page.waitForTimeout(1000);
    await setHidden(false);
    const journal = await until('the ad network told of the background and the return', 15000, () => page.evaluate(() => {
      try {
        const text = Module.FS.readFile('/libsdl/webfling/webfling/events.jsonl', { encoding: 'utf8' });
        const states = text.split('\n').filter((l) => l.includes('application_state_changed'));
        return states.some((l) => /"paused":\s*true/.test(l)) && states.some((l) => /"paused":\s*false/.test(l)) ? states : null;
      } catch (e) {
        return null;
      }
    }));
    check(journal.length >= 2, `page hidden and shown: background and foreground reach the ad network (${journal.length} journal lines)`);

    // The page follows a resize (a phone turned, a browser bar hidden).
    await page.setViewportSize({ width: 430, height: 932 });
    const resized = await until('the canvas following a resize', 10000, () => page.evaluate(() => {
      const c = document.getElementById('canvas'), r = c.getBoundingClientRect();
      return Math.abs(c.height - r.height * devicePixelRatio) <= 2 && r.height > 900 ? [c.width, c.height] : null;
    }));
    check(!!resized, `the canvas follows a resize (${resized.join(' x ')} pixels)`);
    await page.setViewportSize(kPhone);
    await page.close();

    // 3. The bot plays a level in the page.
    page = await context.newPage();
    log = watchConsole(page);
    await page.goto(base + '?autoplay&headless&levels=1');
    const m = await log.waitFor(/^browser autoplay: levels won (\d+), lost (\d+), frames (\d+), sim_fps (\d+)/, 300000);
    console.log('     ' + m[0]);
    check(Number(m[1]) === 1, `the bot won a level in the page (W = ${m[1]}, L = ${m[2]})`);
    await page.evaluate(() => window.webflingSaved());
    await page.close();

    // 4. A reload resumes at the stored level.
    page = await context.newPage();
    log = watchConsole(page);
    await page.goto(base);
    await until('the game running again', 60000, () => page.evaluate(() => window.webfling && window.webfling.running));
    const levelAfter = await page.evaluate(() => Module._webfling_stored_level());
    check(levelAfter === levelBefore + 1, `a reload resumes at the stored level (${levelBefore} before the bot's win, ${levelAfter} after)`);
    await page.waitForTimeout(6000);
    fs.writeFileSync(path.join(outDir, 'resumed.png'), await page.screenshot());

    // A lost GL context: the game comes back on a fresh one, at the same stored level.
    await page.evaluate(() => {
      window.beforeTheLoss = true;
      const ext = document.getElementById('canvas').getContext('webgl2').getExtension('WEBGL_lose_context');
      ext.loseContext();
      setTimeout(() => ext.restoreContext(), 300);
    });
    await until('the game running again after a lost GL context', 60000, () => page.evaluate(
      () => !window.beforeTheLoss && window.webfling && window.webfling.running));
    const back = await until('drawing again after a lost GL context', 30000, async () => {
      const png = await page.screenshot();
      return (await screenFacts(page, png)).colours >= 64 ? png : null;
    });
    fs.writeFileSync(path.join(outDir, 'after-context-loss.png'), back);
    check(await page.evaluate(() => Module._webfling_stored_level()) === levelAfter,
          `a lost GL context is rebuilt and the game goes on at the stored level (${outDir}/after-context-loss.png)`);
    await page.close();

    // 5. A bad link explains itself in the page.
    for (const [query, expect] of [['?variant=sideways', /variant/], ['?lvl=3', /unknown parameter 'lvl'/], ['?levels=0', /levels/]]) {
      page = await context.newPage();
      log = watchConsole(page);
      await page.goto(base + query);
      const text = await until(`a message for ${query}`, 60000, () => page.evaluate(() => {
        const box = document.getElementById('message');
        return box.style.display === 'block' ? box.textContent : null;
      }));
      check(expect.test(text), `${query} shows a message: ${JSON.stringify(text.slice(0, 120))}`);
      if (query === '?variant=sideways') fs.writeFileSync(path.join(outDir, 'bad-parameter.png'), await page.screenshot());
      await page.close();
    }
  } catch (e) {
    failures.push(String(e.message || e));
    console.log('FAIL ' + (e.message || e));
  } finally {
    await context.close();
    server.closeAllConnections();
    server.close();
    fs.rmSync(userDataDir, { recursive: true, force: true });
  }
  if (failures.length) {
    console.log(`test-web: ${failures.length} failed`);
    process.exit(1);
  }
  console.log('test-web: all passed');
  process.exit(0);
}

if (import.meta.url.endsWith(path.basename(process.argv[1] || ''))) await main();
