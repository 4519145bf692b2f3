// WebXR for the page (linked into the module with --js-library). Where the browser
// offers an immersive VR session, Module.duskmere.enterVR starts one (the page calls
// it on a tap: a session needs a gesture). While it lasts, the session's own frames
// drive the game: each hands the viewer's orientation and the eyes' offsets,
// projections and viewports to src/app/web/web_headset.cpp, which draws the eyes into
// the session layer's framebuffer. When the session ends, the page's loop resumes.
mergeInto(LibraryManager.library, {
  $DmHeadset__deps: ['$GL'],
  $DmHeadset: {
    session: null,
    starting: false,
    space: null,
    layerFramebuffer: null,
    framebufferId: 0,

    // The layer's framebuffer under a GL name, so the renderer can bind it like its
    // own; null is the canvas's.
    framebufferName: function(fb) {
      if (!fb) return 0;
      if (fb !== DmHeadset.layerFramebuffer) {
        DmHeadset.forgetFramebuffer();
        var id = GL.getNewId(GL.framebuffers);
        fb.name = id;
        GL.framebuffers[id] = fb;
        DmHeadset.layerFramebuffer = fb;
        DmHeadset.framebufferId = id;
      }
      return DmHeadset.framebufferId;
    },

    forgetFramebuffer: function() {
      if (DmHeadset.framebufferId) GL.framebuffers[DmHeadset.framebufferId] = null;
      DmHeadset.layerFramebuffer = null;
      DmHeadset.framebufferId = 0;
    },

    enter: function() {
      var page = Module.duskmere;
      if (DmHeadset.session || DmHeadset.starting) return Promise.resolve();
      DmHeadset.starting = true;
      // Asked before anything else, while the tap still counts as a gesture.
      return navigator.xr.requestSession('immersive-vr').then(function(session) {
        var gl = GL.currentContext.GLctx;
        var compatible = gl.makeXRCompatible ? gl.makeXRCompatible() : Promise.resolve();
        return compatible.then(function() {
          session.updateRenderState({ baseLayer: new XRWebGLLayer(session, gl) });
          return session.requestReferenceSpace('local');
        }).then(function(space) {
          DmHeadset.session = session;
          DmHeadset.space = space;
          session.addEventListener('end', DmHeadset.ended);
          session.addEventListener('select', function() { Module['_dm_web_headset_select'](); });
          page.headset = true;
          if (page.onHeadsetChanged) page.onHeadsetChanged();
          Module['_dm_web_headset_began']();
          session.requestAnimationFrame(DmHeadset.frame);
        }, function(e) {
          session.end();
          throw e;
        });
      }).catch(function(e) {
        console.warn('duskmere: no VR session: ' + e);
      }).finally(function() {
        DmHeadset.starting = false;
      });
    },

    frame: function(time, xrFrame) {
      var session = DmHeadset.session;
      if (!session) return;
      if (Module.duskmere.ended) { session.end(); return; }
      session.requestAnimationFrame(DmHeadset.frame);
      var pose = xrFrame.getViewerPose(DmHeadset.space);
      if (!pose) return;  // tracking lost for now: the last picture stays
      var layer = session.renderState.baseLayer;
      var at = Module['_dm_web_headset_buffer']() >> 2;
      var o = pose.transform.orientation;
      HEAPF32[at] = o.x; HEAPF32[at + 1] = o.y; HEAPF32[at + 2] = o.z; HEAPF32[at + 3] = o.w;
      var m = pose.transform.inverse.matrix;  // reference space to the viewer's own
      var views = Math.min(pose.views.length, 2);
      for (var i = 0; i < views; ++i) {
        var view = pose.views[i], p = view.transform.position, base = at + 4 + i * 23;
        HEAPF32[base] = m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12];
        HEAPF32[base + 1] = m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13];
        HEAPF32[base + 2] = m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14];
        HEAPF32.set(view.projectionMatrix, base + 3);
        var vp = layer.getViewport(view);
        HEAPF32[base + 19] = vp.x; HEAPF32[base + 20] = vp.y;
        HEAPF32[base + 21] = vp.width; HEAPF32[base + 22] = vp.height;
      }
      Module['_dm_web_headset_frame'](views, DmHeadset.framebufferName(layer.framebuffer),
                                      layer.framebufferWidth, layer.framebufferHeight);
    },

    ended: function() {
      DmHeadset.session = null;
      DmHeadset.forgetFramebuffer();
      var page = Module.duskmere;
      page.headset = false;
      if (page.onHeadsetChanged) page.onHeadsetChanged();
      Module['_dm_web_headset_ended']();
    },
  },

  dm_web_offer_headset__deps: ['$DmHeadset'],
  dm_web_offer_headset: function() {
    var page = Module.duskmere;
    page.headset = false;
    if (!navigator.xr || !navigator.xr.isSessionSupported) return;
    navigator.xr.isSessionSupported('immersive-vr').then(function(offered) {
      if (!offered) return;
      page.enterVR = DmHeadset.enter;
      if (page.onHeadsetChanged) page.onHeadsetChanged();
    }).catch(function() {});
  },
});
