# The installed layout (GNUInstallDirs) and the Debian package made from it.
# An installed program finds its shipped data in ../share/corvane beside its
# folder; what it writes goes to the user's config folder.
include(GNUInstallDirs)

install(TARGETS corvane corvane-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

set(CORVANE_SHARE ${CMAKE_INSTALL_DATADIR}/corvane)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/data/profiles/ DESTINATION ${CORVANE_SHARE}/profiles)
# The English file is made at build time; the translations are copied beside it.
install(DIRECTORY ${PROJECT_BINARY_DIR}/bin/lang/ DESTINATION ${CORVANE_SHARE}/lang)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/data/help/ DESTINATION ${CORVANE_SHARE}/help)
if(EXISTS ${PROJECT_SOURCE_DIR}/data/styles)
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/data/styles/ DESTINATION ${CORVANE_SHARE}/styles)
endif()

install(FILES ${PROJECT_SOURCE_DIR}/data/linux/corvane.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/data/icons/corvane.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${PROJECT_SOURCE_DIR}/data/linux/corvane.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo RENAME invalid.corvane.Corvane.metainfo.xml)
install(FILES ${PROJECT_SOURCE_DIR}/data/man/corvane.1 ${PROJECT_SOURCE_DIR}/data/man/corvane-cli.1
  DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_SOURCE_DIR}/data/linux/corvane-cli.bash
  DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME corvane-cli)

# "./run --package": a .deb of the same files. The libraries the programs link come
# from dpkg-shlibdeps; those loaded at run time (libavformat, libavutil, MediaInfo,
# the SVG icon plug-in) and ffmpeg itself are named here.
string(REGEX MATCH "^[0-9]+" AVFORMAT_MAJOR "${LIBAV_libavformat_VERSION}")
string(REGEX MATCH "^[0-9]+" AVUTIL_MAJOR "${LIBAV_libavutil_VERSION}")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME corvane)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "batch converter from MKV to MP4")
set(CPACK_PACKAGE_DESCRIPTION "Corvane converts many MKV files to MP4 with FFmpeg: it analyses \
every file, builds the FFmpeg command line from the encoder settings or a profile, converts \
several files at once and checks every output. corvane-cli does the same without a window.")
set(CPACK_PACKAGE_CONTACT "The Corvane developers <developers@corvane.invalid>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION video)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://corvane.invalid/")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
  "ffmpeg, libavformat${AVFORMAT_MAJOR}, libavutil${AVUTIL_MAJOR}, libmediainfo0v5, libqt6svg6")
include(CPack)
