# The installed layout (GNUInstallDirs) and the Debian package made from it.
# An installed program finds its shipped data in ../share/corvane beside its
# folder; what it writes goes to the user's config folder.
include(GNUInstallDirs)
# The package's programs are stripped as Debian strips them.
set(CMAKE_STRIP ${PROJECT_SOURCE_DIR}/scripts/strip-deb.sh CACHE FILEPATH "" FORCE)

install(TARGETS corvane corvane-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

set(CORVANE_SHARE ${CMAKE_INSTALL_DATADIR}/corvane)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/data/profiles/ DESTINATION ${CORVANE_SHARE}/profiles)
# The English file is made at build time; the translations are copied beside it.
install(DIRECTORY ${PROJECT_BINARY_DIR}/bin/lang/ DESTINATION ${CORVANE_SHARE}/lang)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/data/help/ DESTINATION ${CORVANE_SHARE}/help)
if(EXISTS ${PROJECT_SOURCE_DIR}/data/styles)
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/data/styles/ DESTINATION ${CORVANE_SHARE}/styles)
endif()

# CORVANE_APP_ID names them (CMakeLists.txt).
install(FILES ${PROJECT_SOURCE_DIR}/data/linux/${CORVANE_APP_ID}.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/data/icons/corvane.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps RENAME ${CORVANE_APP_ID}.svg)
install(FILES ${PROJECT_SOURCE_DIR}/data/linux/${CORVANE_APP_ID}.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${PROJECT_SOURCE_DIR}/data/linux/corvane-cli.bash
  DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME corvane-cli)

# The watch-folder service runs corvane-cli where this install puts it.
install(CODE "
  file(READ \"${PROJECT_SOURCE_DIR}/data/linux/corvane-watch@.service\" unit)
  string(REPLACE \"@CORVANE_CLI@\" \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/corvane-cli\" unit \"\${unit}\")
  file(WRITE \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/lib/systemd/user/corvane-watch@.service\" \"\${unit}\")
  message(STATUS \"Installing: \$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/lib/systemd/user/corvane-watch@.service\")
")

# Manual pages and the changelog compressed as Debian ships them: the same bytes
# on every build (-n leaves out the name and time).
set(CORVANE_GZ_DIR ${PROJECT_BINARY_DIR}/gz)
set(CORVANE_GZ_FILES)
# The German and French pages keep their language's folder (de/, fr/).
set(CORVANE_MAN_LANGUAGES de fr)
set(CORVANE_PACKED_SOURCES data/man/corvane.1 data/man/corvane-cli.1 data/linux/changelog)
foreach(language IN LISTS CORVANE_MAN_LANGUAGES)
  list(APPEND CORVANE_PACKED_SOURCES data/man/${language}/corvane.1 data/man/${language}/corvane-cli.1)
endforeach()
foreach(source IN LISTS CORVANE_PACKED_SOURCES)
  string(REGEX REPLACE "^data/(man|linux)/?" "" relative ${source})
  set(packed ${CORVANE_GZ_DIR}/${relative}.gz)
  get_filename_component(packedDir ${packed} DIRECTORY)
  add_custom_command(OUTPUT ${packed}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${packedDir}
    COMMAND gzip -9n -c ${PROJECT_SOURCE_DIR}/${source} > ${packed}
    DEPENDS ${PROJECT_SOURCE_DIR}/${source} VERBATIM)
  list(APPEND CORVANE_GZ_FILES ${packed})
endforeach()
add_custom_target(corvane_compressed_docs ALL DEPENDS ${CORVANE_GZ_FILES} COMMENT "Compressing the manual pages")
install(FILES ${CORVANE_GZ_DIR}/corvane.1.gz ${CORVANE_GZ_DIR}/corvane-cli.1.gz
  DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
foreach(language IN LISTS CORVANE_MAN_LANGUAGES)
  install(FILES ${CORVANE_GZ_DIR}/${language}/corvane.1.gz ${CORVANE_GZ_DIR}/${language}/corvane-cli.1.gz
    DESTINATION ${CMAKE_INSTALL_MANDIR}/${language}/man1)
endforeach()
install(FILES ${CORVANE_GZ_DIR}/changelog.gz ${PROJECT_SOURCE_DIR}/data/linux/copyright
  DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/corvane)

# "./run --package": a .deb of the same files. The libraries the programs link come
# from dpkg-shlibdeps; those loaded at run time (libavformat, libavcodec, libavutil,
# MediaInfo, the window's platform and SVG icon plug-ins) and ffmpeg itself are
# named here. The build tree has Debian's hardening flags (scripts/build.sh).
string(REGEX MATCH "^[0-9]+" AVFORMAT_MAJOR "${LIBAV_libavformat_VERSION}")
string(REGEX MATCH "^[0-9]+" AVUTIL_MAJOR "${LIBAV_libavutil_VERSION}")
string(REGEX MATCH "^[0-9]+" AVCODEC_MAJOR "${LIBAV_libavcodec_VERSION}")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME corvane)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "batch converter from MKV to MP4")
# The long description's lines as Debian wants them: under 80 characters.
set(CPACK_PACKAGE_DESCRIPTION "Corvane converts many MKV files to MP4 with FFmpeg. It analyses every file,
builds the FFmpeg command line from the encoder settings or a saved profile,
converts several files at once, shows the progress of each and checks every
output before it takes its final name.
.
It splits files by their chapters, copies the streams MP4 can carry as they
are, keeps text subtitles, previews the settings in ffplay, and writes HTML
and text reports and the whole job as a shell script. corvane-cli does the
same from a terminal or a script.")
set(CPACK_PACKAGE_CONTACT "The Corvane developers <developers@corvane.invalid>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION video)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
  "ffmpeg, libavformat${AVFORMAT_MAJOR}, libavcodec${AVCODEC_MAJOR}, libavutil${AVUTIL_MAJOR}, libmediainfo0v5, libqt6svg6, qt6-qpa-plugins")
# Qt's own texts (standard dialogs and buttons) in the user's language.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")
include(CPack)
