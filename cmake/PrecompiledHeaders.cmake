# Precompiled headers: every translation unit of a target otherwise parses the same standard,
# gtest and Qt headers again, much of the compile time of the small files here.
# Only headers from outside the project are precompiled, so editing the project's own headers
# never rebuilds a precompiled header.
#
# GCC before 13 drops the "#pragma GCC diagnostic" lines of a precompiled header, so the
# standard library's own silencing of -Warray-bounds and -Wstringop-overflow/-overread inside
# <string> is lost and an optimised build warns about the library's code. Those warnings need
# the optimiser: with such a GCC an optimised build precompiles no library's headers, only the
# test programs', which give up those three warnings (their code is gtest's macros and the
# set-up of test data; the libraries keep every warning).
option(DELVORIN_PCH "Precompile the standard, gtest and Qt headers each target includes" ON)
set(DELVORIN_PCH_LIBRARIES ON)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13
   AND NOT CMAKE_BUILD_TYPE STREQUAL "Debug")
  set(DELVORIN_PCH_LIBRARIES OFF)
endif()

set(DELVORIN_PCH_STD
    <algorithm> <array> <charconv> <cmath> <cstddef> <cstdint> <cstdio> <functional> <limits>
    <memory> <optional> <span> <string> <string_view> <utility> <vector>)
set(DELVORIN_PCH_TESTS <gtest/gtest.h> <filesystem> <fstream> <sstream>)
set(DELVORIN_PCH_QT
    <QAction> <QApplication> <QCheckBox> <QComboBox> <QDialog> <QHBoxLayout> <QImage> <QLabel>
    <QLineEdit> <QPainter> <QPushButton> <QRadioButton> <QString> <QTimer> <QToolButton>
    <QVBoxLayout> <QWidget>)

# delvorin_precompile(TARGET [TESTS] [QT]): the standard headers, plus gtest's (TESTS), the
# Qt widgets' (QT) and with both Qt's test header. TESTS marks a test program.
function(delvorin_precompile target)
  cmake_parse_arguments(PCH "TESTS;QT" "" "" ${ARGN})
  if(NOT DELVORIN_PCH OR NOT (PCH_TESTS OR DELVORIN_PCH_LIBRARIES))
    return()
  endif()
  if(PCH_TESTS AND NOT DELVORIN_PCH_LIBRARIES)
    target_compile_options(${target} PRIVATE -Wno-array-bounds -Wno-stringop-overflow
                                             -Wno-stringop-overread)
  endif()
  set(headers ${DELVORIN_PCH_STD})
  if(PCH_TESTS)
    list(APPEND headers ${DELVORIN_PCH_TESTS})
  endif()
  if(PCH_QT)
    list(APPEND headers ${DELVORIN_PCH_QT})
  endif()
  if(PCH_TESTS AND PCH_QT)
    list(APPEND headers <QTest>)
  endif()
  target_precompile_headers(${target} PRIVATE ${headers})
endfunction()
