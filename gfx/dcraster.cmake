# DCRASTER page rendering: the image encoder, its compression sink and the page writer.
add_library(tq_gfx_dcraster STATIC
  dcraster/ZlibDeflateSink.cpp
  dcraster/DcRasterEncoder.cpp
  dcraster/PageRows.cpp
  dcraster/RasterObjectWriter.cpp)
target_include_directories(tq_gfx_dcraster PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(tq_gfx_dcraster PUBLIC ZLIB::ZLIB)

tq_add_gtest(gfx_dcraster_tests
  SOURCES tests/dcraster/DcRasterEncoderTest.cpp
  LIBS tq_gfx_dcraster ZLIB::ZLIB)
