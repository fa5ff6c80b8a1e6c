# tq_add_gtest(NAME SOURCES a.cpp b.cpp LIBS x y [DEPENDS program...] [DEFINES X=y...] [QT])
# A GoogleTest executable with the shared test main (tests/support). DEPENDS names the programs
# and libraries the tests start or load, built before the tests run. QT tests run under the
# offscreen platform so no display is needed.
if(TQ_BUILD_TESTS)
  enable_testing()
endif()

function(tq_add_gtest name)
  if(NOT TQ_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(T "QT" "" "SOURCES;LIBS;DEPENDS;DEFINES" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} tq_test_support)
  target_compile_definitions(${name} PRIVATE ${T_DEFINES})
  if(T_DEPENDS)
    add_dependencies(${name} ${T_DEPENDS})
  endif()
  set(env "TQ_TEST_SOURCE_DIR=${CMAKE_SOURCE_DIR}" "TQ_BIN_DIR=${CMAKE_BINARY_DIR}/bin")
  if(T_QT)
    list(APPEND env "QT_QPA_PLATFORM=offscreen")
  endif()
  # One CTest test per executable: its environment list reaches it whole, and GoogleTest
  # reports every case in the output.
  add_test(NAME ${name} COMMAND ${name} --gtest_color=no WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR})
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "${env}" TIMEOUT 600)
endfunction()

# tq_add_fuzzer(NAME SOURCES ... LIBS ...): a libFuzzer target, only in the fuzz build.
function(tq_add_fuzzer name)
  if(NOT TQ_FUZZ)
    return()
  endif()
  cmake_parse_arguments(F "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${F_SOURCES})
  target_link_libraries(${name} PRIVATE ${F_LIBS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
endfunction()
