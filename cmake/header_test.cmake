# quillbox_header_test(<name> <library> <folder> [PREFIX <include prefix>]): an object library,
# part of the normal build, that compiles every header below <folder> alone in a translation
# unit of its own, with <library>'s usage requirements only; each is included as <include
# prefix>/<path below folder>. A public header that leans on an include its users happen to
# make first fails to build here.
function(quillbox_header_test name library folder)
  cmake_parse_arguments(ARG "" "PREFIX" "" ${ARGN})
  file(GLOB_RECURSE headers CONFIGURE_DEPENDS RELATIVE ${folder} ${folder}/*.h)
  set(sources "")
  foreach(header ${headers})
    if(ARG_PREFIX)
      set(header ${ARG_PREFIX}/${header})
    endif()
    string(MAKE_C_IDENTIFIER ${header} stem)
    set(source ${CMAKE_BINARY_DIR}/generated/header_test/${name}/${stem}.cpp)
    # Twice, so that a header without its include guard fails too.
    file(CONFIGURE OUTPUT ${source}
         CONTENT "#include \"${header}\"\n#include \"${header}\"\n" @ONLY)
    list(APPEND sources ${source})
  endforeach()
  add_library(${name} OBJECT ${sources})
  target_link_libraries(${name} PRIVATE ${library})
endfunction()
