// The browser's Detour: navigation queries handed to Recast/Detour as built for
// WebAssembly by their maintainers (npm @recast-navigation/core). The page (or the
// node runner) passes the package's `Raw` bindings, after its init(), as
// Module.recastRaw before start.
// Meshes are kept in a table and named by a small integer handle.
mergeInto(LibraryManager.library, {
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
});
