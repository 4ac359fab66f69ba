# Install rules, desktop integration and the Debian package.
#
# The game reads its sounds from beside its executable, so both live together in
# <prefix>/lib/pechikoro; <prefix>/bin/pechikoro is a relative link to it, and Qt finds
# the real folder through the link.

include(${CMAKE_CURRENT_LIST_DIR}/Identity.cmake)

install(TARGETS pechikoro RUNTIME DESTINATION ${PECHI_INSTALL_DIR})
set(pechi_sounds tam-n08.mid tamau01.mid ose_a1.wav bse_b4.wav ose_b1.wav ose_d7.wav)
list(TRANSFORM pechi_sounds PREPEND ${PECHI_RUNTIME_DIR}/)
install(FILES ${pechi_sounds} DESTINATION ${PECHI_INSTALL_DIR})

file(MAKE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/packaging)
file(CREATE_LINK ../${PECHI_INSTALL_DIR}/pechikoro ${CMAKE_CURRENT_BINARY_DIR}/packaging/pechikoro SYMBOLIC)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/packaging/pechikoro DESTINATION bin)

install(FILES ${CMAKE_CURRENT_LIST_DIR}/${PECHI_APP_ID}.desktop DESTINATION share/applications)
configure_file(${CMAKE_CURRENT_LIST_DIR}/${PECHI_APP_ID}.metainfo.xml.in
               ${CMAKE_CURRENT_BINARY_DIR}/packaging/${PECHI_APP_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/packaging/${PECHI_APP_ID}.metainfo.xml DESTINATION share/metainfo)
# Rendered by the pictures build, one folder per size.
install(DIRECTORY ${CMAKE_BINARY_DIR}/pictures/icons/hicolor DESTINATION share/icons)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME pechikoro)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "mole-whacking game (もぐらたたきゲーム)")
set(CPACK_PACKAGE_CONTACT "ぺちころ developers <pechikoro@users.noreply.github.com>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${PECHI_HOMEPAGE})
# The linked libraries come from dpkg-shlibdeps; what the game uses without linking is named
# here: SDL2_mixer, which the sound layer opens at run time (with SDL as its own
# dependency), the soundfont the tunes play through and the Japanese fonts the screens
# are laid out in.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libsdl2-mixer-2.0-0 (>= 2.6.0), timgm6mb-soundfont, fonts-ipafont-gothic")
include(CPack)
