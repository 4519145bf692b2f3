# Installing like any other program: duskmere in bin/, its content in
# share/duskmere/content (where the program looks, beside its own bin/), a desktop
# entry and the project's icon; CPack turns the same layout into a Debian package.
install(TARGETS duskmere RUNTIME DESTINATION bin)
install(DIRECTORY content/ DESTINATION share/duskmere/content)
install(FILES install/duskmere.desktop DESTINATION share/applications)
install(FILES install/duskmere.png DESTINATION share/icons/hicolor/256x256/apps)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME duskmere)
set(CPACK_PACKAGE_VERSION 0.1.0)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "third-person action shooter for a phone in a head-mounted viewer")
set(CPACK_PACKAGE_DESCRIPTION "Aim by turning the head, move with a gamepad, work the menus by gazing at a button.
Fifteen levels lead to an ending; an endless arena of enemy waves keeps a leaderboard.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Duskmere developers <duskmere@localhost>")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
# The library packages the program links against, worked out from the binary.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)

if(DUSKMERE_TESTS)
  # The install test puts this build tree into a temporary root, as a package would.
  target_compile_definitions(duskmere_tests PRIVATE
    DUSKMERE_BUILD_DIR="${CMAKE_BINARY_DIR}"
    DUSKMERE_CMAKE="${CMAKE_COMMAND}"
    DUSKMERE_CPACK="${CMAKE_CPACK_COMMAND}")
endif()
