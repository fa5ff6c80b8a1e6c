# tqink-render: prints image files through libtqinkgfx.so (loaded from its own folder).
find_library(TQ_RENDER_FREEIMAGE freeimage REQUIRED)
find_library(TQ_RENDER_TIFF tiff REQUIRED)  # FreeImage reads TIFF through it; its messages are rerouted
add_library(tq_render STATIC
  tqink-render/RenderOptions.cpp tqink-render/RenderOptions.h
  tqink-render/ImagePage.cpp tqink-render/ImagePage.h
  tqink-render/RenderJob.cpp tqink-render/RenderJob.h
  tqink-render/StreamChannel.cpp tqink-render/StreamChannel.h
  tqink-render/SpoolerPrinter.cpp tqink-render/SpoolerPrinter.h
  tqink-render/OutputFile.cpp tqink-render/OutputFile.h
  tqink-render/ImageLog.cpp tqink-render/ImageLog.h)
target_include_directories(tq_render PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/tqink-render)
target_link_libraries(tq_render PUBLIC tq_platform_engine_host tq_platform_spooler ${TQ_RENDER_FREEIMAGE} ${TQ_RENDER_TIFF})
target_compile_definitions(tq_render PRIVATE TQ_VERSION="${PROJECT_VERSION}")

add_executable(tqink-render tqink-render/main.cpp)
target_link_libraries(tqink-render PRIVATE tq_render)
if(TARGET tqinkgfx)
  add_dependencies(tqink-render tqinkgfx)
endif()

tq_add_gtest(tqink_render_tests
  SOURCES tqink-render/tests/RenderOptionsTest.cpp tqink-render/tests/ImagePageTest.cpp
          tqink-render/tests/RenderProgramTest.cpp
  LIBS tq_render)
if(TARGET tqink_render_tests)
  add_dependencies(tqink_render_tests tqink-render)
endif()
