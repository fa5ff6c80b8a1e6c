# The host's end of the link: frames from a virtual printer and device ids from any printer.
if(TARGET tq_platform_device)
  tq_add_fuzzer(fuzz_link_frames SOURCES fuzz_link_frames.cpp LIBS tq_platform_device)
endif()
if(TARGET tq_tqprw_list)
  tq_add_fuzzer(fuzz_device_id SOURCES fuzz_device_id.cpp LIBS tq_tqprw_list tq_platform_device)
endif()
