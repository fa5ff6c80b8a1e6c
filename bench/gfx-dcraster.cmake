# DCRASTER page output: encode time, compressed size and peak heap on the benchmark pages.
if(TARGET tq_gfx_dcraster AND TARGET tq_gfx_core)
  add_executable(gfx_dcraster_bench gfx_dcraster_bench.cpp)
  target_link_libraries(gfx_dcraster_bench PRIVATE tq_gfx_dcraster tq_bench_pages tq_gfx_core benchmark::benchmark)
endif()
