# What `cmake --install` and the Debian package put where:
#   bin/                       the programs a user starts
#   lib/qx/                    every shared library of the project (linked, or loaded with dlopen);
#                              the programs find it through their RUNPATH, so no LD_LIBRARY_PATH
#   share/qx/                  the program folder's templates: QX.INI, SYSTEM/, LIB/ and the samples
#   share/qx/doc/              the user guide (Help > Topic index)
#   share/doc/qx/              the copyright notice and the changelog
#   share/man/man1/            the programs' manual pages, made from their --help (help2man)
#   share/icons/hicolor/       the program icon; share/applications/ the editor's desktop entry
#   lib/udev/rules.d/          the panel's USB access rule, when the tree has one
# Included at the end of the top CMakeLists.txt, once every target exists. Test, fuzz and bench
# programs get no install rule.
set(QX_INSTALL_LIBDIR ${CMAKE_INSTALL_LIBDIR}/qx)
set(QX_INSTALL_DATADIR ${CMAKE_INSTALL_DATADIR}/qx)
set(QX_INSTALL_GUIDEDIR ${QX_INSTALL_DATADIR}/doc)
set(QX_INSTALL_DOCDIR ${CMAKE_INSTALL_DATADIR}/doc/qx)

# The programs a user starts.
set(QX_INSTALLED_PROGRAMS qx lumisto ferrandy buildproject simpanel)

# Every target of a folder and of the folders below it.
function(qx_collect_targets dir out)
  get_property(found DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    qx_collect_targets(${sub} below)
    list(APPEND found ${below})
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# The libraries: every shared library and loadable module of the tree, so that one added later
# (a program split into a module it loads) is installed without an edit here. A library made
# only for tests sets the target property QX_NO_INSTALL.
qx_collect_targets(${CMAKE_SOURCE_DIR} qx_all_targets)
set(QX_INSTALLED_LIBRARIES "")
foreach(t IN LISTS qx_all_targets)
  get_target_property(type ${t} TYPE)
  get_target_property(skip ${t} QX_NO_INSTALL)
  if(type MATCHES "^(SHARED|MODULE)_LIBRARY$" AND NOT skip)
    list(APPEND QX_INSTALLED_LIBRARIES ${t})
  endif()
endforeach()

# The programs look for their libraries in lib/qx beside bin/, wherever the tree is installed;
# the libraries (and modules that link another library of the project) look in their own folder.
# A library a program loads with dlopen is looked up by the same relative path (qx_install_dirs.h):
# the run path does not serve dlopen calls that a sanitizer's interceptor makes on the program's
# behalf.
file(RELATIVE_PATH qx_bin_to_lib /${CMAKE_INSTALL_BINDIR} /${QX_INSTALL_LIBDIR})
configure_file(${CMAKE_SOURCE_DIR}/cmake/qx_install_dirs.h.in ${CMAKE_BINARY_DIR}/generated/qx_install_dirs.h @ONLY)

# Installed with --strip (make install) and packaged, the files lose the compiler's notes as well.
set(CMAKE_STRIP ${CMAKE_SOURCE_DIR}/packaging/strip CACHE FILEPATH "strip as Debian strips" FORCE)

# Run paths. In the build tree a program or library names the build folders of the project's
# libraries it links and its own folder (the loader's window module and USB library lie beside
# the loader), each relative to its own folder ($ORIGIN), and nothing else; installed, it names the
# installed path alone. CMake's own change of the run path at install (install(TARGETS) with
# INSTALL_RPATH) makes room for the installed path by padding the build tree's with empty entries,
# and an empty entry is the current folder: every start looked for libraries in the folder it was
# started from, and would have loaded one put there. So the programs and libraries are installed
# as files, and the install writes the installed path into the room the build tree's path leaves;
# the own folder's entry is lengthened with "/." steps where the path is too short to hold it.
# Being relative, the build tree's run path is the same in every build folder, and so are the
# files' build ids.
set(qx_install_run_path [==[
set(qx_file "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/@qx_dest@/$<TARGET_FILE_NAME:@qx_target@>")
file(RPATH_SET FILE "${qx_file}" NEW_RPATH "@qx_run_path@")
if(CMAKE_INSTALL_DO_STRIP)
  execute_process(COMMAND "@CMAKE_STRIP@" "${qx_file}" COMMAND_ERROR_IS_FATAL ANY)
endif()
]==])
function(qx_install_binary qx_target qx_dest qx_run_path)
  get_target_property(type ${qx_target} TYPE)
  set(own "$ORIGIN")
  string(LENGTH "${own}" have)
  string(LENGTH "${qx_run_path}" need)
  while(have LESS need)
    string(APPEND own "/.")
    math(EXPR have "${have} + 2")
  endwhile()
  set_property(TARGET ${qx_target} APPEND PROPERTY BUILD_RPATH "${own}")
  if(type STREQUAL "EXECUTABLE")
    install(PROGRAMS $<TARGET_FILE:${qx_target}> DESTINATION ${qx_dest})
  else()
    install(FILES $<TARGET_FILE:${qx_target}> DESTINATION ${qx_dest})
  endif()
  # "$ORIGIN" reaches the install script as it stands.
  string(REPLACE "$" "\\$" qx_run_path "${qx_run_path}")
  string(CONFIGURE "${qx_install_run_path}" code @ONLY)
  install(CODE "${code}")
endfunction()
foreach(t IN LISTS QX_INSTALLED_PROGRAMS)
  qx_install_binary(${t} ${CMAKE_INSTALL_BINDIR} "$ORIGIN/${qx_bin_to_lib}")
endforeach()
foreach(t IN LISTS QX_INSTALLED_LIBRARIES)
  qx_install_binary(${t} ${QX_INSTALL_LIBDIR} "$ORIGIN")
endforeach()

# The program folder's templates as the repository's samples folder holds them; build output
# of a sample built in place stays behind.
install(DIRECTORY ${CMAKE_SOURCE_DIR}/samples/ DESTINATION ${QX_INSTALL_DATADIR}
  PATTERN OBJ EXCLUDE
  PATTERN OBJ3 EXCLUDE)

# The user guide Help > Topic index opens in the desktop's browser: an HTML page made from its
# Markdown with cmark-gfm, with its pictures beside it, kept with the templates (the copy into the
# user's folder leaves it out): a system may strip share/doc, and the program must not need it.
find_program(QX_CMARK_GFM cmark-gfm)
if(NOT QX_CMARK_GFM)
  message(FATAL_ERROR "cmark-gfm is missing (scripts/install-deps installs it)")
endif()
file(GLOB qx_guide_images ${CMAKE_SOURCE_DIR}/docs/images/*)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/docs/user-guide.html
  COMMAND bash ${CMAKE_SOURCE_DIR}/docs/make-html.sh ${QX_CMARK_GFM} ${CMAKE_SOURCE_DIR}/docs/user-guide.md
    ${CMAKE_BINARY_DIR}/docs/user-guide.html
  DEPENDS ${CMAKE_SOURCE_DIR}/docs/user-guide.md ${CMAKE_SOURCE_DIR}/docs/make-html.sh ${qx_guide_images}
  COMMENT "Making the user guide's HTML page")
add_custom_target(qx_guide ALL DEPENDS ${CMAKE_BINARY_DIR}/docs/user-guide.html)
install(FILES ${CMAKE_BINARY_DIR}/docs/user-guide.html DESTINATION ${QX_INSTALL_GUIDEDIR})
install(DIRECTORY ${CMAKE_BINARY_DIR}/docs/images DESTINATION ${QX_INSTALL_GUIDEDIR})

# The package's copyright notice and its changelog, a native package's, made from the version.
set(QX_PACKAGE_MAINTAINER "Qx maintainers <qx@localhost>" CACHE STRING
  "The maintainer the Debian package and its changelog name, as: name <address>")
# The dates the package's files carry (the changelog's, the manual pages') are the last commit's,
# or SOURCE_DATE_EPOCH's when that is set, so that the same sources make the same package. A new
# commit configures the build again.
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(QX_SOURCE_DATE_EPOCH "$ENV{SOURCE_DATE_EPOCH}")
else()
  set(QX_SOURCE_DATE_EPOCH "")
  find_package(Git QUIET)
  if(GIT_FOUND)
    execute_process(COMMAND ${GIT_EXECUTABLE} log -1 --format=%ct WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
      OUTPUT_VARIABLE QX_SOURCE_DATE_EPOCH OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    execute_process(COMMAND ${GIT_EXECUTABLE} rev-parse --absolute-git-dir WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
      OUTPUT_VARIABLE qx_git_dir OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    if(EXISTS "${qx_git_dir}/logs/HEAD")
      set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${qx_git_dir}/logs/HEAD")
    endif()
  endif()
endif()
if(NOT QX_SOURCE_DATE_EPOCH MATCHES "^[0-9]+$")
  message(WARNING "Neither SOURCE_DATE_EPOCH nor a git commit gives the sources' date; "
    "the package's files take the time of this configuration")
  string(TIMESTAMP QX_SOURCE_DATE_EPOCH "%s" UTC)
endif()
# string(TIMESTAMP) takes the time from SOURCE_DATE_EPOCH.
set(qx_saved_epoch "$ENV{SOURCE_DATE_EPOCH}")
set(ENV{SOURCE_DATE_EPOCH} "${QX_SOURCE_DATE_EPOCH}")
string(TIMESTAMP QX_CHANGELOG_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
set(ENV{SOURCE_DATE_EPOCH} "${qx_saved_epoch}")
configure_file(${CMAKE_SOURCE_DIR}/packaging/debian/changelog.in ${CMAKE_BINARY_DIR}/packaging/changelog @ONLY)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/packaging/changelog.gz
  COMMAND gzip -9nc ${CMAKE_BINARY_DIR}/packaging/changelog > ${CMAKE_BINARY_DIR}/packaging/changelog.gz
  DEPENDS ${CMAKE_BINARY_DIR}/packaging/changelog
  COMMENT "Compressing the package's changelog")
install(FILES ${CMAKE_SOURCE_DIR}/packaging/debian/copyright ${CMAKE_BINARY_DIR}/packaging/changelog.gz
  DESTINATION ${QX_INSTALL_DOCDIR})
# What lintian reports of the package and has been checked to be no fault, each with its reason.
install(FILES ${CMAKE_SOURCE_DIR}/packaging/debian/lintian-overrides
  DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME qx)

# A manual page for each program, made from its --help and --version when it is built, whatever
# sections the help text has and on whichever output it comes, with the sections EXIT STATUS (from
# the help), FILES, ENVIRONMENT and SEE ALSO (packaging/man/PROGRAM.h2m). The programs run without
# a display and leave the user's files alone.
find_program(QX_HELP2MAN help2man)
if(NOT QX_HELP2MAN)
  message(FATAL_ERROR "help2man is missing (scripts/install-deps installs it)")
endif()
set(QX_MAN_qx "screen editor for touch-screen operator panels")
set(QX_MAN_lumisto "print the lists of an operator panel project")
set(QX_MAN_ferrandy "send built panel data to an operator panel, or fetch it back")
set(QX_MAN_buildproject "build an operator panel project from the command line")
set(QX_MAN_simpanel "simulated operator panel on a pseudo-terminal")
set(qx_manpages "")
foreach(p IN LISTS QX_INSTALLED_PROGRAMS)
  set(page ${CMAKE_BINARY_DIR}/man/${p}.1)
  add_custom_command(OUTPUT ${page}.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man/home
    COMMAND ${CMAKE_COMMAND} -E env HOME=${CMAKE_BINARY_DIR}/man/home XDG_CONFIG_HOME=${CMAKE_BINARY_DIR}/man/home
      XDG_DATA_HOME=${CMAKE_BINARY_DIR}/man/home DISPLAY= WAYLAND_DISPLAY= LC_ALL=C.UTF-8
      ASAN_OPTIONS=detect_leaks=0 SOURCE_DATE_EPOCH=${QX_SOURCE_DATE_EPOCH}
      bash ${CMAKE_SOURCE_DIR}/packaging/man/make-manpage.sh ${QX_HELP2MAN} $<TARGET_FILE:${p}> "${QX_MAN_${p}}"
        ${CMAKE_SOURCE_DIR}/packaging/man/${p}.h2m ${page}
    COMMAND gzip -9nf ${page}
    DEPENDS ${p} ${CMAKE_SOURCE_DIR}/packaging/man/make-manpage.sh ${CMAKE_SOURCE_DIR}/packaging/man/${p}.h2m
    COMMENT "Making the manual page of ${p}")
  list(APPEND qx_manpages ${page}.gz)
endforeach()
add_custom_target(qx_package_files ALL DEPENDS ${qx_manpages} ${CMAKE_BINARY_DIR}/packaging/changelog.gz)
install(FILES ${qx_manpages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# The editor in the desktop's menus (its icon comes with the icon's own rules, platform/ui/icon).
install(FILES ${CMAKE_SOURCE_DIR}/packaging/qx.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

# The panel's USB access rule.
if(EXISTS ${CMAKE_SOURCE_DIR}/packaging/udev/60-qx-panel.rules)
  install(FILES ${CMAKE_SOURCE_DIR}/packaging/udev/60-qx-panel.rules DESTINATION lib/udev/rules.d)
endif()

# ---- The Debian package: `cpack -G DEB` in a build folder (make package) --------------------------
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME qx)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${QX_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Engineering software for touch-screen operator panels")
# Lines under 80 characters (CPack indents each by one), as Debian's rules ask.
set(CPACK_PACKAGE_DESCRIPTION [=[The screen editor qx designs the screens of operator panels that talk to
PLCs, builds the panel's data (libkiltrum) and sends it to the panel with the
loader ferrandy over a serial port or USB. With the list printer lumisto, the
restore library, the panel link library, the command-line build buildproject
and the simulated panel simpanel.]=])
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Runtime dependencies from the linked libraries (dpkg-shlibdeps, run on the staged tree by
# packaging/debian/shlibdeps.cmake rather than by CPack, whose step adds ldconfig calls); the
# project's own libraries are in the package's private folder. libusb is loaded by libtornel,
# which is linked against it, so it is found too.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS OFF)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS .${CPACK_PACKAGING_INSTALL_PREFIX}/${QX_INSTALL_LIBDIR})
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_SOURCE_DIR}/packaging/debian/shlibdeps.cmake)
# Fonts the programs draw panel texts with (through fontconfig, not linked), and xdg-utils for
# opening the user guide.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, fonts-ipafont-gothic")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
include(CPack)

# The installed tree as a user gets it (the test build installed into a scratch prefix).
if(QX_TESTS)
  add_test(NAME install_tests COMMAND bash ${CMAKE_SOURCE_DIR}/packaging/tests/install_test.sh
    ${CMAKE_BINARY_DIR} ${PROJECT_VERSION} ${CMAKE_BINARY_DIR}/test-tmp/install_tests)
  set_tests_properties(install_tests PROPERTIES TIMEOUT 600
    ENVIRONMENT "ASAN_OPTIONS=detect_leaks=1;UBSAN_OPTIONS=print_stacktrace=1")
  # The manual pages' sections.
  add_test(NAME manual_page_tests COMMAND bash ${CMAKE_SOURCE_DIR}/packaging/tests/manual_pages_test.sh
    ${CMAKE_BINARY_DIR})
  set_tests_properties(manual_page_tests PROPERTIES TIMEOUT 60)
  # The package (cpack, as make package makes it) against Debian's rules (lintian).
  add_test(NAME package_lintian_tests COMMAND bash ${CMAKE_SOURCE_DIR}/packaging/tests/package_lintian_test.sh
    ${CMAKE_BINARY_DIR} ${PROJECT_VERSION} ${CMAKE_BINARY_DIR}/test-tmp/package_lintian_tests)
  set_tests_properties(package_lintian_tests PROPERTIES TIMEOUT 900 SKIP_RETURN_CODE 77)
  # A cached and an uncached compile of the run build give the same object.
  add_test(NAME prefix_map_tests COMMAND bash ${CMAKE_SOURCE_DIR}/packaging/tests/prefix_map_test.sh
    ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/test-tmp/prefix_map_tests)
  set_tests_properties(prefix_map_tests PROPERTIES TIMEOUT 120)
  # The package check's mounts and clean-up on a scratch folder (skipped where it may not mount).
  add_test(NAME system_mounts_tests COMMAND bash ${CMAKE_SOURCE_DIR}/packaging/tests/system_mounts_test.sh
    ${CMAKE_BINARY_DIR}/test-tmp/system_mounts_tests)
  set_tests_properties(system_mounts_tests PROPERTIES TIMEOUT 120 SKIP_RETURN_CODE 77)
endif()
