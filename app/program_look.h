#pragma once
// The tool drives real hardware, the demo simulated ports; a technician must
// never take the one for the other. The demo's title says so and its icon
// carries "DEMO".

#include <QString>

class QWidget;

QString DemoTitle();  // the window's own title and " - DEMO"
void LookLikeTheTool(QWidget& window);
void LookLikeTheDemo(QWidget& window);
