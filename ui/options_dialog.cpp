#include "ui/options_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

TOptionsDialog::TOptionsDialog(const TOptionsChoice& choice, const TFtdiOffer& offer, QWidget* parent)
    : QDialog(parent) {
  setObjectName(QStringLiteral("OptionsDialog"));
  setWindowTitle(QStringLiteral("Options"));
  if (parent) setFont(parent->font());

  auto* links = new QGroupBox(QStringLiteral("Link"), this);
  DefaultLink = new QRadioButton(QStringLiteral("&Default (works on every serial port)"), links);
  FastLink = new QRadioButton(QStringLiteral("&Fast (fewer port calls; for USB adapters)"), links);
  FtdiLink = new QRadioButton(QStringLiteral("FTDI &bit-bang (FTDI adapters only; fastest)"), links);
  FtdiHint = new QLabel(offer.Hint, links);
  FtdiHint->setObjectName(QStringLiteral("FtdiHint"));
  FtdiHint->setWordWrap(true);
  // A stored FTDI choice stays open to change where this port cannot take
  // it: greyed out and still chosen, it could be neither read nor left.
  FtdiLink->setEnabled(offer.Offered || choice.Link == TLinkKind::BitBang);
  auto* linkRows = new QVBoxLayout(links);
  for (QWidget* row : std::initializer_list<QWidget*>{DefaultLink, FastLink, FtdiLink, FtdiHint})
    linkRows->addWidget(row);

  KeepEeprom = new QCheckBox(QStringLiteral("&Keep the EEPROM (saved beside the program file, written back)"), this);
  AcceptLoss =
      new QCheckBox(QStringLiteral("Locked controller: &accept the loss of its EEPROM, next update only"), this);
  KeepEeprom->setChecked(choice.KeepEeprom);
  AcceptLoss->setChecked(choice.KeepEeprom && choice.AcceptLossOnce);
  connect(KeepEeprom, &QCheckBox::toggled, this, [this] { FollowKeep(); });
  FollowKeep();

  // A setting that names the FTDI link stays chosen even where this port
  // cannot take it, so that OK without a change keeps it.
  QRadioButton* chosen = choice.Link == TLinkKind::BitBang ? FtdiLink
                         : choice.Link == TLinkKind::Fast  ? FastLink
                                                           : DefaultLink;
  chosen->setChecked(true);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* rows = new QVBoxLayout(this);
  rows->addWidget(links);
  rows->addWidget(KeepEeprom);
  rows->addWidget(AcceptLoss);
  rows->addWidget(buttons);
}

void TOptionsDialog::FollowKeep() {
  // Without keeping there is nothing to lose that was not lost anyway.
  AcceptLoss->setEnabled(KeepEeprom->isChecked());
  if (!KeepEeprom->isChecked()) AcceptLoss->setChecked(false);
}

TOptionsChoice TOptionsDialog::Choice() const {
  TOptionsChoice choice;
  choice.Link = FtdiLink->isChecked()   ? TLinkKind::BitBang
                : FastLink->isChecked() ? TLinkKind::Fast
                                        : TLinkKind::Default;
  choice.KeepEeprom = KeepEeprom->isChecked();
  choice.AcceptLossOnce = AcceptLoss->isChecked();
  return choice;
}
