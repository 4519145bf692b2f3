// What the page tests (web/test/) share: a static server for the built site,
// headless Chromium through puppeteer-core, a fresh profile per page. Needs the
// site built by `scripts/web --build-only`.
import { createServer } from 'node:http';
import { readFile } from 'node:fs/promises';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';

const here = path.dirname(fileURLToPath(import.meta.url));
const site = process.env.DUSKMERE_SITE || path.resolve(here, '../build/web/site');
const types = { '.html': 'text/html', '.js': 'text/javascript', '.mjs': 'text/javascript', '.wasm': 'application/wasm' };
export const width = 640, height = 360;

// Serves the site folder only: paths that leave it are refused.
function serve() {
  return new Promise((resolve) => {
    const server = createServer(async (req, res) => {
      const name = decodeURIComponent(new URL(req.url, 'http://x').pathname);
      const file = path.resolve(site, '.' + (name.endsWith('/') ? name + 'index.html' : name));
      if (!file.startsWith(site + path.sep)) { res.writeHead(403).end(); return; }
      try {
        const body = await readFile(file);
        res.writeHead(200, { 'content-type': types[path.extname(file)] || 'application/octet-stream' }).end(body);
      } catch {
        res.writeHead(404).end();
      }
    });
    server.listen(0, '127.0.0.1', () => resolve({ server, origin: `http://127.0.0.1:${server.address().port}` }));
  });
}

export async function startBrowser() {
  const { server, origin } = await serve();
  const args = ['--headless=new', '--use-angle=swiftshader', '--enable-unsafe-swiftshader'];
  // Chromium's sandbox refuses to start as root; anyone else keeps it.
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({ executablePath: process.env.CHROMIUM || '/usr/bin/chromium', headless: true, args });
  return {
    origin,
    // A fresh profile per page, so saves are only those the test makes. `setup` runs
    // before the page's own scripts.
    async open(query = '', setup) {
      const context = await browser.createBrowserContext();
      const page = await context.newPage();
      await page.setViewport({ width, height });
      page.on('pageerror', (e) => console.log('page error:', e.message));
      if (setup) await page.evaluateOnNewDocument(setup);
      await page.goto(`${origin}/${query}`);
      return { context, page };
    },
    async close() {
      await browser.close();
      server.close();
    },
  };
}

export async function waitFor(page, predicate, arg, timeout = 60000) {
  await page.waitForFunction(predicate, { timeout, polling: 100 }, arg);
}

export async function framesLater(page, count) {
  const frames = await page.evaluate(() => duskmere.frames);
  await waitFor(page, (f) => duskmere.frames >= f, frames + count);
}

// Calls one of the module's exported queries.
export function query(page, name, type = 'number') {
  return page.evaluate((n, t) => duskmere.module.ccall(n, t, [], []), name, type);
}
