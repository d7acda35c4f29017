# CMake toolchain for the browser build: emscripten's own platform file, with
# the libraries scripts/web.sh builds from source (BRAMBLEWAY_WEB_DEPS, an
# install prefix) as the only place packages are looked for.
if(NOT DEFINED ENV{EMSCRIPTEN_ROOT} AND NOT EMSCRIPTEN_ROOT)
  execute_process(COMMAND em-config EMSCRIPTEN_ROOT OUTPUT_VARIABLE EMSCRIPTEN_ROOT OUTPUT_STRIP_TRAILING_WHITESPACE)
elseif(NOT EMSCRIPTEN_ROOT)
  set(EMSCRIPTEN_ROOT $ENV{EMSCRIPTEN_ROOT})
endif()
include(${EMSCRIPTEN_ROOT}/cmake/Modules/Platform/Emscripten.cmake)

if(NOT BRAMBLEWAY_WEB_DEPS AND DEFINED ENV{BRAMBLEWAY_WEB_DEPS})
  set(BRAMBLEWAY_WEB_DEPS $ENV{BRAMBLEWAY_WEB_DEPS})
endif()
if(BRAMBLEWAY_WEB_DEPS)
  # First: the sysroot has a stand-in SDL2 package that asks for the port.
  list(PREPEND CMAKE_FIND_ROOT_PATH ${BRAMBLEWAY_WEB_DEPS})
  list(APPEND CMAKE_PREFIX_PATH ${BRAMBLEWAY_WEB_DEPS})
  set(ENV{PKG_CONFIG_LIBDIR} ${BRAMBLEWAY_WEB_DEPS}/lib/pkgconfig)
  set(ENV{PKG_CONFIG_SYSROOT_DIR} "")
endif()
