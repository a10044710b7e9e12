#include "app/program_look.h"

#include "ui/uMain.h"

#include <QIcon>
#include <QWidget>

QString DemoTitle() { return TMain::AppTitle() + QStringLiteral(" - DEMO, simulated ports"); }

void LookLikeTheTool(QWidget& window) { window.setWindowIcon(QIcon(QStringLiteral(":/icons/karven-tool.png"))); }

void LookLikeTheDemo(QWidget& window) {
  window.setWindowTitle(DemoTitle());
  window.setWindowIcon(QIcon(QStringLiteral(":/icons/karven-demo.png")));
}
