/*
 * Builds the window's fonts and the labels and panels it repeats, and sets one palette colour on a
 * widget at a time. Each font takes the first installed family from a list in order of preference,
 * or falls back to a generic sans-serif. The panel makers build on MakeLabel, so every label gets
 * its name, place, alignment and font in one call.
 */
#include "ui/window_look.h"

#include <QFontDatabase>
#include <QLabel>
#include <QPalette>
#include <QStringList>

namespace {

// The list's order is the preference: the first wanted family that is installed wins, matched
// without regard to case; empty when none is.
QString FirstInstalled(const QStringList& wanted) {
  const QStringList installed = QFontDatabase::families();
  for (const QString& family : wanted)
    if (installed.contains(family, Qt::CaseInsensitive)) return family;
  return {};
}

QFont SansSerif(const QStringList& wanted) {
  QFont font;
  const QString family = FirstInstalled(wanted);
  if (family.isEmpty()) {
    // No wanted family is installed: the style hint lets Qt's font matching settle on some
    // sans-serif face even where no family is named "Sans Serif".
    font.setStyleHint(QFont::SansSerif);
    font.setFamily(QStringLiteral("Sans Serif"));
  } else {
    font.setFamily(family);
  }
  return font;
}

}  // namespace

QFont WindowFont() {
  // Arial's metrics are the nearest to the window's own font, so the fixed
  // label widths still hold their captions.
  QFont font = SansSerif({QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif"),
                          QStringLiteral("Arial"), QStringLiteral("Liberation Sans")});
  font.setPointSize(8);
  return font;
}

QFont BoldOf(QFont font) {
  font.setBold(true);
  return font;
}

QFont InputPanelFont() {
  QFont font = SansSerif({QStringLiteral("Arial"), QStringLiteral("Liberation Sans")});
  // Pixels rather than points, so the input panels' text keeps one height at any screen
  // resolution.
  font.setPixelSize(12);
  font.setBold(true);
  return font;
}

QLabel* MakeLabel(QWidget* parent, const char* name, const char* caption, QRect place, Qt::Alignment align,
                  const QFont& font) {
  auto* label = new QLabel(QString::fromLatin1(caption), parent);
  label->setObjectName(QString::fromLatin1(name));
  label->setGeometry(place);
  label->setAlignment(align);
  label->setFont(font);
  return label;
}

QLabel* MakeInputPanel(QWidget* parent, const char* name, QRect place) {
  auto* panel = MakeLabel(parent, name, "0", place, Qt::AlignCenter, InputPanelFont());
  panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
  panel->setLineWidth(2);
  return panel;
}

QLabel* MakeValuePanel(QWidget* parent, const char* name, QRect place, QColor ground, const QFont& bold) {
  auto* panel = MakeLabel(parent, name, "", place, Qt::AlignCenter, bold);
  panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  panel->setLineWidth(1);
  // SetBackground also turns on auto-fill, which the coloured ground needs in order to show.
  SetBackground(panel, ground);
  return panel;
}

void SetBackground(QWidget* widget, QColor colour) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::Window, colour);
  widget->setPalette(palette);
  // A label does not paint its Window colour unless auto-fill is on, so without this the colour
  // set above would not show.
  widget->setAutoFillBackground(true);
}

void SetTextColor(QWidget* widget, QColor colour) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::WindowText, colour);
  widget->setPalette(palette);
}

void SetBaseColor(QWidget* widget, QColor colour) {
  // Base is the ground of text-entry controls such as a line edit, not of labels, which use
  // Window.
  QPalette palette = widget->palette();
  palette.setColor(QPalette::Base, colour);
  widget->setPalette(palette);
}
