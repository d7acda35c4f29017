# The stand-in asset pack: the generator (tools/assets) and the asset_pack
# target that writes the pack into ${PROJECT_BINARY_DIR}/Resources, the host
# program's default resource root. It re-runs when the generator or the
# catalogue changes; hand-written text assets (Resources/ in the source tree,
# such as levels) are copied over it on every build.
find_package(Threads REQUIRED)
pkg_check_modules(ASSET_TOOL_DEPS REQUIRED IMPORTED_TARGET cairo cairo-ft freetype2 vorbisenc vorbis ogg)

set(ASSET_TOOL_DIR ${PROJECT_SOURCE_DIR}/tools/assets)
set(BRAMBLEWAY_ASSET_CATALOGUE ${ASSET_TOOL_DIR}/catalogue.json CACHE INTERNAL "")
set(BRAMBLEWAY_FONT_DIR /usr/share/fonts/truetype/dejavu CACHE PATH "Folder of the DejaVu TTF files")

# The catalogue reader and the level builder, for the tests.
add_library(asset_catalogue STATIC ${ASSET_TOOL_DIR}/Catalogue.cpp ${ASSET_TOOL_DIR}/LevelBuilder.cpp)
target_include_directories(asset_catalogue PUBLIC ${ASSET_TOOL_DIR})
target_link_libraries(asset_catalogue PUBLIC nlohmann_json::nlohmann_json)

# The generator runs on every clean build, so it is always optimised and never
# instrumented, whatever the build type (the sanitizers would make it crawl).
# It seals the pictures with the engine's own texture container code, built
# into the tool from the same sources.
file(GLOB ASSET_TOOL_SOURCES CONFIGURE_DEPENDS ${ASSET_TOOL_DIR}/*.cpp)
add_executable(brambleway_assets ${ASSET_TOOL_SOURCES} ${PROJECT_SOURCE_DIR}/engine/platform/TextureCrypto.cpp
               ${PROJECT_SOURCE_DIR}/engine/base/Log.cpp)
target_include_directories(brambleway_assets PRIVATE ${ASSET_TOOL_DIR} ${PROJECT_SOURCE_DIR})
target_compile_options(brambleway_assets PRIVATE -O2 -fno-sanitize=all)
target_link_options(brambleway_assets PRIVATE -fno-sanitize=all)
target_link_libraries(brambleway_assets PRIVATE nlohmann_json::nlohmann_json PkgConfig::ASSET_TOOL_DEPS PNG::PNG
                      ZLIB::ZLIB Threads::Threads)


# Level sources (tools/assets/levels/*.json) are built into their map files.
set(ASSET_LEVEL_DIR ${ASSET_TOOL_DIR}/levels)
file(GLOB ASSET_LEVEL_SOURCES CONFIGURE_DEPENDS ${ASSET_LEVEL_DIR}/*.json)
# The pack's pictures are encrypted with the build's texture key, which the
# game hands to the engine at launch; tilesets stay plain for the Tiled editor.
option(BRAMBLEWAY_ENCRYPT_TEXTURES "Encrypt the asset pack's pictures with the texture key" ON)
string(REPLACE ";" "," ASSET_TEXTURE_KEY_WORDS "${BRAMBLEWAY_TEXTURE_KEY}")
set(ASSET_KEY_ARGS)
if(BRAMBLEWAY_ENCRYPT_TEXTURES)
  set(ASSET_KEY_ARGS --key ${ASSET_TEXTURE_KEY_WORDS})
endif()
set(ASSET_PACK_DIR ${PROJECT_BINARY_DIR}/Resources)
set(ASSET_PACK_STAMP ${PROJECT_BINARY_DIR}/asset_pack.stamp)
add_custom_command(
  OUTPUT ${ASSET_PACK_STAMP}
  COMMAND brambleway_assets --catalogue ${BRAMBLEWAY_ASSET_CATALOGUE} --out ${ASSET_PACK_DIR}
          --fonts ${BRAMBLEWAY_FONT_DIR} --levels ${ASSET_LEVEL_DIR} ${ASSET_KEY_ARGS}
  COMMAND ${CMAKE_COMMAND} -E touch ${ASSET_PACK_STAMP}
  DEPENDS brambleway_assets ${BRAMBLEWAY_ASSET_CATALOGUE} ${ASSET_LEVEL_SOURCES}
  COMMENT "Generating the asset pack into ${ASSET_PACK_DIR}"
  VERBATIM)
add_custom_target(asset_pack ALL
  DEPENDS ${ASSET_PACK_STAMP}
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${PROJECT_SOURCE_DIR}/Resources ${ASSET_PACK_DIR}
  COMMENT "Copying the hand-written resources into ${ASSET_PACK_DIR}"
  VERBATIM)
