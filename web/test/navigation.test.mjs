// Navigation built in the page: a scene whose geometry has no baked tile gets its mesh
// from the page's own Recast, agents walk on it, and the built tile is kept in IndexedDB
// for the next visit. Needs the site built by `scripts/web --build-only`.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { startBrowser, waitFor } from '../browser_harness.mjs';

let browser;
before(async () => { browser = await startBrowser(); });
after(async () => { await browser?.close(); });

// Before the game starts, the tiles baked for the shipped scenes are taken out of the
// packed files, as if this geometry had never been baked: the page must build its own.
// Runs in the page, before its own scripts.
function withoutBakedTiles() {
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
          window.hiddenTiles[name] = module.FS.readFile(`${folder}/${name}`);
          module.FS.unlink(`${folder}/${name}`);
        }
        return module;
      };
    },
  });
}

// The tile built in the page, kept with the saves, and the one the desktop baked for the
// same geometry (both as cache entries: a 32-byte header, then Detour's tile data).
function builtAndBaked(page) {
  return page.evaluate(() => {
    const [name, ...more] = duskmere.module.FS.readdir('/save/navmesh').filter((n) => n.endsWith('.navmesh'));
    if (!name || more.length) return null;
    const baked = window.hiddenTiles[name];
    const built = duskmere.module.FS.readFile(`/save/navmesh/${name}`);
    return { built: Array.from(built), baked: baked && Array.from(baked) };
  });
}

// Where Detour's tile data starts its bounding-volume tree, its last section: after the
// header, vertices, polygons, links and the detail meshes, vertices and triangles.
function treeOffset(entry) {
  const counts = new DataView(Uint8Array.from(entry).buffer, 32);
  const count = (k) => counts.getInt32(4 * k, true);
  const [polys, verts, links, details, detailVerts, detailTris] = [6, 7, 8, 9, 10, 11].map(count);
  return 32 + 100 + 12 * verts + 32 * polys + 12 * links + 12 * details + 12 * detailVerts + 4 * detailTris;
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
  const { context, page } = await browser.open('?bot=scene&scene=2&verbose', withoutBakedTiles);
  await waitFor(page, () => duskmere.scene === 2 && duskmere.frames >= 5);
  assert.ok(await page.evaluate(() => Object.keys(window.hiddenTiles).length > 0), 'baked tiles were there to hide');
  const built = await builds(page);
  assert.equal(built.length, 1, `one build: ${JSON.stringify(built)}`);
  assert.equal(built[0].status, 0);
  assert.ok(built[0].polygons > 0 && built[0].bytes > 0, JSON.stringify(built[0]));
  console.log(`level 1 built in the page in ${Math.round(built[0].ms)} ms: ${built[0].polygons} polygons, ` +
              `${built[0].bytes} bytes`);
  // The same polygons, vertices and detail as the desktop's; only the search tree over
  // them may order its nodes differently (the two builds sort with different libraries).
  const tiles = await builtAndBaked(page);
  assert.ok(tiles && tiles.baked, 'the built tile has the key of a baked one');
  assert.equal(tiles.built.length, tiles.baked.length);
  const tree = treeOffset(tiles.baked);
  assert.ok(tree > 132 && tree < tiles.baked.length, `tree at ${tree} of ${tiles.baked.length}`);
  assert.deepEqual(tiles.built.slice(32, tree), tiles.baked.slice(32, tree));
  const route = await pathAcrossLevel1(page);
  assert.ok(route && !route.partial && route.corners.length >= 2, `path: ${JSON.stringify(route)}`);

  await waitFor(page, () => duskmere.ended || duskmere.error !== null, undefined, 240000);
  assert.equal(await page.evaluate(() => duskmere.error), null);
  const log = await page.evaluate(() => duskmere.log);
  assert.ok(log.includes('demo bot: level won'), `the bot won level 1: ${log.slice(-30).join('\n')}`);
  assert.deepEqual(await complaints(page), []);

  // The built tile went to IndexedDB with the saves: the next visit builds nothing.
  await waitFor(page, () => duskmere.saved > 0 && !duskmere.module.duskmere.syncing);
  await page.goto(`${browser.origin}/?scene=2&verbose`);
  await waitFor(page, () => duskmere.scene === 2 && duskmere.frames >= 5);
  assert.deepEqual(await builds(page), []);
  assert.deepEqual(await complaints(page), []);
  const again = await pathAcrossLevel1(page);
  assert.deepEqual(again, route, 'the kept tile is the one built');
  await context.close();
});
