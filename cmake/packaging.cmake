# The Debian package: `cpack -G DEB` in a build directory (or the package workflow preset)
# makes velmorin_VERSION_ARCH.deb from the install rules, with the shared libraries the program
# links found by dpkg-shlibdeps and named as its dependencies.
set(CPACK_PACKAGE_NAME velmorin)
set(CPACK_PACKAGE_VENDOR "Velmorin")
set(CPACK_PACKAGE_CONTACT "Velmorin <${VELMORIN_CONTACT_EMAIL}>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "turn an HTML page into a plain text file")
set(CPACK_PACKAGE_DESCRIPTION
  "Velmorin reads an HTML page and writes a plain text file for reading and printing: the \
mark-up dropped, a few tags turned into line and paragraph breaks and centred regions, \
word-wrapped lines of the width you choose in code page 437, each ended by CR LF. Whatever \
the command line leaves open is asked for on one row of the screen.")
set(CPACK_PACKAGE_HOMEPAGE_URL "${VELMORIN_HOMEPAGE}")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION text)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
include(CPack)
