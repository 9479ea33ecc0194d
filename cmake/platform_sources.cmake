# A rule in which Windows and other systems differ lives in a name_posix.cpp and a
# name_windows.cpp pair; each platform leaves out the other's half of every pair.
if(WIN32)
  set(ORVA_OTHER_PLATFORM posix)
else()
  set(ORVA_OTHER_PLATFORM windows)
endif()

# orva_sources(<out_var> <folder>): every .cpp under <folder> of the calling directory that
# belongs to this platform.
function(orva_sources out_var folder)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp)
  list(FILTER sources EXCLUDE REGEX "_${ORVA_OTHER_PLATFORM}\\.cpp$")
  set(${out_var} ${sources} PARENT_SCOPE)
endfunction()
