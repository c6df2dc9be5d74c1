// The window with the synthetic 1:1 run of support/kinetic_run.h loaded and its Kinetics page
// shown, messages answered and recorded: the starting point of the Kinetics page's window tests.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "support/kinetic_run.h"
#include "ui/main_form.h"
#include "ui/pages/kinetics_page_view.h"

namespace delvorin::testing {

inline KineticsPageView* ShowKineticRun(TMainForm& form) {
  form.host().autoAnswer = true;
  form.host().recordMessages = true;
  form.resize(1200, 800);
  form.show();
  EXPECT_TRUE(QTest::qWaitForWindowExposed(&form));
  EXPECT_TRUE(LoadKineticRun(form.analysis()));
  EXPECT_TRUE(form.ShowPageNamed("Kinetics"));
  QApplication::processEvents();
  return form.KineticsPage();
}

}  // namespace delvorin::testing
