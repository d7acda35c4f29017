# Round trips through the built texcrypt tool (its path in BRAMBLEWAY_TEXCRYPT,
# the build's texture key in BRAMBLEWAY_TEXTURE_KEY_WORDS).
if(TARGET texcrypt)
  string(REPLACE ";" "," TEXCRYPT_TEST_KEY_WORDS "${BRAMBLEWAY_TEXTURE_KEY}")
  add_executable(TexcryptTest ${CMAKE_CURRENT_SOURCE_DIR}/tools/TexcryptTest.cpp)
  target_include_directories(TexcryptTest PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(TexcryptTest PRIVATE test_support engine GTest::gtest GTest::gmock GTest::gtest_main)
  add_dependencies(TexcryptTest texcrypt)
  target_compile_definitions(TexcryptTest PRIVATE
    BRAMBLEWAY_FIXTURES="${CMAKE_CURRENT_SOURCE_DIR}/fixtures"
    BRAMBLEWAY_TEXCRYPT="$<TARGET_FILE:texcrypt>"
    BRAMBLEWAY_TEXTURE_KEY_WORDS=${TEXCRYPT_TEST_KEY_WORDS})
  gtest_discover_tests(TexcryptTest DISCOVERY_TIMEOUT 60 PROPERTIES ENVIRONMENT "ASAN_OPTIONS=detect_leaks=1")
endif()
