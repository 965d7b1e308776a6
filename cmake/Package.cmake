# The Debian package (make package): the three programs in bin, the program's own files
# (resources/, the example project and the manual) in share/zvr, a desktop entry and icon, manual pages
# of zvrctl and zvr-sim made from their usage texts, and bash completion for zvrctl.
# An installed zvr finds its files in ../share/zvr beside its bin folder and keeps the
# user's files in the user's folders (src/common/app_dir.h).
include(GNUInstallDirs)

set(ZVR_DATA_DIR ${CMAKE_INSTALL_DATADIR}/zvr)
# Installing (and cpack) builds nothing: make package builds the programs, the manual and the
# manual pages first, and the package test runs after the test build.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

install(TARGETS zvr zvrctl zvr-sim zvr-hub RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# zvr-hub as a service, off until enabled; its settings are the administrator's (a conffile).
install(FILES ${PROJECT_SOURCE_DIR}/packaging/zvr-hub.service DESTINATION lib/systemd/system)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/zvr-hub.default DESTINATION /etc/default
        RENAME zvr-hub)
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${PROJECT_SOURCE_DIR}/packaging/conffiles)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/resources/ DESTINATION ${ZVR_DATA_DIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/VoorbeeldProject
        DESTINATION ${ZVR_DATA_DIR}/Files)
# The installer's manual (the manual target, tools/manual), where Help looks: AppDir/Manual.
install(FILES ${CMAKE_BINARY_DIR}/src/app/Manual/ZelvaronHandleiding.pdf
        DESTINATION ${ZVR_DATA_DIR}/Manual)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/zvr.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/zvr.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/zvrctl.bash-completion
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME zvrctl)

# Manual pages from the usage texts, made when the programs change.
set(ZVR_MAN_PAGES)
foreach(entry "zvrctl|command line tool of the Zelvaron configuration software|COMMAND [OPTIONS]"
              "zvr-sim|virtual Zelvaron bus interface on 127.0.0.1|[OPTIONS]"
              "zvr-hub|one Zelvaron bus interface shared by several tools|[OPTIONS]")
  string(REPLACE "|" ";" entry "${entry}")
  list(GET entry 0 program)
  list(GET entry 1 summary)
  list(GET entry 2 synopsis)
  set(page ${CMAKE_BINARY_DIR}/man/${program}.1.gz)
  add_custom_command(OUTPUT ${page}
    COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:${program}> -DNAME=${program}
            "-DSUMMARY=${summary}" "-DSYNOPSIS=${synopsis}" -DVERSION=${PROJECT_VERSION} -DOUT=${page}
            -P ${PROJECT_SOURCE_DIR}/cmake/ManPage.cmake
    DEPENDS ${program} ${PROJECT_SOURCE_DIR}/cmake/ManPage.cmake
    COMMENT "Manual page of ${program} from its usage text")
  list(APPEND ZVR_MAN_PAGES ${page})
endforeach()
add_custom_target(man_pages ALL DEPENDS ${ZVR_MAN_PAGES})
install(FILES ${ZVR_MAN_PAGES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zvr)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Zelvaron")
set(CPACK_PACKAGE_CONTACT "Zelvaron configuration software team <zvr@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "configuration tool for a Zelvaron home-automation bus")
set(CPACK_PACKAGE_DESCRIPTION
    "The installer's configuration tool for a Zelvaron home-automation bus (zvr), its command
line tool (zvrctl), a virtual bus interface (zvr-sim) and a service that shares one bus
interface between several tools (zvr-hub).")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
# The library packages the programs need, found by dpkg-shlibdeps (dpkg-dev).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
# Only what install() above names goes into the package.
set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};${PROJECT_NAME};ALL;/")
# ZVR_PACKAGE_QUICK in cpack's environment: gzip instead of xz (the package test's build).
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/cmake/PackageOptions.cmake)
include(CPack)
set(ZVR_PACKAGE_RULES ON)
