# Head-pass stream reader: rebuilds the sheets a head-pass stream prints, and lists its commands.
# Written from the printer's side only; it shares nothing with the graphics module.
find_library(TQ_FREEIMAGE_LIB freeimage REQUIRED)

add_library(tq_vprinter_headpass STATIC
  ${CMAKE_CURRENT_SOURCE_DIR}/engines/headpass/HeadGeometry.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/engines/headpass/InkSheet.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/engines/headpass/HeadPassInterpreter.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/engines/headpass/HeadPassPng.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/engines/headpass/HeadPassEngine.cpp)
target_include_directories(tq_vprinter_headpass PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/engines)
target_link_libraries(tq_vprinter_headpass PUBLIC ${TQ_FREEIMAGE_LIB} tq_vprinter_engine_api)
set_property(GLOBAL APPEND PROPERTY TQ_VPRINTER_ENGINES "tq_vprinter_headpass:registerHeadPassEngine")

if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/engines/headpass/tests/HeadPassInterpreterTest.cpp)
  tq_add_gtest(vprinter_headpass_tests
    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/engines/headpass/tests/HeadPassInterpreterTest.cpp
    LIBS tq_vprinter_headpass)
endif()
