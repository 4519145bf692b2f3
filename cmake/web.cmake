# The browser build (emcmake cmake): the same engine and game compiled to WebAssembly.
# emcc finds none of Debian's libraries, so Bullet and SQLite are compiled here from
# Debian's source packages (fetched by scripts/web into DUSKMERE_WEB_DEPS), and the
# header-only libraries come through a folder of links to their Debian headers.
set(DUSKMERE_WEB_DEPS "${CMAKE_BINARY_DIR}/deps" CACHE PATH "Sources fetched by scripts/web")
set(BULLET_SRC "${DUSKMERE_WEB_DEPS}/bullet/src")
set(SQLITE_SRC "${DUSKMERE_WEB_DEPS}/sqlite")
foreach(required "${BULLET_SRC}/btBulletDynamicsAll.cpp" "${SQLITE_SRC}/sqlite3.c")
  if(NOT EXISTS "${required}")
    message(FATAL_ERROR "${required} is missing: run scripts/web, which fetches it")
  endif()
endforeach()

# Navigation tiles baked by the desktop build (scripts/web), packed where the game's
# navigation cache looks in the browser.
set(DUSKMERE_WEB_NAVIGATION "${CMAKE_BINARY_DIR}/baked" CACHE PATH "Baked navigation tiles")
file(MAKE_DIRECTORY "${DUSKMERE_WEB_NAVIGATION}")

set(WEB_INCLUDE "${CMAKE_BINARY_DIR}/include")
file(MAKE_DIRECTORY "${WEB_INCLUDE}")
foreach(lib nlohmann glm stb tiny_gltf.h)
  file(CREATE_LINK "/usr/include/${lib}" "${WEB_INCLUDE}/${lib}" SYMBOLIC)
endforeach()

set(WEB_FLAGS -fexceptions)
# Coroutines come from libc++'s pre-standard header (see platform/core/coroutine.hpp).
add_compile_options(-Wno-deprecated-experimental-coroutine)
add_compile_options(${WEB_FLAGS})
add_link_options(${WEB_FLAGS})

add_library(web_bullet STATIC
  "${BULLET_SRC}/btLinearMathAll.cpp" "${BULLET_SRC}/btBulletCollisionAll.cpp" "${BULLET_SRC}/btBulletDynamicsAll.cpp")
target_include_directories(web_bullet SYSTEM PUBLIC "${BULLET_SRC}")
target_compile_options(web_bullet PRIVATE -w)

enable_language(C)
add_library(web_sqlite STATIC "${SQLITE_SRC}/sqlite3.c")
target_include_directories(web_sqlite SYSTEM PUBLIC "${SQLITE_SRC}")
target_compile_definitions(web_sqlite PRIVATE SQLITE_THREADSAFE=0 SQLITE_OMIT_LOAD_EXTENSION)
target_compile_options(web_sqlite PRIVATE -w)

# The engine layer, with the browser's navigation and link backends in place of the
# desktop ones.
file(GLOB_RECURSE PLATFORM_SOURCES CONFIGURE_DEPENDS src/platform/*.cpp)
list(FILTER PLATFORM_SOURCES EXCLUDE REGEX ".*/(desktop|native)/.*")
list(FILTER PLATFORM_SOURCES EXCLUDE REGEX ".*/navigation/(nav_mesh|nav_mesh_builder)\\.cpp$")
list(FILTER PLATFORM_SOURCES EXCLUDE REGEX ".*/links/desktop_links\\.cpp$")
# SDL is the desktop's device layer; the page reads the browser's own events.
list(FILTER PLATFORM_SOURCES EXCLUDE REGEX ".*/input/sdl_devices\\.cpp$")
add_library(duskmere_platform STATIC ${PLATFORM_SOURCES})
target_include_directories(duskmere_platform PUBLIC src)
target_include_directories(duskmere_platform SYSTEM PUBLIC "${WEB_INCLUDE}" "${WEB_INCLUDE}/stb")
target_link_libraries(duskmere_platform PRIVATE web_bullet web_sqlite)
target_compile_options(duskmere_platform PRIVATE -Wall -Wextra)

set(GAME_SOURCES)
foreach(dir ${GAME_DIRS})
  file(GLOB_RECURSE dir_sources CONFIGURE_DEPENDS src/${dir}/*.cpp)
  list(APPEND GAME_SOURCES ${dir_sources})
endforeach()
add_library(duskmere_game STATIC ${GAME_SOURCES})
target_link_libraries(duskmere_game PUBLIC duskmere_platform)
target_compile_options(duskmere_game PRIVATE -Wall -Wextra)

file(GLOB_RECURSE APP_SOURCES CONFIGURE_DEPENDS src/app/*.cpp)
list(FILTER APP_SOURCES EXCLUDE REGEX ".*/desktop/.*|.*/app/main\\.cpp$")
# The desktop's sound output is OpenAL, which the browser has too (over Web Audio).
list(APPEND APP_SOURCES src/app/desktop/desktop_sound.cpp)
add_executable(duskmere ${APP_SOURCES})
target_link_libraries(duskmere PRIVATE duskmere_game)
target_compile_options(duskmere PRIVATE -Wall -Wextra)
# The content goes in packed at /content; the page (web/) loads the module itself,
# since linking straight to .html fails at -O2.
target_link_options(duskmere PRIVATE
  "--preload-file=${CMAKE_SOURCE_DIR}/content@/content"
  "--preload-file=${DUSKMERE_WEB_NAVIGATION}@/baked"
  "--preload-file=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf@/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
  -sMAX_WEBGL_VERSION=2 -sMIN_WEBGL_VERSION=2 -sEXPORTED_RUNTIME_METHODS=FS,callMain,ccall -sEXPORTED_FUNCTIONS=_main,_dm_web_position -sINVOKE_RUN=0
  -sALLOW_MEMORY_GROWTH=1 -sMODULARIZE=1 -sEXPORT_NAME=createDuskmere -sEXIT_RUNTIME=1
  -sENVIRONMENT=web,node -lidbfs.js -lopenal
  "--js-library=${CMAKE_SOURCE_DIR}/web/navigation_library.js"
  "--js-library=${CMAKE_SOURCE_DIR}/web/headset_library.js")
set_target_properties(duskmere PROPERTIES SUFFIX ".js")
