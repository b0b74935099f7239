# vortelan_runnable(VAR TARGET): in VAR, a program that runs TARGET's executable on the build
# machine, for the tests that start it as a process of their own: the executable itself, or
# in a cross build a script that starts it under CMAKE_CROSSCOMPILING_EMULATOR (which CTest
# puts only before a test's own command). The script execs the emulator, so a signal sent to
# it reaches the program.
function(vortelan_runnable var target)
  if(NOT CMAKE_CROSSCOMPILING)
    set(${var} $<TARGET_FILE:${target}> PARENT_SCOPE)
    return()
  endif()
  if(NOT CMAKE_CROSSCOMPILING_EMULATOR)
    message(FATAL_ERROR "a cross build's tests need CMAKE_CROSSCOMPILING_EMULATOR")
  endif()
  list(JOIN CMAKE_CROSSCOMPILING_EMULATOR "' '" emulator)
  set(script ${CMAKE_BINARY_DIR}/emulated/${target})
  set(${var} ${script} PARENT_SCOPE)
  get_property(made GLOBAL PROPERTY vortelan_runnable_scripts)
  if(script IN_LIST made)
    return()
  endif()
  set_property(GLOBAL APPEND PROPERTY vortelan_runnable_scripts ${script})
  file(GENERATE OUTPUT ${script}
       CONTENT "#!/bin/sh\nexec '${emulator}' '$<TARGET_FILE:${target}>' \"$@\"\n"
       FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                        WORLD_READ WORLD_EXECUTE)
endfunction()
