# Manual pages, made from each program's own --help and --version (help2man) with the sections
# in desktop/man/<program>.h2m, so that the help text in the code is their one source; the
# player's KEYS section comes from its --keys, which prints the viewer's command table. Without
# help2man there are none, and the configure step says so.
include(GNUInstallDirs)
find_program(OD_HELP2MAN help2man)
if(NOT OD_HELP2MAN)
  message(STATUS "help2man not found: no manual pages")
endif()

# help2man writes what it reads as UTF-8 only in a UTF-8 locale ("Começar" comes out "Come??ar"
# in its default, C).
#
# od_add_manual(target [KEYS]): <target>.1.gz, installed into share/man/man1; the page's NAME line
# comes from the .h2m file. KEYS: the page has a KEYS section made from what "<target> --keys"
# prints (ManualKeys.cmake).
function(od_add_manual target)
  cmake_parse_arguments(M "KEYS" "" "" ${ARGN})
  if(NOT OD_HELP2MAN)
    return()
  endif()
  set(page ${CMAKE_BINARY_DIR}/man/${target}.1)
  set(include ${CMAKE_SOURCE_DIR}/desktop/man/${target}.h2m)
  set(includes)
  set(steps)
  if(M_KEYS)
    set(keys ${CMAKE_BINARY_DIR}/man/${target}-keys)
    set(steps COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:${target}> -DOUT=${keys}.h2m
                      -P ${CMAKE_SOURCE_DIR}/desktop/ManualKeys.cmake)
    # Before the page's own: KEYS then comes right after the description.
    set(includes --include=${keys}.h2m)
  endif()
  add_custom_command(OUTPUT ${page}.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
    ${steps}
    COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
            ${OD_HELP2MAN} --no-info --section=1 --locale=C.UTF-8 ${includes}
            --include=${include}
            --output=${page} $<TARGET_FILE:${target}>
    COMMAND ${OD_GZIP} -9nf ${page}
    DEPENDS ${target} ${include} ${CMAKE_SOURCE_DIR}/desktop/ManualKeys.cmake VERBATIM)
  add_custom_target(${target}_manual ALL DEPENDS ${page}.gz)
  install(FILES ${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endfunction()
