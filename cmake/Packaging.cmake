# The Debian package: cpack -G DEB in the build folder writes delvorin_<version>_amd64.deb
# from the install rules (dist/CMakeLists.txt). Its dependencies come from the programs'
# libraries (dpkg-shlibdeps); the desktop, icon and MIME caches are refreshed by the triggers
# of the packages that own them, so the package needs no scripts of its own.
set(CPACK_PACKAGE_NAME delvorin)
set(CPACK_PACKAGE_VENDOR "The Delvorin developers")
set(CPACK_PACKAGE_CONTACT "The Delvorin developers <developers@delvorin.org>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_HOMEPAGE_URL "https://delvorin.org/")
set(CPACK_PACKAGE_INSTALL_DIRECTORY delvorin)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)
# The icon theme the icons are installed into; the Qt platform plugin that draws the window
# (the library's own package only recommends it).
set(CPACK_DEBIAN_PACKAGE_DEPENDS "hicolor-icon-theme, qt6-qpa-plugins")
# The first line is the synopsis; the others the extended description (lines under 80
# characters, a lone "." for an empty line).
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "biosensor (SPR) binding analysis
Delvorin turns the sensorgrams of surface plasmon resonance (biosensor) binding
experiments into binding constants: it loads the curves of an instrument run,
takes the experiment's injection table and processes the curves in a chain of
steps (zero, crop, align, reference and blank subtraction, solvent correction,
bound responses) before steady-state affinity and kinetic fits.
.
The package holds the window (delvorin), the command delvorin-batch that runs
the same analysis without a window, and a simulated example run.")

include(CPack)
