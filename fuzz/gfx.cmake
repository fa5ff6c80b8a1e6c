# Graphics module: the DEVMODE and its option text, as the device builds them.
if(TARGET tq_gfx_entry)
  tq_add_fuzzer(fuzz_gfx_devmode SOURCES fuzz_gfx_devmode.cpp LIBS tq_gfx_entry)
endif()
