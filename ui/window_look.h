#pragma once
// The window's fonts, colours and the few kinds of labels and panels that
// it repeats, so that uMain.cpp reads as the list of its controls.

#include <QColor>
#include <QFont>
#include <QRect>

class QLabel;
class QWidget;

// "MS Sans Serif" 8 pt where it is installed, else the closest sans-serif.
QFont WindowFont();
QFont BoldOf(QFont font);
// "Arial" bold, 12 pixels high, for the three input panels.
QFont InputPanelFont();

QLabel* MakeLabel(QWidget* parent, const char* name, const char* caption, QRect place, Qt::Alignment align,
                  const QFont& font);
// A raised panel that shows one logic level, "0" at first.
QLabel* MakeInputPanel(QWidget* parent, const char* name, QRect place);
// A lowered panel with bold text on a coloured ground, empty at first.
QLabel* MakeValuePanel(QWidget* parent, const char* name, QRect place, QColor ground, const QFont& bold);

void SetBackground(QWidget* widget, QColor colour);
void SetTextColor(QWidget* widget, QColor colour);
void SetBaseColor(QWidget* widget, QColor colour);
