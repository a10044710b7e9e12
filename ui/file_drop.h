#pragma once
// A file dropped on the window: its path, when the drop holds exactly one
// local file. Links from a browser, several files or plain text are not a
// program file to choose.

#include <QString>

#include <optional>

class QMimeData;

std::optional<QString> DroppedFile(const QMimeData& data);
