// The browser build in headless Chromium: the page as a phone opens it, driven
// through puppeteer-core. Needs the site built by `scripts/web --build-only`.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { framesLater, startBrowser, waitFor } from '../browser_harness.mjs';

let browser;
before(async () => { browser = await startBrowser(); });
after(async () => { await browser?.close(); });

const openPage = (query, setup) => browser.open(query, setup);

async function gameState(page) {
  return page.evaluate(() => ({ frames: duskmere.frames, scene: duskmere.scene, error: duskmere.error }));
}

// Per half of the canvas: how many pixels differ from that half's most common
// colour and from the black around the lens-shaped view, and the centre of those
// pixels (x within the half).
async function halves(page) {
  return page.evaluate(() => {
    const canvas = document.getElementById('canvas');
    const copy = document.createElement('canvas');
    copy.width = canvas.width; copy.height = canvas.height;
    const g = copy.getContext('2d');
    g.drawImage(canvas, 0, 0);
    const half = Math.floor(copy.width / 2);
    return [0, half].map((x0) => {
      const { data } = g.getImageData(x0, 0, half, copy.height);
      const counts = new Map();
      for (let i = 0; i < data.length; i += 4) {
        const key = (data[i] >> 3) << 10 | (data[i + 1] >> 3) << 5 | data[i + 2] >> 3;
        counts.set(key, (counts.get(key) || 0) + 1);
      }
      counts.delete(0);
      const common = counts.size ? [...counts.entries()].sort((a, b) => b[1] - a[1])[0][0] : 0;
      let other = 0, sumX = 0;
      for (let i = 0; i < data.length; i += 4) {
        const key = (data[i] >> 3) << 10 | (data[i + 1] >> 3) << 5 | data[i + 2] >> 3;
        if (key !== common && key !== 0) { ++other; sumX += (i / 4) % half; }
      }
      return { drawn: other / (data.length / 4), centreX: other ? sumX / other : 0, colours: counts.size };
    });
  });
}

test('the page draws the launch screen, then the menu, in both eyes', async () => {
  const { context, page } = await openPage();
  await waitFor(page, () => duskmere.scene === 0 && duskmere.frames >= 3);
  const started = await page.evaluate(() => duskmere.firstFrame);
  console.log(`first frame ${Math.round(started)} ms after the page opened`);
  for (const eye of await halves(page)) assert.ok(eye.drawn > 0.01, `launch screen eye: ${JSON.stringify(eye)}`);
  await waitFor(page, () => duskmere.scene === 1);
  await waitFor(page, (f) => duskmere.frames > f, (await gameState(page)).frames + 10);
  for (const eye of await halves(page)) assert.ok(eye.drawn > 0.01, `menu eye: ${JSON.stringify(eye)}`);
  assert.equal((await gameState(page)).error, null);
  await context.close();
});

// The left eye's brightest pixels (white text), as the centre of their columns.
async function whiteCentre(page) {
  return page.evaluate(() => {
    const canvas = document.getElementById('canvas');
    const copy = document.createElement('canvas');
    copy.width = canvas.width; copy.height = canvas.height;
    const g = copy.getContext('2d');
    g.drawImage(canvas, 0, 0);
    const half = Math.floor(copy.width / 2);
    const { data } = g.getImageData(0, 0, half, copy.height);
    let n = 0, sum = 0;
    for (let i = 0; i < data.length; i += 4) {
      if (data[i] > 225 && data[i + 1] > 225 && data[i + 2] > 225) { ++n; sum += (i / 4) % half; }
    }
    return n ? sum / n : null;
  });
}

test('turning the phone turns the view', async () => {
  const { context, page } = await openPage();
  const cdp = await page.createCDPSession();
  // Upright in front of the face, then turned 20 degrees to the left.
  const turnTo = (alpha) => cdp.send('DeviceOrientation.setDeviceOrientationOverride', { alpha, beta: 90, gamma: 0 });
  await turnTo(0);
  await waitFor(page, () => duskmere.scene === 0 && duskmere.frames >= 3);
  await framesLater(page, 3);
  const ahead = await whiteCentre(page);
  await turnTo(20);
  await framesLater(page, 3);
  const turned = await whiteCentre(page);
  assert.equal((await gameState(page)).scene, 0, 'still on the launch screen');
  assert.ok(ahead !== null && turned !== null, 'the title is in sight both times');
  // Turning left brings what was ahead to the right of the picture.
  assert.ok(turned - ahead > 20, `the title moved from x=${ahead} to x=${turned}`);
  await context.close();
});

async function prefs(page) {
  await page.goto(`${browser.origin}/?prefs-dump`);
  await waitFor(page, () => duskmere.log.some((l) => l.includes('\t')) || duskmere.error !== null);
  return page.evaluate(() => Object.fromEntries(duskmere.log.filter((l) => l.includes('\t')).map((l) => {
    const [key, , value] = l.split('\t');
    return [key, Number(value)];
  })));
}

test('the demo bot wins level 1 in the page and the stars stay after a reload', async () => {
  const { context, page } = await openPage('?bot=scene&scene=2&verbose');
  await waitFor(page, () => duskmere.ended || duskmere.error !== null, undefined, 240000);
  assert.equal((await gameState(page)).error, null);
  // The level's navigation came baked from the desktop build: the keys agree (the world's
  // log reaches the page with ?verbose), and the page built nothing.
  const unbaked = await page.evaluate(() => duskmere.log.filter((l) => l.startsWith('navigation:')));
  assert.deepEqual(unbaked, []);
  assert.deepEqual(await page.evaluate(() => duskmere.module.navigationBuilds || []), []);
  // The last flush has reached IndexedDB before the page goes.
  await waitFor(page, () => duskmere.saved > 0 && !duskmere.module.duskmere.syncing);
  const saved = await prefs(page);
  assert.ok(saved.Amount1 >= 1, `stars of level 1 after the reload: ${JSON.stringify(saved)}`);
  await context.close();
});

test('a gamepad moves the player', async () => {
  // A standard-layout pad whose left stick the test pushes.
  const { context, page } = await openPage('?scene=2', () => {
    const buttons = Array.from({ length: 17 }, () => ({ pressed: false, touched: false, value: 0 }));
    window.stubPad = { id: 'stub pad', index: 0, connected: true, mapping: 'standard', axes: [0, 0, 0, 0], buttons,
                       timestamp: 0 };
    navigator.getGamepads = () => { window.stubPad.timestamp = performance.now(); return [window.stubPad]; };
  });
  const position = () => page.evaluate(() => duskmere.module.ccall('dm_web_position', 'string', ['string'], ['Player'])
    .split(' ').map(Number));
  await waitFor(page, () => duskmere.scene === 2 && duskmere.frames >= 30);
  const before = await position();
  assert.equal(before.length, 3, 'the level has a player');
  await page.evaluate(() => { window.stubPad.axes[1] = -1; });  // stick forward
  await framesLater(page, 40);
  await page.evaluate(() => { window.stubPad.axes[1] = 0; });
  const after = await position();
  const moved = Math.hypot(after[0] - before[0], after[2] - before[2]);
  assert.ok(moved > 0.5, `the player moved ${moved} m, from ${before} to ${after}`);
  await context.close();
});
