# Head-pass page output: mono conversion, each pass mode, the black/red split and a whole
# tqink-render job, with time and peak heap per A4 page at 600 dpi.
if(TARGET tq_gfx_pass AND TARGET tq_gfx_core)
  add_executable(gfx_pass_bench gfx_pass_bench.cpp)
  target_link_libraries(gfx_pass_bench PRIVATE tq_gfx_pass tq_bench_pages tq_gfx_core benchmark::benchmark)
  if(TARGET tqink-render)
    add_dependencies(gfx_pass_bench tqink-render tqinkgfx)
  endif()
endif()
