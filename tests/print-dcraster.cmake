# Page-image printing end to end: tqink-render drives libtqinkgfx.so as a kind 101 printer; the
# virtual printer's DCRASTER reader turns the stream back into pages, directly, in tq-prnview and
# in the printer's job spool.
if(TARGET tqink-render AND TARGET tqinkgfx AND TARGET tq-prnview AND TARGET tq_vprinter AND TARGET tq_vprinter_dcraster)
  tq_add_gtest(print_dcraster_tests
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/print_dcraster_test.cpp
    LIBS tq_vprinter tq_vprinter_dcraster)
  if(TARGET print_dcraster_tests)
    add_dependencies(print_dcraster_tests tqink-render tqinkgfx tq-prnview)
  endif()
endif()
