# tqink-render's image files.
if(TARGET tq_render)
  tq_add_fuzzer(fuzz_image_files SOURCES fuzz_image_files.cpp LIBS tq_render)
endif()
