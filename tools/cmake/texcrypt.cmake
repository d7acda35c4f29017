# texcrypt: the asset pipeline's texture encrypter, with the build's texture
# key baked in as its default.
string(REPLACE ";" "," BRAMBLEWAY_TEXCRYPT_KEY_WORDS "${BRAMBLEWAY_TEXTURE_KEY}")
add_executable(texcrypt ${CMAKE_CURRENT_SOURCE_DIR}/texcrypt/texcrypt.cpp)
target_link_libraries(texcrypt PRIVATE engine)
target_compile_definitions(texcrypt PRIVATE BRAMBLEWAY_TEXTURE_KEY_WORDS=${BRAMBLEWAY_TEXCRYPT_KEY_WORDS})
