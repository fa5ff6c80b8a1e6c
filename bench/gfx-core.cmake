# Graphics core: page hand-over, storing raw and compressed, inflating, the whole job in process
# (per A4 page at 600 dpi).
if(TARGET tq_gfx_core)
  add_executable(gfx_core_bench gfx_core_bench.cpp)
  target_link_libraries(gfx_core_bench PRIVATE tq_gfx_core tq_bench_pages tq_platform_engine_host benchmark::benchmark)
endif()
