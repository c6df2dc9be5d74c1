// The Delvorin window. "delvorin FILE" opens FILE at start; "delvorin --check" starts the
// window, checks that it came up and exits (used where there is no display).
#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <cstring>
#include <string>

#include "ui/main_form.h"
#include "ui/stage_tab_bar.h"

namespace {

int Check(delvorin::TMainForm& form) {
  form.host().autoAnswer = true;
  form.show();
  QApplication::processEvents();
  const int pages = form.PageControl()->count();
  const bool ok = form.isVisible() && pages == 12 && form.windowTitle() == "Delvorin";
  std::printf("Delvorin window %s: %dx%d, %d pages, tool bar with %d actions\n",
              ok ? "came up" : "FAILED to come up", form.width(), form.height(), pages,
              static_cast<int>(form.findChildren<QAction*>().size()));
  return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  bool check = false;
  std::string file;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--check") == 0)
      check = true;
    else if (std::strcmp(argv[i], "--help") == 0) {
      std::printf(
          "usage: delvorin [--check] [FILE]\n"
          "  FILE      a data or method file to open at start\n"
          "  --check   start the window, report whether it came up, and exit\n");
      return 0;
    } else
      file = argv[i];
  }
  QApplication app(argc, argv);
  QApplication::setApplicationName("Delvorin2");
  delvorin::TMainForm form;
  if (check) return Check(form);
  form.SetCommandLineFile(file);
  form.show();
  return QApplication::exec();
}
