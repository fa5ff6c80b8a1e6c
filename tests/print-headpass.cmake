# Pages through tqink-render and libtqinkgfx.so, read back by the virtual printer's head-pass
# interpreter; and tq-prnview on such streams.
if(NOT TARGET tq_vprinter_headpass OR NOT TARGET tqink-render OR NOT TARGET tq-prnview)
  return()
endif()
tq_add_gtest(print_headpass_tests
  SOURCES print_headpass_roundtrip_test.cpp print_headpass_viewer_test.cpp
  LIBS tq_vprinter_headpass)
if(TARGET print_headpass_tests)
  add_dependencies(print_headpass_tests tqink-render tqinkgfx tq-prnview)
endif()
