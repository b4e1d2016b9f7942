# Reading the Debian packaging (debian/ at the top of the tree), so that what it says is said
# once: the cpack packages take their maintainer, descriptions and fixed relations from
# debian/control, the metainfo its licence from debian/copyright.
set(OD_DEBIAN_DIR ${CMAKE_SOURCE_DIR}/debian)

# The value of aField in the paragraph of aFile (under debian/) whose first line is aFirstLine
# ("Package: ovrimo-dezire"): its first line stripped, each continuation line after a new line as
# written (" text", " ."). A missing paragraph or field stops the configuration.
function(od_debian_field aFile aFirstLine aField aResult)
  file(READ ${OD_DEBIAN_DIR}/${aFile} text)
  string(FIND "\n${text}" "\n${aFirstLine}\n" start)
  if(start EQUAL -1)
    message(FATAL_ERROR "debian/${aFile} has no paragraph \"${aFirstLine}\"")
  endif()
  string(SUBSTRING "${text}" ${start} -1 paragraph)
  string(FIND "${paragraph}" "\n\n" end)
  if(NOT end EQUAL -1)
    string(SUBSTRING "${paragraph}" 0 ${end} paragraph)
  endif()
  if(NOT "\n${paragraph}\n" MATCHES "\n${aField}:[ \t]*([^\n]*(\n[ \t][^\n]*)*)\n")
    message(FATAL_ERROR "debian/${aFile}'s \"${aFirstLine}\" has no ${aField}")
  endif()
  string(REGEX REPLACE "[ \t]+$" "" value "${CMAKE_MATCH_1}")
  set(${aResult} "${value}" PARENT_SCOPE)
endfunction()

# The relation field aField (Depends, Recommends...) of aPackage in debian/control as cpack writes
# it: each ${od:...} variable replaced by the value of the CMake variable of the same name
# (od:Depends by OD_DEPENDS...), ${binary:Version} by the project's version, and the libraries
# that debhelper finds left out (cpack has dpkg-shlibdeps find them too).
function(od_debian_relations aPackage aField aResult)
  od_debian_field(control "Package: ${aPackage}" ${aField} value)
  string(REGEX REPLACE "[ \t\n]+" " " value "${value}")
  string(REPLACE "\${binary:Version}" "${PROJECT_VERSION}" value "${value}")
  string(REGEX MATCHALL "\\$\\{od:[A-Za-z]+\\}" variables "${value}")
  foreach(variable IN LISTS variables)
    string(REGEX REPLACE "^\\$\\{od:(.+)\\}$" "OD_\\1" name "${variable}")
    string(TOUPPER "${name}" name)
    string(REPLACE "${variable}" "${${name}}" value "${value}")
  endforeach()
  string(REPLACE "\${misc:Depends}" "" value "${value}")
  string(REPLACE "\${shlibs:Depends}" "" value "${value}")
  if(value MATCHES "\\$\\{")
    message(FATAL_ERROR "debian/control's ${aPackage} ${aField} names a variable that neither "
                        "CMake nor cpack fills: ${value}")
  endif()
  string(REPLACE "," ";" entries "${value}")
  set(relations "")
  foreach(entry IN LISTS entries)
    string(STRIP "${entry}" entry)
    if(NOT entry STREQUAL "")
      list(APPEND relations "${entry}")
    endif()
  endforeach()
  list(JOIN relations ", " relations)
  set(${aResult} "${relations}" PARENT_SCOPE)
endfunction()

# The description of aPackage in debian/control as cpack takes it: the summary, then the text
# with one space less before each line and its " ." lines empty (cpack puts them back).
function(od_debian_description aPackage aResult)
  od_debian_field(control "Package: ${aPackage}" Description value)
  string(REGEX REPLACE "\n \\.(\n|$)" "\n\\1" value "${value}")
  string(REPLACE "\n " "\n" value "${value}")
  set(${aResult} "${value}" PARENT_SCOPE)
endfunction()
