# Head-pass page rendering: mono conversion, ink counts, sections, pass planning and the
# head-pass command writers. Linked into the module core; it logs through the core's log.
find_library(TQ_PASS_FREEIMAGE freeimage REQUIRED)

add_library(tq_gfx_pass STATIC
  pass/CommandWriter.cpp
  pass/PassWriter.cpp
  pass/TwoColorPassWriter.cpp
  pass/InkCount.cpp
  pass/Sections.cpp
  pass/PassFrames.cpp
  pass/PassPlan.cpp
  pass/MonoImage.cpp
  pass/PassPage.cpp)
target_include_directories(tq_gfx_pass PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
# The log and WriteJob live in the core; the two static libraries refer to each other.
target_link_libraries(tq_gfx_pass PUBLIC ${TQ_PASS_FREEIMAGE} tq_gfx_core)

tq_add_gtest(gfx_pass_tests
  SOURCES tests/pass/PassWriterTest.cpp tests/pass/PassPlanTest.cpp tests/pass/MonoImageTest.cpp
    tests/pass/PassPageTest.cpp
  LIBS tq_gfx_pass)
