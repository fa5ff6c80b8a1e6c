# The printer's DCRASTER reader: page header commands, records, the image and its row packets.
add_library(tq_vprinter_dcraster STATIC
  engines/dcraster/DcRasterImageDecoder.cpp
  engines/dcraster/DcRasterInterpreter.cpp
  engines/dcraster/DcRasterEngine.cpp)
target_include_directories(tq_vprinter_dcraster PUBLIC
  ${CMAKE_CURRENT_SOURCE_DIR}/engines/dcraster ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(tq_vprinter_dcraster PUBLIC ZLIB::ZLIB)
set_property(GLOBAL APPEND PROPERTY TQ_VPRINTER_ENGINES "tq_vprinter_dcraster:registerDcRasterEngine")

tq_add_gtest(vprinter_dcraster_tests
  SOURCES engines/dcraster/tests/DcRasterDecoderTest.cpp engines/dcraster/tests/DcRasterInterpreterTest.cpp
  LIBS tq_vprinter_dcraster)
