# Run by cpack once the package's tree is staged (CPACK_PRE_BUILD_SCRIPTS): the package depends on
# the system libraries its programs and libraries link, as dpkg-shlibdeps finds them; the
# project's own libraries lie in the package's private folder (CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS)
# and are no dependency. CPack's own dpkg-shlibdeps step is not used: with it comes a postinst
# and postrm that call ldconfig, which private libraries must not have.
set(stage "${CPACK_TEMPORARY_DIRECTORY}")
file(GLOB_RECURSE staged LIST_DIRECTORIES false "${stage}/*")
set(elf_files "")
foreach(f IN LISTS staged)
  if(IS_SYMLINK "${f}")
    continue()
  endif()
  file(READ "${f}" magic LIMIT 4 HEX)
  if(magic STREQUAL "7f454c46")
    list(APPEND elf_files "${f}")
  endif()
endforeach()
if(NOT elf_files)
  message(FATAL_ERROR "shlibdeps: no program or library in ${stage}")
endif()

# dpkg-shlibdeps wants a source package's control file; it runs beside the staged tree, so that
# nothing of it is packaged.
set(scratch "${stage}.shlibdeps")
file(REMOVE_RECURSE "${scratch}")
file(MAKE_DIRECTORY "${scratch}/debian")
file(WRITE "${scratch}/debian/control" "")
set(private "")
foreach(d IN LISTS CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS)
  list(APPEND private "-l${stage}/${d}")
endforeach()
execute_process(COMMAND dpkg-shlibdeps -O ${private} ${elf_files}
  WORKING_DIRECTORY "${scratch}"
  OUTPUT_VARIABLE found ERROR_VARIABLE warnings RESULT_VARIABLE status)
file(REMOVE_RECURSE "${scratch}")
if(NOT status EQUAL 0)
  message(FATAL_ERROR "dpkg-shlibdeps failed:\n${warnings}")
endif()
string(REGEX REPLACE "^shlibs:Depends=" "" found "${found}")
string(STRIP "${found}" found)
if(CPACK_DEBIAN_PACKAGE_DEPENDS)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "${found}, ${CPACK_DEBIAN_PACKAGE_DEPENDS}")
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "${found}")
endif()
