#include "ui/file_drop.h"

#include <QDir>
#include <QMimeData>
#include <QUrl>

std::optional<QString> DroppedFile(const QMimeData& data) {
  if (!data.hasUrls() || data.urls().size() != 1) return std::nullopt;
  const QUrl& url = data.urls().constFirst();
  if (!url.isLocalFile()) return std::nullopt;
  return QDir::toNativeSeparators(url.toLocalFile());
}
