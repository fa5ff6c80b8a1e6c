# Virtual printer: its two stream readers, and its link frames and instruction parser.
if(TARGET tq_vprinter_headpass AND TARGET tq_vprinter_dcraster)
  tq_add_fuzzer(fuzz_stream_readers SOURCES fuzz_stream_readers.cpp LIBS tq_vprinter_headpass tq_vprinter_dcraster)
endif()
if(TARGET tq_vprinter)
  tq_add_fuzzer(fuzz_vprinter_frames SOURCES fuzz_vprinter_frames.cpp LIBS tq_vprinter)
  if(TARGET fuzz_vprinter_frames)
    target_compile_definitions(fuzz_vprinter_frames PRIVATE
      TQ_FUZZ_VPRINTER_MENU="${CMAKE_SOURCE_DIR}/vprinter/tests/data/menu.ini")
  endif()
endif()
