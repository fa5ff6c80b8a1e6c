# Settings core: printer replies (value reads, identification, menu container).
if(TARGET tq_settings_exchange)
  tq_add_fuzzer(fuzz_printer_replies SOURCES fuzz_printer_replies.cpp LIBS tq_settings_exchange)
  if(TARGET fuzz_printer_replies)
    target_compile_definitions(fuzz_printer_replies PRIVATE
      TQ_FUZZ_MODEL_FILE="${CMAKE_SOURCE_DIR}/settings/resources/models/ZT-408_Settings.Dat")
  endif()
endif()
