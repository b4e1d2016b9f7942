# The Debian packages: `cd build && cpack` makes ovrimo-dezire_<version>_<arch>.deb, the program,
# and ovrimo-dezire-webview_<version>_<arch>.deb, the publicity tab's web view, which alone needs
# Qt WebEngine; the program recommends it and runs without it. Library dependencies come from
# dpkg-shlibdeps (dpkg-dev); libvlc's plug-ins are loaded at run time, so they are named by hand.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ovrimo-dezire)
set(CPACK_PACKAGE_VENDOR "${OD_COMPANY_NAME}")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Player for annotated media")
set(CPACK_PACKAGE_DESCRIPTION
    "Plays mark projects (.mmrk files): a video with the marks an author made in it,\nits play list of marks and point notes with links.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(OD_PACKAGE_CONTACT "Ovrimo <contato@ovrimo.invalid>" CACHE STRING
    "Maintainer of the Debian package (name <address>)")
set(CPACK_PACKAGE_CONTACT "${OD_PACKAGE_CONTACT}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${OD_PACKAGE_CONTACT}")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION video)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL program)
set(CPACK_DEBIAN_PROGRAM_PACKAGE_NAME ovrimo-dezire)
# The icon is an SVG picture, drawn by Qt's SVG plug-ins. The updater opens libcurl and
# libsodium when it needs them, so they are not among the libraries the program links.
set(CPACK_DEBIAN_PROGRAM_PACKAGE_DEPENDS
    "vlc-plugin-base, vlc-plugin-video-output, shared-mime-info, libqt6svg6, ${OD_LATE_LIBRARY_PACKAGES}")
set(CPACK_DEBIAN_PROGRAM_PACKAGE_RECOMMENDS "xdg-utils, desktop-file-utils, qt6-translations-l10n")
# CPack puts the summary above each package's own description.
set(CPACK_COMPONENT_PROGRAM_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
if(OD_WEB_VIEW)
  list(APPEND CPACK_COMPONENTS_ALL webview)
  set(CPACK_DEBIAN_PROGRAM_PACKAGE_RECOMMENDS
      "ovrimo-dezire-webview (= ${CPACK_PACKAGE_VERSION}), ${CPACK_DEBIAN_PROGRAM_PACKAGE_RECOMMENDS}")
  set(CPACK_DEBIAN_WEBVIEW_PACKAGE_NAME ovrimo-dezire-webview)
  set(CPACK_DEBIAN_WEBVIEW_PACKAGE_DEPENDS "ovrimo-dezire (= ${CPACK_PACKAGE_VERSION})")
  set(CPACK_COMPONENT_WEBVIEW_DESCRIPTION
      "The web view of the player's publicity tab: shows the maker's page with Qt\nWebEngine. Without it the tab shows the program's own page and opens the\nmaker's page in the user's browser.")
endif()
# Nothing but the program's own files: the tests and benchmarks install nothing.
set(CPACK_STRIP_FILES ON)
include(CPack)
