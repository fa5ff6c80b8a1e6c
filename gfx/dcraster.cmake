# DCRASTER page rendering: the image encoder, its compression sinks (plain zlib, and blocks
# deflated on several threads joined into one zlib stream) and the page writer.
add_library(tq_gfx_dcraster STATIC
  dcraster/ZlibDeflateSink.cpp
  dcraster/ParallelDeflateSink.cpp
  dcraster/DcRasterEncoder.cpp
  dcraster/PageRows.cpp
  dcraster/RasterObjectWriter.cpp)
target_include_directories(tq_gfx_dcraster PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
# The page writer derives from the head-pass library's command writer; the log is the core's.
target_link_libraries(tq_gfx_dcraster PUBLIC ZLIB::ZLIB Threads::Threads tq_gfx_pass)

# The writer logs through the module core (which links this library back).
tq_add_gtest(gfx_dcraster_tests
  SOURCES tests/dcraster/DcRasterEncoderTest.cpp tests/dcraster/RasterObjectWriterTest.cpp
    tests/dcraster/ParallelDeflateSinkTest.cpp
  LIBS tq_gfx_dcraster tq_gfx_core ZLIB::ZLIB)
