# The JNI bridge against a real embedded Java VM. The test host classes are
# compiled with the javac of the JDK whose headers the game was built with.
# The VM handles SIGSEGV itself, which the sanitizers would take for a crash,
# so these programs build the bridge's own sources without the sanitizers.
if(NOT BRAMBLEWAY_HAVE_JNI)
  return()
endif()

get_filename_component(BRAMBLEWAY_JDK_HOME "${JAVA_INCLUDE_PATH}" DIRECTORY)
find_program(BRAMBLEWAY_JAVAC javac HINTS "${BRAMBLEWAY_JDK_HOME}/bin" NO_DEFAULT_PATH)
if(NOT BRAMBLEWAY_JAVAC)
  message(STATUS "JNI tests skipped: no javac beside ${JAVA_INCLUDE_PATH}")
  return()
endif()

set(JNI_TEST_DIR ${CMAKE_CURRENT_SOURCE_DIR}/jni)
set(JNI_CLASS_OUTPUTS)
foreach(variant java java-without-methods)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/jni-classes/${variant})
  set(src ${JNI_TEST_DIR}/${variant}/halvekin/brambleway/AppActivity.java)
  set(cls ${out}/halvekin/brambleway/AppActivity.class)
  add_custom_command(OUTPUT ${cls}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${out}
    COMMAND ${BRAMBLEWAY_JAVAC} --release 17 -d ${out} ${src}
    DEPENDS ${src}
    COMMENT "javac ${variant}/AppActivity.java")
  list(APPEND JNI_CLASS_OUTPUTS ${cls})
endforeach()
add_custom_target(jni_test_classes ALL DEPENDS ${JNI_CLASS_OUTPUTS})

set(JNI_BRIDGE_SOURCES
  ${PROJECT_SOURCE_DIR}/Classes/Shell/NativeJava.cpp
  ${PROJECT_SOURCE_DIR}/Classes/Shell/JniBridge.cpp
  ${PROJECT_SOURCE_DIR}/engine/platform/HostServices.cpp
  ${PROJECT_SOURCE_DIR}/engine/base/Log.cpp)

file(GLOB JNI_TEST_SOURCES CONFIGURE_DEPENDS ${JNI_TEST_DIR}/*Test.cpp)
foreach(src ${JNI_TEST_SOURCES})
  get_filename_component(name ${src} NAME_WE)
  add_executable(${name} ${src} ${JNI_BRIDGE_SOURCES})
  target_compile_options(${name} PRIVATE -fno-sanitize=all)
  target_link_options(${name} PRIVATE -fno-sanitize=all)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/Classes/Shell
                             ${JNI_TEST_DIR} ${JAVA_INCLUDE_PATH} ${JAVA_INCLUDE_PATH2})
  target_compile_definitions(${name} PRIVATE BRAMBLEWAY_HAVE_JNI=1
    BRAMBLEWAY_JNI_HOST_CLASSES="${CMAKE_CURRENT_BINARY_DIR}/jni-classes/java"
    BRAMBLEWAY_JNI_BARE_CLASSES="${CMAKE_CURRENT_BINARY_DIR}/jni-classes/java-without-methods")
  target_link_libraries(${name} PRIVATE ${JAVA_JVM_LIBRARY} nlohmann_json::nlohmann_json
                        GTest::gtest GTest::gtest_main)
  add_dependencies(${name} jni_test_classes)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60)
endforeach()
