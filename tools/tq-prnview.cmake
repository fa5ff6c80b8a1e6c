# tq-prnview: turns a printer stream into PNG pages and a command listing, read by the virtual
# printer's engines (never by the graphics module's writers).
if(NOT TARGET tq_vprinter)
  return()
endif()
add_executable(tq-prnview
  tq-prnview/main.cpp
  tq-prnview/ViewOptions.cpp tq-prnview/ViewOptions.h
  tq-prnview/PageFolder.cpp tq-prnview/PageFolder.h)
target_link_libraries(tq-prnview PRIVATE tq_vprinter)
target_compile_definitions(tq-prnview PRIVATE TQ_VERSION="${PROJECT_VERSION}")
