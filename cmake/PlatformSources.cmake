# Platform files: `name_posix.cpp` and `name_win32.cpp` implement one header for one system
# each; a file that only one system has carries that system's suffix too, and so does a test
# that only runs there (`name_posix_test.cpp`). velmorin_select_platform_sources(<list>) keeps
# in <list> the files of the system being built for, by their suffix alone.
function(velmorin_select_platform_sources list_var)
  if(WIN32)
    set(foreign "_posix(_test)?\\.cpp$")
  else()
    set(foreign "_win32(_test)?\\.cpp$")
  endif()
  set(kept)
  foreach(file IN LISTS ${list_var})
    get_filename_component(name ${file} NAME)
    if(NOT name MATCHES "${foreign}")
      list(APPEND kept ${file})
    endif()
  endforeach()
  set(${list_var} ${kept} PARENT_SCOPE)
endfunction()
