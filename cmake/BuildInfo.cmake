# Writes the program's build information (version, source revision, where the installed
# program's shared files lie) into a C++ file. Run at every build (cmake -P), so that the
# revision follows the commits without a new configure; the file is only replaced when its
# text changes, so an unchanged revision rebuilds nothing.
#
# Inputs (-D): OUTPUT, SOURCE_DIR, VERSION, REVISION (given: used as it stands, for builds
# from a source archive or a distribution's own revision), DATA_FROM_BIN.
if(NOT REVISION)
  find_program(GIT_PROGRAM git)
  if(GIT_PROGRAM AND EXISTS "${SOURCE_DIR}/.git")
    execute_process(COMMAND "${GIT_PROGRAM}" -C "${SOURCE_DIR}" rev-parse --short=10 HEAD
                    OUTPUT_VARIABLE REVISION OUTPUT_STRIP_TRAILING_WHITESPACE
                    RESULT_VARIABLE failed ERROR_QUIET)
    if(failed)
      set(REVISION "")
    else()
      # Changes not yet committed make a build that no revision describes.
      execute_process(COMMAND "${GIT_PROGRAM}" -C "${SOURCE_DIR}" diff-index --quiet HEAD --
                      RESULT_VARIABLE dirty ERROR_QUIET)
      if(dirty)
        string(APPEND REVISION "-modified")
      endif()
    endif()
  endif()
endif()
set(text "// Written by cmake/BuildInfo.cmake at build time; do not edit.
#include \"core/build_info.h\"

namespace delvorin {

std::string_view ProjectVersion() { return \"${VERSION}\"; }
std::string_view SourceRevision() { return \"${REVISION}\"; }
std::string_view DataFolderFromProgramFolder() { return \"${DATA_FROM_BIN}\"; }

}  // namespace delvorin
")
if(EXISTS "${OUTPUT}")
  file(READ "${OUTPUT}" old)
endif()
if(NOT old STREQUAL text)
  file(WRITE "${OUTPUT}" "${text}")
endif()
