# Run by CPack on each package it has made, before it is copied out: the
# members of the .deb's ar archive (debian-binary, control.tar.gz,
# data.tar.gz) carry the modes their files had when CPack wrote them, which
# follow the umask of the one who packages. Each member's mode becomes 644,
# the one dpkg-deb gives them, in place; all else CPack wrote stays.
#
# An ar archive: "!<arch>\n", then per member a header of 60 characters (the
# name in 16, the time in 12, the owner and the group in 6 each, the mode in
# octal in 8, the size in 10, "`\n") and the member's bytes, padded to an
# even count.
set(clc_member_mode "100644  ")
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  if(NOT package MATCHES "[.]deb$")
    continue()
  endif()
  file(READ "${package}" magic LIMIT 8)
  if(NOT magic STREQUAL "!<arch>\n")
    message(FATAL_ERROR "${package} is no ar archive")
  endif()
  file(SIZE "${package}" package_size)
  file(WRITE "${package}.mode" "${clc_member_mode}")
  set(offset 8)
  while(offset LESS package_size)
    file(READ "${package}" header OFFSET ${offset} LIMIT 60)
    string(LENGTH "${header}" header_length)
    if(header_length EQUAL 60)
      string(SUBSTRING "${header}" 40 8 mode)
      string(SUBSTRING "${header}" 48 10 member_size)
      string(STRIP "${member_size}" member_size)
    endif()
    if(NOT header_length EQUAL 60 OR NOT header MATCHES "`\n$" OR NOT member_size MATCHES "^[0-9]+$")
      message(FATAL_ERROR "${package}: no ar member header at byte ${offset}")
    endif()
    if(NOT mode STREQUAL clc_member_mode)
      math(EXPR mode_offset "${offset} + 40")
      execute_process(COMMAND dd "of=${package}" bs=1 seek=${mode_offset} conv=notrunc
                      INPUT_FILE "${package}.mode" RESULT_VARIABLE failed ERROR_VARIABLE dd_said)
      if(failed)
        message(FATAL_ERROR "could not set the mode of a member of ${package}: ${dd_said}")
      endif()
    endif()
    math(EXPR offset "${offset} + 60 + ${member_size} + ${member_size} % 2")
  endwhile()
  file(REMOVE "${package}.mode")
endforeach()
