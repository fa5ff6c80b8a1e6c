# tqink-render: prints image files through libtqinkgfx.so (loaded from its own folder).
find_library(TQ_RENDER_FREEIMAGE freeimage REQUIRED)
add_executable(tqink-render
  tqink-render/main.cpp tqink-render/RenderOptions.cpp tqink-render/RenderOptions.h
  tqink-render/ImagePage.cpp tqink-render/ImagePage.h)
target_link_libraries(tqink-render PRIVATE tq_platform_engine_host ${TQ_RENDER_FREEIMAGE})
if(TARGET tqinkgfx)
  add_dependencies(tqink-render tqinkgfx)
endif()
