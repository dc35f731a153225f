# Installing the app by the desktop conventions, and its Debian package.
#
#   cmake --install build --prefix /usr/local      # or DESTDIR=... for a staging tree
#   cd build && cpack -G DEB                       # tovika_<version>_<arch>.deb
#
# Installed: bin/tovika and bin/tovika-check, the desktop entry in share/applications, and the
# icon in share/icons/hicolor (scalable, plus PNG sizes when rsvg-convert is there to draw them).

install(TARGETS tovika RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# Both link our code statically: no library of ours to find at run time.
set_target_properties(tovika PROPERTIES INSTALL_RPATH "")
if(TARGET tovika-check)
  set_target_properties(tovika-check PROPERTIES INSTALL_RPATH "")
endif()
install(FILES ${PROJECT_SOURCE_DIR}/data/tovika.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/assets/iconTovika.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        RENAME tovika.svg)

# Menus and docks that do not draw SVG pick the nearest bitmap size.
find_program(TOVIKA_RSVG_FOR_ICONS rsvg-convert)
if(TOVIKA_RSVG_FOR_ICONS)
  set(icon_outputs)
  foreach(size 48 64 128 256)
    set(png "${CMAKE_BINARY_DIR}/icons/${size}x${size}/tovika.png")
    add_custom_command(OUTPUT "${png}"
      COMMAND ${CMAKE_COMMAND} -E make_directory "${CMAKE_BINARY_DIR}/icons/${size}x${size}"
      COMMAND "${TOVIKA_RSVG_FOR_ICONS}" -w ${size} -h ${size} -o "${png}" "${PROJECT_SOURCE_DIR}/assets/iconTovika.svg"
      DEPENDS "${PROJECT_SOURCE_DIR}/assets/iconTovika.svg"
      COMMENT "Drawing the ${size} px icon"
      VERBATIM)
    list(APPEND icon_outputs "${png}")
    install(FILES "${png}" DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
  endforeach()
  add_custom_target(tovika_icons ALL DEPENDS ${icon_outputs})
endif()

set(CPACK_PACKAGE_NAME tovika)
set(CPACK_PACKAGE_VENDOR "Tovika")
set(CPACK_PACKAGE_CONTACT "Tovika developers <dev@tovika.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Interactive learning exercises for school pupils")
set(CPACK_PACKAGE_DESCRIPTION "Pupils sign in to the Tovika service, download collections of interactive\nexercises (animations, choose the right one, drag and drop, several touches) and play them.\nIncludes tovika-check, which checks a game package before it is published.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
# Shared libraries come from dpkg-shlibdeps; what the app loads at run time without linking it
# (QML modules, the platform plugins, a font for the scenes) is listed here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
  "qml6-module-qtquick, qml6-module-qtquick-controls, qml6-module-qtquick-templates, qml6-module-qtquick-layouts, qml6-module-qtquick-window, qml6-module-qtqml-workerscript, qml6-module-qtqml, qt6-qpa-plugins, fonts-dejavu-core")
# Without a secret store the marks and the password live for one run only; without Qt's
# extra image plugins, WebP pictures inside scenes are skipped with a warning.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "gnome-keyring | kwalletmanager, qt6-image-formats-plugins")
# Only the app and its checker go into the package, not the demo service or test tools.
set(CPACK_COMPONENTS_ALL Unspecified)
include(CPack)
