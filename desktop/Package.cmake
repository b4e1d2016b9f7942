# The Debian packages: `cd build && cpack` makes ovrimo-dezire_<version>_<arch>.deb, the program,
# and ovrimo-dezire-webview_<version>_<arch>.deb, the publicity tab's web view, which alone needs
# Qt WebEngine. `dpkg-buildpackage` makes the same two from debian/ (scripts/build-deb.sh).
# Both take the names, descriptions and fixed relations from debian/control; the relations that
# depend on this build's settings are worked out here, once, for both: cpack reads them below,
# debian/rules from desktop/ovrimo-dezire.substvars. Library dependencies come from
# dpkg-shlibdeps (dpkg-dev); libvlc's plug-ins are loaded at run time, so they are named by hand.
include(${CMAKE_CURRENT_LIST_DIR}/DebianFiles.cmake)

# The updater opens libcurl and libsodium when it first checks for an update (LateLibraries.h),
# so dpkg-shlibdeps cannot see them. A build without an update server and its key never checks
# ("Atualizar" is disabled): it needs neither.
# The key is read as the program reads it (PublicKeyFromHex): 64 hexadecimal digits.
string(STRIP "${OD_UPDATE_PUBLIC_KEY}" key)
string(LENGTH "${key}" key_length)
set(OD_DEPENDS "")
if(NOT OD_UPDATE_HOST STREQUAL "" AND key MATCHES "^[0-9a-fA-F]+$" AND key_length EQUAL 64)
  set(OD_DEPENDS "${OD_LATE_LIBRARY_PACKAGES}")
endif()
# The web view shows the maker's site and nothing else: a build without a site never loads it,
# and Qt WebEngine is some 200 MB. With a site the program recommends it and runs without it.
set(OD_RECOMMENDS "")
if(OD_WEB_VIEW AND NOT OD_MAKER_SITE STREQUAL "")
  set(OD_RECOMMENDS "ovrimo-dezire-webview (= ${PROJECT_VERSION})")
endif()
file(WRITE ${CMAKE_BINARY_DIR}/desktop/ovrimo-dezire.substvars
     "od:Depends=${OD_DEPENDS}\nod:Recommends=${OD_RECOMMENDS}\n")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ovrimo-dezire)
set(CPACK_PACKAGE_VENDOR "${OD_COMPANY_NAME}")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
# Each package's description is its own summary and text; cpack puts its package summary above
# every description unless that summary is cpack's own default.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${CMAKE_PROJECT_NAME} built using CMake")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
od_debian_field(control "Source: ovrimo-dezire" Maintainer maintainer)
set(OD_PACKAGE_CONTACT "${maintainer}" CACHE STRING
    "Maintainer of the Debian package (name <address>)")
set(CPACK_PACKAGE_CONTACT "${OD_PACKAGE_CONTACT}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${OD_PACKAGE_CONTACT}")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
od_debian_field(control "Source: ovrimo-dezire" Section CPACK_DEBIAN_PACKAGE_SECTION)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL program)
set(CPACK_DEBIAN_PROGRAM_PACKAGE_NAME ovrimo-dezire)
od_debian_relations(ovrimo-dezire Depends CPACK_DEBIAN_PROGRAM_PACKAGE_DEPENDS)
od_debian_relations(ovrimo-dezire Recommends CPACK_DEBIAN_PROGRAM_PACKAGE_RECOMMENDS)
od_debian_description(ovrimo-dezire CPACK_COMPONENT_PROGRAM_DESCRIPTION)
if(OD_WEB_VIEW)
  list(APPEND CPACK_COMPONENTS_ALL webview)
  set(CPACK_DEBIAN_WEBVIEW_PACKAGE_NAME ovrimo-dezire-webview)
  od_debian_relations(ovrimo-dezire-webview Depends CPACK_DEBIAN_WEBVIEW_PACKAGE_DEPENDS)
  od_debian_description(ovrimo-dezire-webview CPACK_COMPONENT_WEBVIEW_DESCRIPTION)
endif()
# Nothing but the program's own files: the tests and benchmarks install nothing.
set(CPACK_STRIP_FILES ON)
include(CPack)
