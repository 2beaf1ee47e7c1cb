# txm_library(NAME name [STATIC] SOURCES ... [LINKS ...])
# One library per folder. The folder is this CMakeLists.txt's folder; its
# headers are included as "<folder>/<file>.h" (tests as
# "<folder>/tests/<file>.h"). A library sees only its own folder and the
# folders of the libraries it links: each gets an include root of its own in
# the build tree that holds just its folder, so including a folder one does
# not link fails to build. A subfolder with a CMakeLists.txt of its own is
# another library and stays out of its parent's root.
function(txm_library)
  cmake_parse_arguments(L "STATIC" "NAME" "SOURCES;LINKS" ${ARGN})
  if(L_STATIC)
    add_library(${L_NAME} STATIC ${L_SOURCES})
  else()
    add_library(${L_NAME} ${L_SOURCES})
  endif()
  txm_include_root(${L_NAME} PUBLIC)
  if(L_LINKS)
    target_link_libraries(${L_NAME} PUBLIC ${L_LINKS})
  endif()
endfunction()

# txm_include_root(target PUBLIC|PRIVATE [FOLDER dir])
# Gives the target the include root of a folder (this one by default).
function(txm_include_root target scope)
  cmake_parse_arguments(R "" "FOLDER" "" ${ARGN})
  if(R_FOLDER)
    set(folder ${R_FOLDER})
  else()
    file(RELATIVE_PATH folder ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  string(REPLACE "/" "_" root_name ${folder})
  set(root ${CMAKE_BINARY_DIR}/include/${root_name})
  set(dst ${root}/${folder})
  set(src ${CMAKE_SOURCE_DIR}/${folder})
  # Links are made anew at every configure; a new file in the folder makes
  # the build configure again.
  file(REMOVE_RECURSE ${root})
  file(MAKE_DIRECTORY ${dst})
  file(GLOB entries CONFIGURE_DEPENDS LIST_DIRECTORIES true RELATIVE ${src} ${src}/*)
  foreach(e ${entries})
    if(IS_DIRECTORY ${src}/${e})
      if(EXISTS ${src}/${e}/CMakeLists.txt AND NOT e STREQUAL "tests")
        continue()
      endif()
    elseif(NOT e MATCHES "\\.h$")
      continue()
    endif()
    file(CREATE_LINK ${src}/${e} ${dst}/${e} SYMBOLIC)
  endforeach()
  target_include_directories(${target} ${scope} ${root})
endfunction()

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
  # Parameterised tests are named by their cases; the bytes of a case's
  # value would only clutter the names.
  gtest_discover_tests(${T_NAME} DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES
    PROPERTIES ENVIRONMENT "TXM_BIN_DIR=${CMAKE_RUNTIME_OUTPUT_DIRECTORY}")
endfunction()

# txm_fast_allocator(target)
# Links the program with tcmalloc where it was found (see TXM_TCMALLOC).
function(txm_fast_allocator target)
  if(TARGET PkgConfig::TCMALLOC)
    target_link_libraries(${target} PRIVATE PkgConfig::TCMALLOC)
  endif()
endfunction()
