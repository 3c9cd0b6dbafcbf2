# Runs the stand-in host with ARGS (separated by "|") in WORKDIR and checks its exit status
# against EXIT, and either its standard output against the file GOLDEN, or its standard
# error against the regular expression STDERR. A golden file writes the program's version
# (VERSION) as @VERSION@, so that a new version changes no golden file.
cmake_policy(VERSION 3.25)  # "@VERSION@" below is text, not a variable
string(REPLACE "|" ";" ARGS "${ARGS}")
execute_process(COMMAND ${TOOL} ${ARGS} WORKING_DIRECTORY ${WORKDIR}
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status STREQUAL EXIT)
  message(FATAL_ERROR "exit status ${status}, expected ${EXIT}\nstdout:\n${out}\nstderr:\n${err}")
endif()
if(DEFINED GOLDEN)
  file(READ ${GOLDEN} expected)
  string(REPLACE "@VERSION@" "${VERSION}" expected "${expected}")
  if(NOT out STREQUAL expected)
    file(WRITE ${GOLDEN}.actual "${out}")
    message(FATAL_ERROR "output differs from ${GOLDEN}; see ${GOLDEN}.actual")
  endif()
endif()
if(DEFINED STDERR AND NOT err MATCHES "${STDERR}")
  message(FATAL_ERROR "stderr does not match '${STDERR}':\n${err}")
endif()
