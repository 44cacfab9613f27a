# Runs a build folder's install (cmake_install.cmake, as cmake --install does) and writes the
# files it installed, DESTDIR included, to QX_RECORD: CMake's own install_manifest.txt is shared
# by every install from that folder, the package's staging included.
#   cmake -DQX_BUILD=BUILD -DCMAKE_INSTALL_PREFIX=PREFIX [-DCMAKE_INSTALL_DO_STRIP=1]
#         -DQX_RECORD=FILE -P packaging/install-with-record.cmake
include("${QX_BUILD}/cmake_install.cmake")
list(TRANSFORM CMAKE_INSTALL_MANIFEST_FILES PREPEND "$ENV{DESTDIR}")
string(REPLACE ";" "\n" record "${CMAKE_INSTALL_MANIFEST_FILES}")
file(WRITE "${QX_RECORD}" "${record}\n")
