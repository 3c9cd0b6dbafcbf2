# The release archive a Windows user installs, made by CPack from the install rules below
# (preset "package", or the build target "package"): the 32-bit library, the stand-in
# host, the sample files, the users' guide README, INSTALL, CHANGELOG and LICENSE as text
# with CR LF line ends, the man page and the bash completion, and SHA256SUMS.txt with the
# checksum of every other file.
configure_file(${PROJECT_SOURCE_DIR}/packaging/INSTALL.txt.in ${CMAKE_BINARY_DIR}/packaging/INSTALL.txt @ONLY
               NEWLINE_STYLE CRLF)
# README.txt is the users' guide; the developers' README stays with the source.
configure_file(${PROJECT_SOURCE_DIR}/packaging/README.txt.in ${CMAKE_BINARY_DIR}/packaging/README.txt @ONLY
               NEWLINE_STYLE CRLF)
configure_file(${PROJECT_SOURCE_DIR}/CHANGELOG.md ${CMAKE_BINARY_DIR}/packaging/CHANGELOG.txt @ONLY NEWLINE_STYLE CRLF)
configure_file(${PROJECT_SOURCE_DIR}/LICENSE ${CMAKE_BINARY_DIR}/packaging/LICENSE.txt @ONLY NEWLINE_STYLE CRLF)

install(TARGETS TopconImport RUNTIME DESTINATION .)
if(TOPCON_VIEW)
  install(TARGETS topcon-view RUNTIME DESTINATION .)
endif()
if(TOPCON_MAN_PAGE_FILE)  # for a shell on Windows (Git Bash, MSYS2, Cygwin): man -l, source
  install(FILES ${TOPCON_MAN_PAGE_FILE} DESTINATION share/man/man1)
  install(FILES ${TOPCON_COMPLETION_FILE} DESTINATION share/bash-completion/completions)
endif()
install(FILES ${CMAKE_BINARY_DIR}/packaging/INSTALL.txt ${CMAKE_BINARY_DIR}/packaging/README.txt
              ${CMAKE_BINARY_DIR}/packaging/CHANGELOG.txt ${CMAKE_BINARY_DIR}/packaging/LICENSE.txt DESTINATION .)
file(GLOB examples ${PROJECT_SOURCE_DIR}/examples/*.txt)
install(FILES ${examples} DESTINATION examples)
# Last: the checksums of everything installed before, in the form "sha256sum -c" reads.
install(CODE [[
  set(root "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
  file(GLOB_RECURSE files RELATIVE "${root}" "${root}/*")
  list(REMOVE_ITEM files SHA256SUMS.txt)
  list(SORT files)
  set(sums "")
  foreach(file IN LISTS files)
    file(SHA256 "${root}/${file}" sum)
    string(APPEND sums "${sum}  ${file}\n")
  endforeach()
  file(WRITE "${root}/SHA256SUMS.txt" "${sums}")
]])

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_FILE_NAME "TopconImport-${TOPCON_VERSION_TEXT}-win32")
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
include(CPack)
