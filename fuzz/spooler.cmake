# The local spooler's files: printers.ini and the printer data files.
if(TARGET tq_platform_spooler)
  tq_add_fuzzer(fuzz_spool_folder SOURCES fuzz_spool_folder.cpp LIBS tq_platform_spooler)
endif()
