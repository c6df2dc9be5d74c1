// The QApplication that widget tests need, made once per test program (header only: only
// the window's tests include it).
#pragma once

#include <gtest/gtest.h>

#include <QApplication>

namespace delvorin::testing {

inline void EnsureQtApplication() {
  static int argc = 1;
  static char arg0[] = "delvorin_ui_tests";
  static char* argv[] = {arg0, nullptr};
  if (!QApplication::instance()) new QApplication(argc, argv);
}

// A test suite whose tests use widgets.
class QtAppTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { EnsureQtApplication(); }
};

}  // namespace delvorin::testing
