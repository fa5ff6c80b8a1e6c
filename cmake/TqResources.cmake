# tq_add_generated_resources(TARGET NAME PREFIX file...): a static library holding files that
# are written at build time as Qt resources under PREFIX, each by its own file name.
function(tq_add_generated_resources target name prefix)
  add_library(${target} STATIC ${ARGN})
  foreach(file IN LISTS ARGN)
    get_filename_component(alias ${file} NAME)
    set_source_files_properties(${file} PROPERTIES QT_RESOURCE_ALIAS ${alias})
  endforeach()
  qt_add_resources(${target} ${name} PREFIX ${prefix} FILES ${ARGN})
  target_link_libraries(${target} PUBLIC Qt6::Core)
  set_target_properties(${target} PROPERTIES AUTOMOC OFF LINKER_LANGUAGE CXX)
endfunction()
