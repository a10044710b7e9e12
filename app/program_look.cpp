#include "app/program_look.h"

#include "ui/uMain.h"

#include <QIcon>
#include <QWidget>

// Short enough for the title bar of the fixed-size window.
QString DemoTitle() { return TMain::AppTitle() + QStringLiteral(" - DEMO"); }

void LookLikeTheTool(QWidget& window) { window.setWindowIcon(QIcon(QStringLiteral(":/icons/karven-tool.png"))); }

void LookLikeTheDemo(QWidget& window) {
  window.setWindowTitle(DemoTitle());
  window.setWindowIcon(QIcon(QStringLiteral(":/icons/karven-demo.png")));
}
