# The asset pack's suite: checks the pack built by the asset_pack target
# (${PROJECT_BINARY_DIR}/Resources) against the catalogue, through the
# engine's own loaders, and decodes every sound with libvorbisfile.
if(NOT TARGET asset_pack)
  return()
endif()
pkg_check_modules(ASSET_TEST_DEPS REQUIRED IMPORTED_TARGET vorbisfile)
add_executable(AssetPackTest ${CMAKE_CURRENT_SOURCE_DIR}/assets/AssetPackTest.cpp)
target_include_directories(AssetPackTest PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(AssetPackTest PRIVATE test_support engine asset_catalogue PkgConfig::ASSET_TEST_DEPS
                      GTest::gtest GTest::gmock GTest::gtest_main)
add_dependencies(AssetPackTest asset_pack)
target_compile_definitions(AssetPackTest PRIVATE
  BRAMBLEWAY_FIXTURES="${CMAKE_CURRENT_SOURCE_DIR}/fixtures"
  BRAMBLEWAY_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
  BRAMBLEWAY_BINARY_DIR="${PROJECT_BINARY_DIR}"
  BRAMBLEWAY_ASSET_PACK="${PROJECT_BINARY_DIR}/Resources"
  BRAMBLEWAY_ASSET_CATALOGUE="${BRAMBLEWAY_ASSET_CATALOGUE}"
  BRAMBLEWAY_ASSET_GENERATOR="$<TARGET_FILE:brambleway_assets>"
  BRAMBLEWAY_FONT_DIR="${BRAMBLEWAY_FONT_DIR}")
if(BRAMBLEWAY_ENCRYPT_TEXTURES)
  string(REPLACE ";" "," ASSET_TEST_KEY_WORDS "${BRAMBLEWAY_TEXTURE_KEY}")
  target_compile_definitions(AssetPackTest PRIVATE BRAMBLEWAY_PACK_KEY_WORDS=${ASSET_TEST_KEY_WORDS}
                             BRAMBLEWAY_PACK_KEY_TEXT="${ASSET_TEST_KEY_WORDS}")
endif()
gtest_discover_tests(AssetPackTest DISCOVERY_TIMEOUT 60 PROPERTIES ENVIRONMENT "ASAN_OPTIONS=detect_leaks=1")
