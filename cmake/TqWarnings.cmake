# Warnings stay on and at zero for every target of the project.
add_compile_options(-Wall -Wextra)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-Wno-psabi>)
endif()
if(TQ_WERROR)
  add_compile_options(-Werror)
endif()
