# Install rules, desktop integration and the Debian package.
#
# Laid out as Debian lays out its games: the program in <prefix>/lib/games/pechikoro
# with relative links to its sounds in <prefix>/share/games/pechikoro, and
# <prefix>/games/pechikoro a relative link to the program. The game finds its folder
# from its own real path, so both kinds of link lead it to its sounds.

include(${CMAKE_CURRENT_LIST_DIR}/Identity.cmake)
set(pechi_staging ${CMAKE_BINARY_DIR}/packaging)
file(MAKE_DIRECTORY ${pechi_staging}/program ${pechi_staging}/man/ja)
# The same directories on every machine, whatever its umask.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

install(TARGETS pechikoro RUNTIME DESTINATION ${PECHI_PROGRAM_DIR})
set(pechi_sounds tam-n08.mid tam-n08.sf2 tamau01.mid tamau01.sf2 ose_a1.wav bse_b4.wav ose_b1.wav ose_d7.wav)
file(RELATIVE_PATH data_from_program /${PECHI_PROGRAM_DIR} /${PECHI_DATA_DIR})
foreach(sound IN LISTS pechi_sounds)
    install(FILES ${PECHI_RUNTIME_DIR}/${sound} DESTINATION ${PECHI_DATA_DIR})
    file(CREATE_LINK ${data_from_program}/${sound} ${pechi_staging}/program/${sound} SYMBOLIC)
    install(FILES ${pechi_staging}/program/${sound} DESTINATION ${PECHI_PROGRAM_DIR})
endforeach()
file(RELATIVE_PATH program_from_launcher /${PECHI_LAUNCHER_DIR} /${PECHI_PROGRAM_DIR}/pechikoro)
file(CREATE_LINK ${program_from_launcher} ${pechi_staging}/pechikoro SYMBOLIC)
install(FILES ${pechi_staging}/pechikoro DESTINATION ${PECHI_LAUNCHER_DIR})

install(FILES ${CMAKE_CURRENT_LIST_DIR}/${PECHI_APP_ID}.desktop DESTINATION share/applications)
configure_file(${CMAKE_CURRENT_LIST_DIR}/${PECHI_APP_ID}.metainfo.xml.in
               ${pechi_staging}/${PECHI_APP_ID}.metainfo.xml @ONLY)
install(FILES ${pechi_staging}/${PECHI_APP_ID}.metainfo.xml DESTINATION share/metainfo)
# Rendered by the pictures build, one folder per size.
install(DIRECTORY ${CMAKE_BINARY_DIR}/pictures/icons/hicolor DESTINATION share/icons)

# The copyright file is the project's REUSE data followed by its licences: those Debian
# keeps in /usr/share/common-licenses by reference, the others in full.
set(pechi_reuse_data ${PROJECT_SOURCE_DIR}/.reuse/dep5)
set(pechi_cc_by_sa_text ${PROJECT_SOURCE_DIR}/LICENSES/CC-BY-SA-4.0.txt)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${pechi_reuse_data} ${pechi_cc_by_sa_text})
file(READ ${pechi_reuse_data} PECHI_REUSE_DATA)
file(READ ${pechi_cc_by_sa_text} PECHI_CC_BY_SA)
string(STRIP "${PECHI_CC_BY_SA}" PECHI_CC_BY_SA)
string(REPLACE "\n" "\n " PECHI_CC_BY_SA " ${PECHI_CC_BY_SA}")
# Twice: a run of blank lines shares its line ends between neighbouring matches.
string(REPLACE "\n \n" "\n .\n" PECHI_CC_BY_SA "${PECHI_CC_BY_SA}")
string(REPLACE "\n \n" "\n .\n" PECHI_CC_BY_SA "${PECHI_CC_BY_SA}")
configure_file(${CMAKE_CURRENT_LIST_DIR}/copyright.in ${pechi_staging}/copyright @ONLY)

# Manual pages and the changelog go in compressed, without a name or time in the header.
function(pechi_compress source output)
    add_custom_command(OUTPUT ${output} COMMAND gzip -9nc ${source} > ${output} DEPENDS ${source})
endfunction()
configure_file(${CMAKE_CURRENT_LIST_DIR}/changelog.in ${pechi_staging}/changelog @ONLY)
pechi_compress(${CMAKE_CURRENT_LIST_DIR}/man/pechikoro.6 ${pechi_staging}/man/pechikoro.6.gz)
pechi_compress(${CMAKE_CURRENT_LIST_DIR}/man/ja/pechikoro.6 ${pechi_staging}/man/ja/pechikoro.6.gz)
pechi_compress(${pechi_staging}/changelog ${pechi_staging}/changelog.gz)
add_custom_target(pechi_compressed_docs ALL DEPENDS
                  ${pechi_staging}/man/pechikoro.6.gz ${pechi_staging}/man/ja/pechikoro.6.gz
                  ${pechi_staging}/changelog.gz)
install(FILES ${pechi_staging}/man/pechikoro.6.gz DESTINATION share/man/man6)
install(FILES ${pechi_staging}/man/ja/pechikoro.6.gz DESTINATION share/man/ja/man6)
install(FILES ${pechi_staging}/copyright ${pechi_staging}/changelog.gz DESTINATION share/doc/pechikoro)

option(PECHI_STRIP_PACKAGE "Strip the game in the Debian package (off keeps its symbols)" ON)
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME pechikoro)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "mole-whacking game (もぐらたたきゲーム)")
set(CPACK_PACKAGE_DESCRIPTION [[
ぺちころ is a mole-whacking game for one player, for children and adults,
with its texts in Japanese, mostly hiragana. Pick one of three levels, press
はじめる, and hit each mole that is fully up with the key of its hole: the
arrow keys and Enter. Thirty hits before the clock runs out clear the
level.

Two tunes play through a General MIDI soundfont, with four sound effects over
them; without a sound device the game plays on in silence.]])
set(CPACK_PACKAGE_CONTACT ${PECHI_CONTACT})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ${PECHI_STRIP_PACKAGE})
configure_file(${CMAKE_CURRENT_LIST_DIR}/CPackProject.cmake.in ${pechi_staging}/CPackProject.cmake @ONLY)
set(CPACK_PROJECT_CONFIG_FILE ${pechi_staging}/CPackProject.cmake)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${PECHI_HOMEPAGE})
# The linked libraries come from dpkg-shlibdeps; what the game uses without linking is named
# here: SDL2_mixer and FluidSynth, which the sound layer opens at run time (with SDL as
# the mixer's own dependency), and the Japanese fonts the screens are laid out in. The tunes
# bring their own soundfonts, cut from TimGM6mb by the build.
# Qt's Wayland plugin lets it run on a Wayland desktop without X.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libsdl2-mixer-2.0-0 (>= 2.6.0), libfluidsynth3 (>= 2.3.0), fonts-ipafont-gothic")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS qt6-wayland)
include(CPack)
