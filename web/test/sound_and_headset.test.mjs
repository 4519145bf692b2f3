// The page's sound (Web Audio, started by the first tap) and its VR headset sessions
// (WebXR), in headless Chromium.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { framesLater, query, startBrowser, waitFor, width, height } from '../browser_harness.mjs';

let browser;
before(async () => { browser = await startBrowser(); });
after(async () => { await browser?.close(); });

// Headless Chromium lets any page play sound; a phone's browser holds a new audio
// context until a gesture. This makes the page's contexts start held, as there.
function holdSoundUntilAGesture() {
  const Real = window.AudioContext;
  window.AudioContext = class extends Real {
    constructor(options) {
      super(options);
      this.suspend();
    }
  };
}

// The loudest sample of what every voice goes through, over a few reads.
async function loudest(page) {
  return page.evaluate(async () => {
    const listener = duskmere.audioContext.createAnalyser();
    duskmere.audioOutput.connect(listener);
    const samples = new Float32Array(listener.fftSize);
    let peak = 0;
    for (let i = 0; i < 8; ++i) {
      await new Promise((resolve) => setTimeout(resolve, 100));
      listener.getFloatTimeDomainData(samples);
      for (const v of samples) peak = Math.max(peak, Math.abs(v));
    }
    listener.disconnect();
    return peak;
  });
}

// The menu's music, as the player's volume leaves it.
for (const { settings, heard } of [
  { settings: '', heard: true },
  { settings: '?set=sound.master=0', heard: false },
]) {
  test(`sound waits for the first tap, then the menu music is ${heard ? 'heard' : 'silent'} (${settings || 'defaults'})`, async () => {
    const { context, page } = await browser.open(settings, holdSoundUntilAGesture);
    await waitFor(page, () => duskmere.scene === 1 && duskmere.audioContext);
    await framesLater(page, 5);
    assert.equal(await page.evaluate(() => duskmere.audioContext.state), 'suspended');
    assert.ok(await query(page, 'dm_web_voices') >= 1, 'the music plays into the waiting output');

    await page.mouse.click(width / 2, height / 2);
    await waitFor(page, () => duskmere.audioContext.state === 'running', undefined, 10000);
    assert.ok(await query(page, 'dm_web_voices') >= 1, 'something is playing');
    const peak = await loudest(page);
    if (heard) assert.ok(peak > 0.01, `peak ${peak}`);
    else assert.ok(peak < 1e-4, `peak ${peak}`);
    assert.equal(await page.evaluate(() => duskmere.error), null);
    await context.close();
  });
}

// A browser with a headset: navigator.xr offers immersive VR, and its session's frames
// carry a viewer turned by `xrStub.yaw` degrees (to the left, WebXR's positive turn).
// The layer's framebuffer is the canvas's (null), so the test sees what the headset would.
function stubHeadset() {
  const stub = { yaw: 0, frames: 0, session: null };
  window.xrStub = stub;
  const views = (gl) => ['left', 'right'].map((eye, i) => {
    const n = 0.1, f = 100, t = n * Math.tan(Math.PI / 4), aspect = (gl.drawingBufferWidth / 2) / gl.drawingBufferHeight;
    const projection = new Float32Array([n / (t * aspect), 0, 0, 0, 0, n / t, 0, 0, 0, 0, -(f + n) / (f - n), -1,
                                         0, 0, -2 * f * n / (f - n), 0]);
    return { eye, projectionMatrix: projection, transform: { position: { x: i ? 0.032 : -0.032, y: 0, z: 0 } } };
  });
  class Session extends EventTarget {
    constructor() { super(); this.renderState = {}; }
    updateRenderState(state) { Object.assign(this.renderState, state); }
    requestReferenceSpace() { return Promise.resolve({}); }
    requestAnimationFrame(callback) {
      return requestAnimationFrame((time) => {
        if (stub.session !== this) return;
        ++stub.frames;
        const half = stub.yaw * Math.PI / 360;
        const gl = this.renderState.baseLayer.gl;
        const pose = {
          transform: { orientation: { x: 0, y: Math.sin(half), z: 0, w: Math.cos(half) },
                       inverse: { matrix: new Float32Array([1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1]) } },
          views: views(gl),
        };
        callback(time, { session: this, getViewerPose: () => pose });
      });
    }
    end() { stub.session = null; this.dispatchEvent(new Event('end')); return Promise.resolve(); }
  }
  window.XRWebGLLayer = class {
    constructor(session, gl) {
      this.gl = gl;
      this.framebuffer = null;
      this.framebufferWidth = gl.drawingBufferWidth;
      this.framebufferHeight = gl.drawingBufferHeight;
    }
    getViewport(view) {
      const w = this.framebufferWidth / 2;
      return { x: view.eye === 'left' ? 0 : w, y: 0, width: w, height: this.framebufferHeight };
    }
  };
  WebGL2RenderingContext.prototype.makeXRCompatible = () => Promise.resolve();
  Object.defineProperty(navigator, 'xr', { configurable: true, value: {
    isSessionSupported: (mode) => Promise.resolve(mode === 'immersive-vr'),
    requestSession: () => { stub.session = new Session(); return Promise.resolve(stub.session); },
  } });
}

// Brightness at the top-left corner of each half of the canvas: the viewer's lens
// distortion blacks these out; a headset's undistorted eyes reach them.
function eyeCorners(page) {
  return page.evaluate(() => {
    const canvas = document.getElementById('canvas');
    const copy = document.createElement('canvas');
    copy.width = canvas.width; copy.height = canvas.height;
    const g = copy.getContext('2d');
    g.drawImage(canvas, 0, 0);
    return [2, Math.floor(canvas.width / 2) + 2].map((x) => {
      const [r, gr, b] = g.getImageData(x, 2, 1, 1).data;
      return r + gr + b;
    });
  });
}

test('a tap enters the headset session, the head follows the viewer, and ending it returns to the page', async () => {
  const { context, page } = await browser.open('', stubHeadset);
  await waitFor(page, () => duskmere.scene === 0 && duskmere.frames >= 3 && duskmere.enterVR);
  assert.equal(await page.evaluate(() => duskmere.headset), false);

  await page.mouse.click(width / 2, height / 2);
  await waitFor(page, () => duskmere.headset && xrStub.frames >= 5, undefined, 10000);
  const frames = await page.evaluate(() => duskmere.frames);
  await page.evaluate(() => { xrStub.yaw = 30; });
  await waitFor(page, (f) => duskmere.frames >= f, frames + 5);
  // The session drives the game: its frames are the game's.
  const counts = await page.evaluate(() => ({ game: duskmere.frames, session: xrStub.frames }));
  assert.ok(counts.session >= 10, JSON.stringify(counts));
  // Turned left in WebXR's axes is turned left in the game's.
  assert.ok(Math.abs(await query(page, 'dm_web_head_yaw') + 30) < 1, `yaw ${await query(page, 'dm_web_head_yaw')}`);
  for (const corner of await eyeCorners(page)) assert.ok(corner > 0, 'both eyes drawn into the layer, undistorted');

  await page.evaluate(() => xrStub.session.end());
  await waitFor(page, () => !duskmere.headset);
  const ended = await page.evaluate(() => xrStub.frames);
  await framesLater(page, 10);
  assert.equal(await page.evaluate(() => xrStub.frames), ended, 'no session frames after the end');
  assert.ok(Math.abs(await query(page, 'dm_web_head_yaw')) < 1, 'the head is the page\'s again');
  assert.deepEqual(await eyeCorners(page), [0, 0], 'the viewer\'s stereo view again');
  assert.equal(await page.evaluate(() => duskmere.error), null);
  await context.close();
});
