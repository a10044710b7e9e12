#pragma once
// "Options...": what the next updates do, within a technician's reach. The
// link, keeping the EEPROM, and for a controller locked against reading the
// loss of its EEPROM accepted for the next update only.

#include "engine/links/link.h"

#include <QDialog>
#include <QString>

class QCheckBox;
class QLabel;
class QRadioButton;

struct TOptionsChoice {
  TLinkKind Link = TLinkKind::Default;
  bool KeepEeprom = false;
  bool AcceptLossOnce = false;  // only with KeepEeprom; forgotten after one update
};

// Whether the port chosen is an FTDI adapter with synchronous bit-bang, and
// the line that says so or why not.
struct TFtdiOffer {
  bool Offered = false;
  QString Hint;
};

class TOptionsDialog final : public QDialog {
  Q_OBJECT

public:
  TOptionsDialog(const TOptionsChoice& choice, const TFtdiOffer& offer, QWidget* parent = nullptr);

  TOptionsChoice Choice() const;

  QRadioButton* DefaultLink = nullptr;
  QRadioButton* FastLink = nullptr;
  QRadioButton* FtdiLink = nullptr;
  QLabel* FtdiHint = nullptr;
  QCheckBox* KeepEeprom = nullptr;
  QCheckBox* AcceptLoss = nullptr;

private:
  void FollowKeep();
};
