// Navigation built in the page: a scene whose geometry has no baked tile gets its mesh
// from the page's own Recast, agents walk on it, and the built tile is kept in IndexedDB
// for the next visit. Needs the site built by `scripts/web --build-only`.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { createServer } from 'node:http';
import { readFile } from 'node:fs/promises';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';

const here = path.dirname(fileURLToPath(import.meta.url));
const site = process.env.DUSKMERE_SITE || path.resolve(here, '../../build/web/site');
const types = { '.html': 'text/html', '.js': 'text/javascript', '.mjs': 'text/javascript', '.wasm': 'application/wasm' };

let server, browser, origin;

before(async () => {
  server = createServer(async (req, res) => {
    const name = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    const file = path.resolve(site, '.' + (name.endsWith('/') ? name + 'index.html' : name));
    if (!file.startsWith(site + path.sep)) { res.writeHead(403).end(); return; }
    readFile(file).then(
      (body) => res.writeHead(200, { 'content-type': types[path.extname(file)] || 'application/octet-stream' }).end(body),
      () => res.writeHead(404).end());
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  origin = `http://127.0.0.1:${server.address().port}`;
  const args = ['--headless=new', '--use-angle=swiftshader', '--enable-unsafe-swiftshader'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');  // the sandbox refuses root
  browser = await puppeteer.launch({ executablePath: process.env.CHROMIUM || '/usr/bin/chromium', headless: true, args });
});

after(async () => {
  await browser?.close();
  server?.close();
});

// Before the game starts, the tiles baked for the shipped scenes are taken out of the
// packed files, as if this geometry had never been baked: the page must build its own.
function withoutBakedTiles(page) {
  return page.evaluateOnNewDocument(() => {
    let wrapped;
    Object.defineProperty(window, 'createDuskmere', {
      configurable: true,
      get: () => wrapped,
      set: (factory) => {
        wrapped = async (options) => {
          const module = await factory(options);
          const folder = '/baked/duskmere/navmesh';
          window.hiddenTiles = {};
          for (const name of module.FS.readdir(folder).filter((n) => n.endsWith('.navmesh'))) {
            window.hiddenTiles[name] = module.FS.stat(`${folder}/${name}`).size;
            module.FS.unlink(`${folder}/${name}`);
          }
          return module;
        };
      },
    });
  });
}

async function waitFor(page, predicate, arg, timeout = 60000) {
  await page.waitForFunction(predicate, { timeout, polling: 100 }, arg);
}

// The world's log reaches the page with ?verbose.
const complaints = (page) => page.evaluate(() => duskmere.log.filter((l) => l.startsWith('navigation:')));
const builds = (page) => page.evaluate(() => duskmere.module.navigationBuilds || []);

// A path across level 1, from where the player starts to the exit, over the newest mesh.
function pathAcrossLevel1(page) {
  return page.evaluate(() => {
    const at = (p) => duskmere.module.ccall('dm_web_position', 'string', ['string'], [p]).split(' ').map(Number);
    return duskmere.module.navigationPath(at('Levels/Level1/Start'), at('Levels/Level1/Exit'));
  });
}

test('a level with no baked tile gets its mesh built in the page, and the bot wins on it', async () => {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport({ width: 640, height: 360 });
  await withoutBakedTiles(page);
  await page.goto(`${origin}/?bot=scene&scene=2&verbose`);
  await waitFor(page, () => duskmere.scene === 2 && duskmere.frames >= 5);
  assert.ok(Object.keys(await page.evaluate(() => window.hiddenTiles)).length > 0, 'baked tiles were there to hide');
  const built = await builds(page);
  assert.equal(built.length, 1, `one build: ${JSON.stringify(built)}`);
  assert.equal(built[0].status, 0);
  assert.ok(built[0].polygons > 0 && built[0].bytes > 0, JSON.stringify(built[0]));
  console.log(`level 1 built in the page in ${Math.round(built[0].ms)} ms: ${built[0].polygons} polygons, ` +
              `${built[0].bytes} bytes (baked: ${JSON.stringify(await page.evaluate(() => window.hiddenTiles))})`);
  const route = await pathAcrossLevel1(page);
  assert.ok(route && !route.partial && route.corners.length >= 2, `path: ${JSON.stringify(route)}`);

  await waitFor(page, () => duskmere.ended || duskmere.error !== null, undefined, 240000);
  assert.equal(await page.evaluate(() => duskmere.error), null);
  const log = await page.evaluate(() => duskmere.log);
  assert.ok(log.includes('demo bot: level won'), `the bot won level 1: ${log.slice(-30).join('\n')}`);
  assert.deepEqual(await complaints(page), []);

  // The built tile went to IndexedDB with the saves: the next visit builds nothing.
  await waitFor(page, () => duskmere.saved > 0 && !duskmere.module.duskmere.syncing);
  await page.goto(`${origin}/?scene=2&verbose`);
  await waitFor(page, () => duskmere.scene === 2 && duskmere.frames >= 5);
  assert.deepEqual(await builds(page), []);
  assert.deepEqual(await complaints(page), []);
  const again = await pathAcrossLevel1(page);
  assert.deepEqual(again, route, 'the kept tile is the one built');
  await context.close();
});
