# The Debian package: `cd build && cpack` makes ovrimo-dezire_<version>_<arch>.deb. Its library
# dependencies come from dpkg-shlibdeps (dpkg-dev); libvlc's plug-ins are loaded at run time,
# so they are named by hand.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ovrimo-dezire)
set(CPACK_PACKAGE_VENDOR "${OD_COMPANY_NAME}")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Player for annotated media")
set(CPACK_PACKAGE_DESCRIPTION
    "Plays mark projects (.mmrk files): a video with the marks an author made in it, its play\nlist of marks and point notes with links.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(OD_PACKAGE_CONTACT "Ovrimo <contato@ovrimo.invalid>" CACHE STRING
    "Maintainer of the Debian package (name <address>)")
set(CPACK_PACKAGE_CONTACT "${OD_PACKAGE_CONTACT}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${OD_PACKAGE_CONTACT}")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION video)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "vlc-plugin-base, vlc-plugin-video-output, shared-mime-info")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils, desktop-file-utils, qt6-translations-l10n")
# Nothing but the program's own files: the tests and benchmarks install nothing.
set(CPACK_STRIP_FILES ON)
include(CPack)
