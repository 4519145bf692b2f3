// The browser's Detour: navigation queries handed to Recast/Detour as built for
// WebAssembly by their maintainers (npm @recast-navigation/core). The page (or the
// node runner) passes the package's `Raw` bindings, after its init(), as
// Module.recastRaw before start.
// Meshes, and builds under way, are kept in tables and named by small integer handles.
// A build follows the game's recipe (src/platform/navigation/nav_build_recipe.*): the game
// decides the numbers and the solid columns, this side runs Recast on them.
mergeInto(LibraryManager.library, {
  $dmNav__postset: "Module['navigationPath'] = function (from, to) { return dmNav.path(from, to); };",
  $dmNav: {
    meshes: [null],
    R: function () {
      if (!Module.recastRaw) throw new Error('navigation: the Recast module was not handed to the game');
      return Module.recastRaw;
    },
    vec: function (ptr) {
      return [HEAPF32[ptr >> 2], HEAPF32[(ptr >> 2) + 1], HEAPF32[(ptr >> 2) + 2]];
    },
    putVec: function (ptr, v) {
      HEAPF32[ptr >> 2] = v.x; HEAPF32[(ptr >> 2) + 1] = v.y; HEAPF32[(ptr >> 2) + 2] = v.z;
    },
    builds: [null],
    // The corners of a path over the newest mesh, for the page's console and its tests:
    // { corners: [[x, y, z], ...], partial }, or null with no mesh or no path.
    path: function (from, to) {
      var m = null;
      for (var i = dmNav.meshes.length - 1; i > 0 && !m; --i) m = dmNav.meshes[i];
      if (!m) return null;
      var ends = [from, to].map(function (p) {
        var status = m.query.findNearestPoly(p, [2, 4, 2], m.filter, m.ref, m.point, m.over);
        var ref = m.detour.statusFailed(status) ? 0 : m.ref.get_value();
        return { ref: ref, at: [m.point.x, m.point.y, m.point.z] };
      });
      if (!ends[0].ref || !ends[1].ref) return null;
      m.path.resize(256);
      var status = m.query.findPath(ends[0].ref, ends[1].ref, ends[0].at, ends[1].at, m.filter, m.path, 256);
      if (m.detour.statusFailed(status)) return null;
      var partial = m.detour.statusDetail(status, m.detour.PARTIAL_RESULT);
      m.corners.resize(3 * 64); m.cornerFlags.resize(64); m.cornerRefs.resize(64);
      if (m.detour.statusFailed(m.query.findStraightPath(ends[0].at, ends[1].at, m.path, m.corners, m.cornerFlags,
                                                        m.cornerRefs, m.count, 64, 0))) return null;
      var corners = [];
      for (var c = 0; c < 3 * m.count.get_value(); c += 3)
        corners.push([m.corners.get(c), m.corners.get(c + 1), m.corners.get(c + 2)]);
      return { corners: corners, partial: partial };
    },
    // Fills one of the bindings' arrays with a view of the game's memory, in one copy
    // (the bindings' memory may grow on the resize, so its view is taken after).
    fill: function (C, array, source) {
      array.resize(source.length);
      var heap = source instanceof Float32Array ? C.HEAPF32 : source instanceof Int32Array ? C.HEAP32 : C.HEAPU8;
      heap.set(source, array.getDataPointer() / source.BYTES_PER_ELEMENT);
      return array;
    },
    release: function (R, b) {
      var frees = { chf: 'freeCompactHeightfield', cset: 'freeContourSet', pmesh: 'freePolyMesh',
                    dmesh: 'freePolyMeshDetail' };
      Object.keys(frees).forEach(function (k) { if (b[k]) R.Recast[frees[k]](b[k]); });
      if (b.solid) R.Recast.freeHeightfield(b.solid);
      [b.verts, b.tris, b.areas, b.ctx].forEach(function (o) { if (o) R.destroy(o); });
    },
    // c: the config's first word, a: the agent's (height, radius, step).
    finish: function (R, b, c, a) {
      var rc = R.Recast, C = R.Module, ctx = b.ctx;
      var walkableHeight = HEAP32[c + 3], walkableClimb = HEAP32[c + 4];
      rc.filterLowHangingWalkableObstacles(ctx, walkableClimb, b.solid);
      rc.filterLedgeSpans(ctx, walkableHeight, walkableClimb, b.solid);
      rc.filterWalkableLowHeightSpans(ctx, walkableHeight, b.solid);
      b.chf = rc.allocCompactHeightfield();
      if (!rc.buildCompactHeightfield(ctx, walkableHeight, walkableClimb, b.solid, b.chf) ||
          !rc.erodeWalkableArea(ctx, HEAP32[c + 5], b.chf) || !rc.buildDistanceField(ctx, b.chf) ||
          !rc.buildRegions(ctx, b.chf, 0, HEAP32[c + 8], HEAP32[c + 9]))
        return { status: 2, polygons: 0 };
      rc.freeHeightfield(b.solid);
      b.solid = null;
      b.cset = rc.allocContourSet();
      b.pmesh = rc.allocPolyMesh();
      b.dmesh = rc.allocPolyMeshDetail();
      if (!rc.buildContours(ctx, b.chf, HEAPF32[c + 7], HEAP32[c + 6], b.cset, C.RC_CONTOUR_TESS_WALL_EDGES) ||
          !rc.buildPolyMesh(ctx, b.cset, HEAP32[c + 10], b.pmesh) ||
          !rc.buildPolyMeshDetail(ctx, b.pmesh, b.chf, HEAPF32[c + 11], HEAPF32[c + 12], b.dmesh))
        return { status: 3, polygons: 0 };
      var mesh = b.pmesh, count = mesh.get_npolys();
      if (!count) return { status: 1, polygons: 0 };
      // 63: Recast's walkable area; 1: the flag the agents' filter walks on.
      for (var i = 0; i < count; ++i) mesh.set_flags(i, mesh.get_areas(i) === 63 ? 1 : 0);
      var params = new C.dtNavMeshCreateParams();
      R.DetourNavMeshBuilder.setPolyMeshCreateParams(params, mesh);
      R.DetourNavMeshBuilder.setPolyMeshDetailCreateParams(params, b.dmesh);
      params.set_walkableHeight(HEAPF32[a]);
      params.set_walkableRadius(HEAPF32[a + 1]);
      params.set_walkableClimb(HEAPF32[a + 2]);
      for (var k = 0; k < 3; ++k) { params.set_bmin(k, mesh.get_bmin(k)); params.set_bmax(k, mesh.get_bmax(k)); }
      params.set_cs(HEAPF32[c]);
      params.set_ch(HEAPF32[c + 1]);
      params.set_buildBvTree(true);
      var made = R.DetourNavMeshBuilder.createNavMeshData(params);
      var data = made.get_navMeshData(), tile = null;
      if (made.get_success()) {
        var from = data.getDataPointer();
        tile = C.HEAPU8.slice(from, from + data.get_size());
      }
      R.destroy(data);
      R.destroy(made);
      R.destroy(params);
      return tile ? { status: 0, polygons: count, tile: tile } : { status: 4, polygons: count };
    },
    polys: function (R, arr, ptr, count) {
      arr.resize(count);
      for (var i = 0; i < count; ++i) arr.set(i, HEAPU32[(ptr >> 2) + i]);
      return arr;
    },
  },

  dm_nav_create__deps: ['$dmNav'],
  dm_nav_create: function (dataPtr, size, searchNodes) {
    var R = dmNav.R(), C = R.Module;
    var data = new C.UnsignedCharArray();
    data.resize(size);
    for (var i = 0; i < size; ++i) data.set(i, HEAPU8[dataPtr + i]);
    var mesh = new C.NavMesh();
    if (!mesh.initSolo(data)) return 0;  // the mesh owns the data from here on
    var query = new C.NavMeshQuery();
    if (R.Detour.statusFailed(query.init(mesh, searchNodes))) return 0;
    var filter = new C.dtQueryFilter();
    filter.setIncludeFlags(0xffff);
    filter.setExcludeFlags(0);
    dmNav.meshes.push({
      mesh: mesh, query: query, filter: filter, detour: R.Detour,
      ref: new C.UnsignedIntRef(), point: new C.Vec3(), over: new C.BoolRef(), count: new C.IntRef(),
      path: new C.UnsignedIntArray(), visited: new C.UnsignedIntArray(), corners: new C.FloatArray(),
      cornerFlags: new C.UnsignedCharArray(), cornerRefs: new C.UnsignedIntArray(),
    });
    return dmNav.meshes.length - 1;
  },

  dm_nav_destroy__deps: ['$dmNav'],
  dm_nav_destroy: function (handle) {
    var m = dmNav.meshes[handle];
    if (!m) return;
    var R = dmNav.R();
    [m.query, m.filter, m.ref, m.point, m.over, m.count, m.path, m.visited, m.corners, m.cornerFlags,
     m.cornerRefs, m.mesh].forEach(function (o) { R.destroy(o); });
    dmNav.meshes[handle] = null;
  },

  dm_nav_poly_count__deps: ['$dmNav'],
  dm_nav_poly_count: function (handle) {
    var nav = dmNav.meshes[handle].mesh;
    var count = 0;
    for (var i = 0; i < nav.getMaxTiles(); ++i) {
      var tile = nav.getTile(i);
      var header = tile && tile.get_header();
      if (header && !dmNav.R().isNull(header)) count += header.get_polyCount();
    }
    return count;
  },

  dm_nav_nearest__deps: ['$dmNav'],
  dm_nav_nearest: function (handle, pointPtr, extentsPtr, outPtr) {
    var m = dmNav.meshes[handle];
    var status = m.query.findNearestPoly(dmNav.vec(pointPtr), dmNav.vec(extentsPtr), m.filter, m.ref, m.point, m.over);
    if (m.detour.statusFailed(status)) return 0;
    var ref = m.ref.get_value();
    if (ref) dmNav.putVec(outPtr, m.point);
    return ref;
  },

  dm_nav_closest__deps: ['$dmNav'],
  dm_nav_closest: function (handle, poly, pointPtr, outPtr) {
    var m = dmNav.meshes[handle];
    var status = m.query.closestPointOnPoly(poly, dmNav.vec(pointPtr), m.point, m.over);
    if (!m.detour.statusFailed(status)) dmNav.putVec(outPtr, m.point);
  },

  // Writes the corridor to pathPtr; returns its length, with bit 1 of *flagsPtr set for a
  // partial path and bit 2 for a truncated one; -1 when the search failed.
  dm_nav_find_path__deps: ['$dmNav'],
  dm_nav_find_path: function (handle, from, to, fromPtr, toPtr, pathPtr, maxPath, flagsPtr) {
    var m = dmNav.meshes[handle];
    m.path.resize(maxPath);
    var status = m.query.findPath(from, to, dmNav.vec(fromPtr), dmNav.vec(toPtr), m.filter, m.path, maxPath);
    if (m.detour.statusFailed(status)) return -1;
    var n = m.path.get_size();
    for (var i = 0; i < n; ++i) HEAPU32[(pathPtr >> 2) + i] = m.path.get(i);
    HEAP32[flagsPtr >> 2] = (m.detour.statusDetail(status, m.detour.PARTIAL_RESULT) ? 1 : 0) |
                            (m.detour.statusDetail(status, m.detour.BUFFER_TOO_SMALL) ? 2 : 0);
    return n;
  },

  dm_nav_straight_path__deps: ['$dmNav'],
  dm_nav_straight_path: function (handle, fromPtr, toPtr, pathPtr, pathCount, cornersPtr, maxCorners) {
    var m = dmNav.meshes[handle];
    dmNav.polys(dmNav.R(), m.path, pathPtr, pathCount);
    m.corners.resize(maxCorners * 3);
    m.cornerFlags.resize(maxCorners);
    m.cornerRefs.resize(maxCorners);
    var status = m.query.findStraightPath(dmNav.vec(fromPtr), dmNav.vec(toPtr), m.path, m.corners, m.cornerFlags,
                                          m.cornerRefs, m.count, maxCorners, 0);
    if (m.detour.statusFailed(status)) return 0;
    var n = m.count.get_value();
    for (var i = 0; i < 3 * n; ++i) HEAPF32[(cornersPtr >> 2) + i] = m.corners.get(i);
    return n;
  },

  dm_nav_move_along_surface__deps: ['$dmNav'],
  dm_nav_move_along_surface: function (handle, start, fromPtr, toPtr, reachedPtr, visitedPtr, maxVisited) {
    var m = dmNav.meshes[handle];
    m.visited.resize(maxVisited);
    var status = m.query.moveAlongSurface(start, dmNav.vec(fromPtr), dmNav.vec(toPtr), m.filter, m.point, m.visited,
                                          maxVisited);
    if (m.detour.statusFailed(status)) return 0;
    dmNav.putVec(reachedPtr, m.point);
    var n = m.visited.get_size();
    for (var i = 0; i < n; ++i) HEAPU32[(visitedPtr >> 2) + i] = m.visited.get(i);
    return n;
  },

  // A build: the bindings' context, the scene's vertices and its heightfield. The config
  // is the game's NavBuildConfig: 21 32-bit fields, floats and ints as declared.
  dm_nav_build_begin__deps: ['$dmNav'],
  dm_nav_build_begin: function (verticesPtr, vertexCount, configPtr) {
    var R = dmNav.R(), C = R.Module, f = configPtr >> 2;
    var b = { started: performance.now(), ctx: new C.rcContext(), vertexCount: vertexCount };
    var first = verticesPtr >> 2;
    b.verts = dmNav.fill(C, new C.FloatArray(), HEAPF32.subarray(first, first + 3 * vertexCount));
    b.tris = new C.IntArray();
    b.areas = new C.UnsignedCharArray();
    b.solid = R.Recast.allocHeightfield();
    var bmin = Array.from(HEAPF32.subarray(f + 13, f + 16)), bmax = Array.from(HEAPF32.subarray(f + 16, f + 19));
    b.climb = HEAP32[f + 4];
    if (!R.Recast.createHeightfield(b.ctx, b.solid, HEAP32[f + 19], HEAP32[f + 20], bmin, bmax, HEAPF32[f],
                                    HEAPF32[f + 1])) {
      dmNav.release(R, b);
      return 0;
    }
    b.cs = HEAPF32[f];
    b.ch = HEAPF32[f + 1];
    dmNav.builds.push(b);
    return dmNav.builds.length - 1;
  },

  // Rasterises one collider on a heightfield of its own (the footprint: x0, z0, x1, z1,
  // bmin, bmax) with its faces as areas, and holds its spans for dm_nav_take_part_spans.
  // Returns how many there are, -1 when Recast fails.
  dm_nav_part_spans__deps: ['$dmNav'],
  dm_nav_part_spans: function (build, trianglesPtr, facesPtr, triangleCount, footprintPtr) {
    var R = dmNav.R(), C = R.Module, b = dmNav.builds[build], f = footprintPtr >> 2;
    var width = HEAP32[f + 2] - HEAP32[f] + 1, height = HEAP32[f + 3] - HEAP32[f + 1] + 1;
    var local = R.Recast.allocHeightfield();
    var bmin = Array.from(HEAPF32.subarray(f + 4, f + 7)), bmax = Array.from(HEAPF32.subarray(f + 7, f + 10));
    var ok = R.Recast.createHeightfield(b.ctx, local, width, height, bmin, bmax, b.cs, b.ch);
    dmNav.fill(C, b.tris, HEAP32.subarray(trianglesPtr >> 2, (trianglesPtr >> 2) + 3 * triangleCount));
    dmNav.fill(C, b.areas, HEAPU8.subarray(facesPtr, facesPtr + triangleCount));
    ok = ok && R.Recast.rasterizeTriangles(b.ctx, b.verts, b.vertexCount, b.tris, b.areas, triangleCount, local, 0);
    var spans = [];
    for (var z = 0; ok && z < height; ++z)
      for (var x = 0; x < width; ++x)
        for (var s = local.get_spans(x + z * width); !R.isNull(s); s = s.get_next())
          spans.push(x, z, s.get_smin(), s.get_smax(), s.get_area());
    R.Recast.freeHeightfield(local);
    b.spans = spans;
    return ok ? spans.length / 5 : -1;
  },

  dm_nav_take_part_spans__deps: ['$dmNav'],
  dm_nav_take_part_spans: function (build, spansPtr) {
    var b = dmNav.builds[build];
    HEAP32.set(b.spans, spansPtr >> 2);
    b.spans = null;
  },

  // Adds spans to the scene's heightfield, each given as a triangle that rasterises to
  // exactly it (nine floats) with its area; Recast merges them as it merges any span.
  dm_nav_add_spans__deps: ['$dmNav'],
  dm_nav_add_spans: function (build, cornersPtr, areasPtr, count) {
    var R = dmNav.R(), C = R.Module, b = dmNav.builds[build];
    if (!count) return 1;
    var first = cornersPtr >> 2;
    var corners = dmNav.fill(C, new C.FloatArray(), HEAPF32.subarray(first, first + 9 * count));
    var indices = new Int32Array(3 * count);
    for (var i = 0; i < indices.length; ++i) indices[i] = i;
    dmNav.fill(C, b.tris, indices);
    dmNav.fill(C, b.areas, HEAPU8.subarray(areasPtr, areasPtr + count));
    var ok = R.Recast.rasterizeTriangles(b.ctx, corners, 3 * count, b.tris, b.areas, count, b.solid, b.climb);
    R.destroy(corners);
    return ok ? 1 : 0;
  },

  // Filters, regions, polygons and Detour's tile, as the desktop builder runs them. The
  // tile goes to *tilePtr (malloc'd, the caller frees it). Returns 0 when built, 1 when
  // no polygon came out, 2, 3 or 4 when regions, polygons or packing failed. With a null
  // config it only releases the build.
  dm_nav_build_finish__deps: ['$dmNav', 'malloc'],
  dm_nav_build_finish: function (build, configPtr, agentPtr, tilePtr, sizePtr) {
    var R = dmNav.R(), b = dmNav.builds[build];
    dmNav.builds[build] = null;
    if (!configPtr) { dmNav.release(R, b); return 1; }
    var result = dmNav.finish(R, b, configPtr >> 2, agentPtr >> 2);
    if (result.tile) {
      var ptr = _malloc(result.tile.length);
      HEAPU8.set(result.tile, ptr);
      HEAP32[tilePtr >> 2] = ptr;
      HEAP32[sizePtr >> 2] = result.tile.length;
    }
    dmNav.release(R, b);
    // What the page shows of it (and what its tests read): how long, how big.
    (Module.navigationBuilds = Module.navigationBuilds || []).push({
      ms: performance.now() - b.started, status: result.status, polygons: result.polygons,
      bytes: result.tile ? result.tile.length : 0,
    });
    return result.status;
  },
});