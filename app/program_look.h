#pragma once
// The tool drives real hardware, the demo simulated ports; a technician must
// never take the one for the other. The demo's title says so and its icon
// carries "DEMO".

#include <QString>

class QWidget;

QString DemoTitle();  // "KARVEN/2001 TOOL v1.1 - DEMO"
void LookLikeTheTool(QWidget& window);
void LookLikeTheDemo(QWidget& window);
