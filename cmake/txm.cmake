# txm_add_test(NAME name SOURCES ... LIBS ...)
# One GoogleTest executable; tests run with their own source folder known as
# TXM_TEST_SRC_DIR and the program directory as TXM_BIN_DIR; every test links
# the shared test support (testsupport/).
function(txm_add_test)
  if(NOT TXM_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(T "" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  set_target_properties(${T_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} txm_testsupport GTest::gtest GTest::gtest_main)
  target_compile_definitions(${T_NAME} PRIVATE
    TXM_TEST_SRC_DIR="${CMAKE_CURRENT_SOURCE_DIR}"
    TXM_BIN_DIR="${CMAKE_RUNTIME_OUTPUT_DIRECTORY}"
    TXM_SOURCE_ROOT="${CMAKE_SOURCE_DIR}")
  gtest_discover_tests(${T_NAME} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "TXM_BIN_DIR=${CMAKE_RUNTIME_OUTPUT_DIRECTORY}")
endfunction()
